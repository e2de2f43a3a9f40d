// The recipe parser: a bad recipe must stop the build with a message naming
// the file and the field, and a good one must expand into exactly the notes
// its author wrote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/soundgen/Recipe.h"

namespace {
using nlohmann::json;
using soundgen::ParseRecipe;
using soundgen::RecipeError;

// Supplies the smallest complete recipe, which nearly every test here starts from: it is parsed as
// it stands, edited into one fault, or given another score. It has one instrument, one layer, one
// score entry and one effect, so the edits can index element 0 of each list. Sample rate,
// channels, peak, loop and curve are left out on purpose, because the defaults test reads them
// back. It must stay acceptable to the parser; a fault added here would surface in place of the
// errors the table expects.
json ValidRecipe() {
    return json::parse(R"({
      "instruments": {
        "tone": {
          "layers": [{"wave": "sine"}],
          "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1},
          "filter": {"type": "lowpass", "cutoff": 2000}
        }
      },
      "score": [{"instrument": "tone", "length": 0.2, "notes": ["A4"]}],
      "effects": [{"type": "reverb"}]
    })");
}

// Turns a parse into a string that the matchers can search. The file name is fixed at "bad.json",
// which is why the expected messages begin with it. Only RecipeError is caught: any other
// exception type leaves the helper and fails the calling test.
std::string ErrorOf(const std::string& text) {
    try {
        ParseRecipe(text, "bad.json", "bad");
    } catch (const RecipeError& e) {
        return e.what();
    }
    // Contains none of the expected messages, so a bad recipe that parses fails its check, and the
    // failure output shows that it was accepted.
    return "(accepted)";
}

// One row of the table: a label printed on failure, the edit that spoils a valid recipe, and the
// error it must cause.
struct BadRecipe {
    const char* what;
    // Changes the recipe in place. It receives a fresh copy, so a row can't affect the rows after
    // it.
    std::function<void(json&)> edit;
    // Matched as a substring, so a row may stop before a part of the message it doesn't care
    // about, such as the upper limit in "absurd length".
    const char* message;  // must appear in the error
};

// Returns a reference into j, so assignments through it change the recipe itself. The non-const
// operator[] inserts a missing key, which is how rows add optional or misspelt fields; a wrong key
// in this helper would likewise be added without complaint.
json& Tone(json& j) { return j["instruments"]["tone"]; }
json& Entry(json& j) { return j["score"][0]; }

// Each row should hold a single fault. The parser reports one error by throwing, so a second fault
// in the same row could hide the one being tested.
const BadRecipe kBadRecipes[] = {
    {"typo at the top", [](json& j) { j["sampleRat"] = 44100; }, "bad.json: sampleRat: unknown field"},
    {"odd sample rate", [](json& j) { j["sampleRate"] = 12345; },
     "bad.json: sampleRate: expected 22050, 32000, 44100 or 48000, got 12345"},
    {"three channels", [](json& j) { j["channels"] = 3; }, "bad.json: channels: must lie between 1 and 2, got 3"},
    {"peak above full scale", [](json& j) { j["peak"] = 0.5; },
     "bad.json: peak: must lie between -40 and -0.1, got 0.5"},
    {"negative seed", [](json& j) { j["seed"] = -1; }, "bad.json: seed: expected a whole number"},
    {"fractional seed", [](json& j) { j["seed"] = 1.5; }, "bad.json: seed: expected a whole number"},
    {"loop too short", [](json& j) { j["loop"] = 0.05; }, "bad.json: loop: a loop must last at least 0.1 s"},
    {"no instruments", [](json& j) { j.erase("instruments"); }, "bad.json: instruments: missing"},
    {"unknown wave", [](json& j) { Tone(j)["layers"][0]["wave"] = "sinus"; },
     "bad.json: instruments.tone.layers[0].wave: expected one of sine, triangle, saw, square, noise, got \"sinus\""},
    {"no layers", [](json& j) { Tone(j)["layers"] = json::array(); },
     "bad.json: instruments.tone.layers: expected a non-empty array of layers, got an empty array"},
    {"text for a number", [](json& j) { Tone(j)["envelope"]["attack"] = "fast"; },
     "bad.json: instruments.tone.envelope.attack: expected a number, got a string"},
    {"typo in the envelope", [](json& j) { Tone(j)["envelope"]["atack"] = 0.1; },
     "bad.json: instruments.tone.envelope.atack: unknown field (known here: attack, decay, sustain, release, curve)"},
    {"fractional curve", [](json& j) { Tone(j)["envelope"]["curve"] = 2.5; },
     "bad.json: instruments.tone.envelope.curve: expected a whole number, got 2.5"},
    {"sustain above 1", [](json& j) { Tone(j)["envelope"]["sustain"] = 1.5; },
     "bad.json: instruments.tone.envelope.sustain: must lie between 0 and 1, got 1.5"},
    {"fm on a saw",
     [](json& j) { Tone(j)["layers"][0] = json::parse(R"({"wave": "saw", "fm": {"ratio": 2, "index": 1}})"); },
     "bad.json: instruments.tone.layers[0].fm: frequency modulation needs \"wave\": \"sine\""},
    {"fm without index", [](json& j) { Tone(j)["layers"][0]["fm"] = json::parse(R"({"ratio": 2})"); },
     "bad.json: instruments.tone.layers[0].fm.index: missing"},
    {"unknown filter", [](json& j) { Tone(j)["filter"]["type"] = "lowpas"; },
     "bad.json: instruments.tone.filter.type: expected one of none, lowpass, highpass, bandpass, got \"lowpas\""},
    {"sweep without time", [](json& j) { Tone(j)["filter"]["sweepTo"] = 4000; },
     "bad.json: instruments.tone.filter.sweepTime: a cutoff sweep needs a sweepTime above 0"},
    {"typo in a filter lfo", [](json& j) { Tone(j)["filter"]["lfo"] = json::parse(R"({"rate": 1, "dept": 1})"); },
     "bad.json: instruments.tone.filter.lfo.dept: unknown field"},
    {"three filter stages", [](json& j) { Tone(j)["filter"]["stages"] = 3; },
     "bad.json: instruments.tone.filter.stages: must lie between 1 and 2, got 3"},
    {"unknown instrument", [](json& j) { Entry(j)["instrument"] = "tones"; },
     "bad.json: score[0].instrument: no instrument named \"tones\" (instruments: tone)"},
    {"no length", [](json& j) { Entry(j).erase("length"); }, "bad.json: score[0].length: missing"},
    {"absurd length", [](json& j) { Entry(j)["length"] = 1e9; }, "bad.json: score[0].length: must lie between"},
    {"not a note", [](json& j) { Entry(j)["notes"] = json::parse(R"(["H4"])"); },
     "bad.json: score[0].notes[0]: \"H4\" is not a note"},
    {"inaudible frequency", [](json& j) { Entry(j)["notes"] = json::parse("[5]"); },
     "bad.json: score[0].notes[0]: a frequency must lie between 10 and 24000 Hz, got 5"},
    {"bool for a note", [](json& j) { Entry(j)["notes"] = json::parse("[true]"); },
     "bad.json: score[0].notes[0]: expected a note name, a frequency or \"-\", got true/false"},
    {"bad note inside a chord step",
     [](json& j) {
         // The step turns the list into a sequence, in which an inner array is a chord. "X5" is
         // the second note of the second item, hence the path notes[1][1].
         Entry(j)["step"] = 0.1;
         Entry(j)["notes"] = json::parse(R"(["A4", ["C5", "X5"]])");
     },
     "bad.json: score[0].notes[1][1]: \"X5\" is not a note"},
    {"repeat without spacing", [](json& j) { Entry(j)["repeat"] = 3; }, "bad.json: score[0].every: missing"},
    {"note after the loop ends",
     [](json& j) {
         // The single note starts at 5 s in a 4 s loop, so the start time alone is at fault and
         // the error names "at".
         j["loop"] = 4;
         Entry(j)["at"] = 5;
     },
     "bad.json: score[0].at: a note starts at 5 s, after the loop ends at 4 s"},
    {"repeat past the loop end",
     [](json& j) {
         // Copies start at 0, 2 and 4 s. The third lands exactly on the loop end, which shows that
         // a start equal to the loop length is already too late, and that the error then names
         // "every" and not "at".
         j["loop"] = 4;
         Entry(j)["repeat"] = 3;
         Entry(j)["every"] = 2;
     },
     "bad.json: score[0].every: a note starts at 4 s, after the loop ends at 4 s"},
    {"only rests", [](json& j) { Entry(j)["notes"] = json::parse(R"(["-"])"); },
     "bad.json: score: every entry is a rest; the sound would be silent"},
    {"empty score", [](json& j) { j["score"] = json::array(); }, "bad.json: score: expected a non-empty array"},
    {"runaway repeat",
     [](json& j) {
         // 10000 repeats of a three-note chord make 30000 notes, above the limit of 20000. The
         // repeat count alone would stay below it, so this row also proves that the limit counts
         // notes and not repeats. No loop is set, so the loop-end check can't answer first.
         Entry(j)["repeat"] = 10000;
         Entry(j)["every"] = 0.01;
         Entry(j)["notes"] = json::parse(R"(["A4", "C5", "E5"])");
     },
     "bad.json: score[0]: the score expands to more than 20000 notes"},
    {"effect without type", [](json& j) { j["effects"][0] = json::parse(R"({"wet": 0.2})"); },
     "bad.json: effects[0].type: missing"},
    {"delay without time", [](json& j) { j["effects"][0] = json::parse(R"({"type": "delay"})"); },
     "bad.json: effects[0].time: missing"},
    {"foreign effect field", [](json& j) { j["effects"][0]["mix"] = 0.3; }, "bad.json: effects[0].mix: unknown field"},
    {"feedback that never dies",
     [](json& j) { j["effects"][0] = json::parse(R"({"type": "delay", "time": 0.2, "feedback": 1.0})"); },
     "bad.json: effects[0].feedback: must lie between 0 and 0.95, got 1"},
    {"effects not a list", [](json& j) { j["effects"] = json::object(); },
     "bad.json: effects: expected an array of effects"},
    {"instrument effect typo", [](json& j) { Tone(j)["effects"] = json::parse(R"([{"type": "revreb"}])"); },
     "bad.json: instruments.tone.effects[0].type: expected one of delay, reverb, filter, got \"revreb\""},
    {"top level not an object", [](json& j) { j = json::array(); },
     "bad.json: (top level): expected an object, got an array"},
};

// One test for the whole table: each case is a parse of a few hundred bytes,
// far cheaper than the process a test of its own would cost.
TEST(RecipeParser, RejectsBadRecipesNamingFileFieldAndProblem) {
    for (const BadRecipe& c : kBadRecipes) {
        json j = ValidRecipe();
        c.edit(j);
        // The edited recipe goes through dump(), so the parser sees text as it would from a file.
        // EXPECT lets the remaining rows run after a mismatch, and c.what tells which row failed.
        EXPECT_THAT(ErrorOf(j.dump()), testing::HasSubstr(c.message)) << c.what;
    }
}

// The text breaks off after a key. The JSON library's own exception has to arrive as a
// RecipeError, since ErrorOf catches nothing else.
TEST(RecipeParser, RejectsTextThatIsNotJson) {
    EXPECT_THAT(ErrorOf("{\"instruments\": "), testing::HasSubstr("bad.json: not valid JSON"));
}

TEST(RecipeParser, AcceptsTheBaseRecipeWithDefaults) {
    const soundgen::Recipe r = ParseRecipe(ValidRecipe().dump(), "ok.json", "ok");
    EXPECT_EQ(r.name, "ok");
    EXPECT_EQ(r.sampleRate, 44100);
    EXPECT_EQ(r.channels, 1);
    EXPECT_DOUBLE_EQ(r.peakDb, -1.0);
    // Zero stands for "no loop": the sound is a one-shot.
    EXPECT_DOUBLE_EQ(r.loopLength, 0.0);
    // ASSERT, because the next check indexes notes[0]; the same holds for effects below.
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_DOUBLE_EQ(r.notes[0].frequency, 440.0);
    EXPECT_EQ(r.instruments.at("tone").envelope.curve, 3);
    ASSERT_EQ(r.effects.size(), 1u);
    EXPECT_EQ(r.effects[0].type, soundgen::EffectType::Reverb);
}

// Each semitone is a factor of 2^(1/12) from A4 = 440 Hz. C4 lies 9 semitones below, so 440 *
// 2^(-9/12) = 261.6256; C-1 lies 69 below and gives 8.1758. The pairs a4/A4 and Bb2/A#2 show that
// letter case doesn't matter and that a flat equals the sharp below it.
TEST(RecipeParser, NoteNamesFollowEqualTemperamentFromA4) {
    const struct {
        const char* name;
        double hz;
    } cases[] = {{"A4", 440.0},       {"a4", 440.0},       {"C4", 261.625565},  {"F#3", 184.997211},
                 {"Bb2", 116.540940}, {"A#2", 116.540940}, {"E6", 1318.510228}, {"C-1", 8.175799}};
    // The expected values are written to six decimals, so the tolerance sits just above their
    // rounding.
    for (const auto& c : cases) EXPECT_NEAR(soundgen::NoteFrequency(c.name), c.hz, 1e-5) << c.name;
    // Covers a missing letter, a missing octave, a letter outside A to G, a two-digit octave,
    // wrong order and an unknown accidental. The function knows no file or field, so it throws
    // invalid_argument and not RecipeError.
    for (const char* bad : {"", "A", "H4", "A44", "A#", "#4", "4A", "Ax4"})
        EXPECT_THROW(soundgen::NoteFrequency(bad), std::invalid_argument) << bad;
}

TEST(RecipeParser, ScoreExpandsChordsSequencesRestsAndRepeats) {
    json j = ValidRecipe();
    j["score"] = json::parse(R"([
      {"instrument": "tone", "at": 1, "length": 0.5, "spread": 0.5, "notes": ["C4", "E4", "G4"]},
      {"instrument": "tone", "at": 2, "step": 0.25, "notes": ["C5", "-", ["E5", "G5"]], "repeat": 2, "every": 1}
    ])");
    const soundgen::Recipe r = ParseRecipe(j.dump(), "score.json", "score");
    // Three chord notes, then two passes of three sounding notes; the rest "-" adds none. ASSERT
    // guards the fixed indices up to notes[8] below.
    ASSERT_EQ(r.notes.size(), 3u + 2u * 3u);
    // The chord: all at once, spread evenly over the stereo field.
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(r.notes[i].at, 1.0);
        EXPECT_DOUBLE_EQ(r.notes[i].length, 0.5);
    }
    // A spread of 0.5 puts the outer notes at -0.5 and 0.5 and the middle one at 0, in the order
    // they are listed.
    EXPECT_DOUBLE_EQ(r.notes[0].pan, -0.5);
    EXPECT_DOUBLE_EQ(r.notes[1].pan, 0.0);
    EXPECT_DOUBLE_EQ(r.notes[2].pan, 0.5);
    // The sequence: one item per step, the rest skipped, lengths = step.
    const double expectedAt[] = {2.0, 2.5, 2.5, 3.0, 3.5, 3.5};
    // C5 starts at 2.0, the rest uses up the step at 2.25, and E5 and G5 share 2.5. The second
    // pass adds "every", 1 s, to each start.
    const double expectedHz[] = {523.251131, 659.255114, 783.990872, 523.251131, 659.255114, 783.990872};
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(r.notes[3 + i].at, expectedAt[i]) << i;
        EXPECT_NEAR(r.notes[3 + i].frequency, expectedHz[i], 1e-5) << i;
        // The entry gives no length, so the step of 0.25 s stands in for it. Without a step, a
        // missing length is an error, as the "no length" row shows.
        EXPECT_DOUBLE_EQ(r.notes[3 + i].length, 0.25) << i;
    }
}

// Parses one score twice with seed 7 and once with seed 8. The entry sets no gain of its own, so
// gainDb is the jitter alone and can be held against the 3 dB limit directly.
TEST(RecipeParser, GainJitterIsSeededAndBounded) {
    json j = ValidRecipe();
    j["seed"] = 7;
    j["score"][0]["repeat"] = 50;
    j["score"][0]["every"] = 0.1;
    j["score"][0]["gainJitter"] = 3;
    const soundgen::Recipe a = ParseRecipe(j.dump(), "a.json", "a");
    const soundgen::Recipe b = ParseRecipe(j.dump(), "a.json", "a");
    j["seed"] = 8;
    const soundgen::Recipe c = ParseRecipe(j.dump(), "a.json", "a");
    // Collected over all 50 notes, so a single note that happens to match or to land on zero
    // doesn't fail the test.
    bool anyDiffers = false, anyMoved = false;
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
        // Exact comparison is intended: the same seed must give the same doubles, not merely close
        // ones.
        EXPECT_EQ(a.notes[i].gainDb, b.notes[i].gainDb);
        EXPECT_LE(std::fabs(a.notes[i].gainDb), 3.0);
        anyDiffers |= a.notes[i].gainDb != c.notes[i].gainDb;
        anyMoved |= a.notes[i].gainDb != 0.0;
    }
    EXPECT_TRUE(anyDiffers) << "another seed must give other gains";
    EXPECT_TRUE(anyMoved);
}

TEST(RecipeParser, LoadRecipeNamesTheSoundAfterTheFileAndErrorsAfterThePath) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "soundgen_load";
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "softPop.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadRecipe opens it.
    std::ofstream(good) << ValidRecipe().dump();
    EXPECT_EQ(soundgen::LoadRecipe(good).name, "softPop");

    const std::string bad = (dir / "broken.json").string();
    json j = ValidRecipe();
    j["instruments"]["tone"]["gain"] = "loud";
    std::ofstream(bad) << j.dump();
    // Written as try and catch because the message matters, not just the type: it must begin with
    // the whole path passed in, where the sound's name uses only the file's stem.
    try {
        soundgen::LoadRecipe(bad);
        ADD_FAILURE() << "a broken recipe loaded";
    } catch (const RecipeError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(bad + ": instruments.tone.gain: expected a number, got a string"));
    }
    const std::string missing = (dir / "missing.json").string();
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception
    // and fails if none was thrown.
    EXPECT_THROW(
        {
            try {
                soundgen::LoadRecipe(missing);
            } catch (const RecipeError& e) {
                EXPECT_THAT(e.what(), testing::HasSubstr(missing + ": cannot open"));
                throw;
            }
        },
        RecipeError);
    std::filesystem::remove_all(dir);
}

}  // namespace

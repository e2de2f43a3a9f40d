/*
 * Checks the replay value type by itself, without running a simulation: its JSON form, its file
 * form, the input it refuses and the two lengths it derives. A sample filled with hard-to-keep
 * values goes through text and then through a file, and one comparison helper judges both trips.
 * The parser is then held to its limits from both sides, with a crowded but legal touch list and a
 * table of broken texts that must each fail with a telling message. No state passes between the
 * tests, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/replay/Replay.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// The parts agree with one another, since the parser must accept what is written: five frames have
// five frame times, and the touches are in frame order.
Replay Sample() {
    Replay r;
    r.scene = "content/scenes/Demo.json";
    r.width = 1080;
    r.height = 1920;
    r.seed = 18446744073709551615ull;  // the whole 64-bit range survives JSON
    r.frames = 5;
    // Real frame times with awkward binary values.
    r.frameTimes = {0.0, 0.016667, 0.1 / 3.0, 0.016, 0.017};
    // Frame 1 holds a press and a release of the same finger, so the order within a frame has to
    // survive too. 3.4028235e38 is the largest finite float and must load, whereas the 1e300 in
    // the refusal table must not.
    r.touches = {{1, {0, TouchPhase::Began, {540.25f, 0.1f}}},
                 {1, {0, TouchPhase::Ended, {1e-7f, 1919.999f}}},
                 {3, {2, TouchPhase::Moved, {3.4028235e38f, -0.f}}},
                 {4, {2, TouchPhase::Canceled, {1.f / 3.f, 2.f / 3.f}}}};
    // The top hex digit is zero, so the text form has to keep its leading zero to stay at 16
    // digits.
    r.stateHash = 0x0123456789abcdefull;
    r.hashAfterFrames = 5;
    return r;
}

// Uses EXPECT rather than ASSERT, so one run reports every field that differs.
void ExpectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.scene, b.scene);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.frameTimes, b.frameTimes);  // bit for bit: the clock adds these up
    EXPECT_EQ(a.touches, b.touches);
    EXPECT_EQ(a.stateHash, b.stateHash);
    EXPECT_EQ(a.hashAfterFrames, b.hashAfterFrames);
}

TEST(Replay, JsonKeepsEveryValueExactly) {
    const Replay r = Sample();
    std::string error;
    std::optional<Replay> back = Replay::FromJson(r.ToJson(), &error);
    ASSERT_TRUE(back) << error;
    ExpectSame(r, *back);
}

TEST(Replay, SaveAndLoadThroughAFile) {
    // mkdtemp overwrites the six X's in place, so it needs a writable string; the unique name
    // keeps parallel runs apart.
    std::string dirPattern = (fs::temp_directory_path() / "zarnel-replay-XXXXXX").string();
    const fs::path dir = mkdtemp(dirPattern.data());
    // The new directory has no "sub" yet, so Save must create the parent folder itself.
    const fs::path file = dir / "sub" / "r.json";
    std::string error;
    ASSERT_TRUE(Sample().Save(file, &error)) << error;
    std::optional<Replay> back = Replay::Load(file, &error);
    ASSERT_TRUE(back) << error;
    ExpectSame(Sample(), *back);
    EXPECT_FALSE(Replay::Load(dir / "missing.json", &error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
    fs::remove_all(dir);
}

// "touches":[ … ] with `n` different fingers pressed in frame 0 (no closing bracket).
std::string ManyFingersDown(int n) {
    std::string out = R"("touches":[)";
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + std::string(R"({"frame":0,"finger":)") + std::to_string(i) +
               R"(,"phase":"Began","x":1,"y":1})";
    return out;
}

// The limit counts fingers held at once, not ids seen or how large an id is. In frame 1 finger 3
// lifts first, taking 20 down to 19, and finger 99 brings it back to 20; the opposite order would
// reach 21.
TEST(Replay, TwentyFingersDownIsAReplay) {
    const std::string text = R"({"format":"zarnel-replay","version":1,"scene":"","screen":[5,5],"seed":1,"frames":1,)" +
                             ManyFingersDown(20) + R"(,{"frame":1,"finger":3,"phase":"Ended","x":1,"y":1},)" +
                             R"({"frame":1,"finger":99,"phase":"Began","x":1,"y":1}]})";
    std::string error;
    EXPECT_TRUE(Replay::FromJson(text, &error)) << error;
}

TEST(Replay, RefusesBrokenFilesWithTheReason) {
    // Left open after a comma: each case adds its remaining keys and the closing brace.
    const std::string head =
        R"({"format":"zarnel-replay","version":1,"scene":"content/scenes/Demo.json","screen":[1080,1920],)"
        R"("seed":1,"frames":10,)";
    // The fragment is only a part of the expected message, so the wording around it may change
    // freely.
    struct Case {
        std::string text;
        const char* fragment;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"format":"other"})", "not a replay"},
        {R"({"format":"zarnel-replay","version":2})", "version 2 is not supported"},
        {head + R"("touches":{}})", "\"touches\" must be a list"},
        {head + R"("touches":[{"frame":3,"finger":0,"phase":"Began","x":1,"y":1},)"
                R"({"frame":2,"finger":0,"phase":"Ended","x":1,"y":1}]})",
         "touch 1: frame 2 comes after frame 3"},
        {head + R"("touches":[{"frame":0,"finger":0,"phase":"Stationary","x":1,"y":1}]})", "touch 0: \"phase\""},
        {head + R"("touches":[{"frame":0,"finger":-1,"phase":"Began","x":1,"y":1}]})", "\"finger\" must not be"},
        {head + R"("touches":[{"frame":0,"finger":0,"phase":"Began","y":1}]})", "touch 0: \"x\" is missing"},
        {head + R"("touches":[{"frame":0,"finger":0,"phase":"Began","x":1e300,"y":1}]})", "not finite"},
        {head + R"("stateHash":"xyz","touches":[]})", "16 hex digits"},
        {head + R"("frameTimes":[0.5],"touches":[]})", "\"frameTimes\"[0]"},
        {R"({"format":"zarnel-replay","version":1,"scene":"a","screen":[0,5],"seed":1,"frames":1,"touches":[]})",
         "not a screen size"},
        {R"({"format":"zarnel-replay","version":1,"scene":"a","screen":[5,5],"seed":-1,"frames":1,"touches":[]})",
         "\"seed\" must not be negative"},
        // Limits: a playback always ends, its length never overflows, an id
        // never wraps round to another finger, and no file costs more than
        // its size.
        {head + R"("touches":[{"frame":9223372036854775807,"finger":0,"phase":"Began","x":1,"y":1}]})",
         "touch 0: \"frame\" must be 0 to 2160000"},
        {head + R"("touches":[{"frame":1000000000000,"finger":0,"phase":"Began","x":1,"y":1}]})",
         "touch 0: \"frame\" must be 0 to"},
        {R"({"format":"zarnel-replay","version":1,"scene":"a","screen":[5,5],"seed":1,"frames":2160001,)"
         R"("touches":[]})",
         "\"frames\" must be 0 to"},
        {head + R"("stateHash":"00000000000000ff","hashAfterFrames":99999999999,"touches":[]})",
         "\"hashAfterFrames\" must be 0 to"},
        {head + R"("touches":[{"frame":0,"finger":4294967296,"phase":"Began","x":1,"y":1}]})",
         "touch 0: \"finger\" is out of range"},
        {head + ManyFingersDown(21) + "]}", "touch 20: more than 20 fingers down at once"},
        {std::string(200, '[') + std::string(200, ']'), "nested deeper than 128"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(Replay::FromJson(c.text, &error)) << c.fragment;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "want '" << c.fragment << "', got: " << error;
    }
}

TEST(Replay, PlaybackEndsThreeHundredFramesAfterTheLastTouch) {
    Replay r;
    // With no touch to count from, the length is 300 flat, not 301.
    EXPECT_EQ(r.PlaybackLength(), 300);
    r.touches = {{10, {}}, {42, {}}};
    // Frames 0 … 342: the last one is 300 frames after frame 42.
    EXPECT_EQ(r.PlaybackLength(), 343);
}

// The list is indexed by frame: with two entries, frame 1 reads 0.02 and frame 2 is the first to
// fall back.
TEST(Replay, FrameTimesDefaultToOneSixtiethBeyondTheList) {
    Replay r;
    EXPECT_EQ(r.FrameTime(0), 1.0 / 60.0);
    r.frameTimes = {0.0, 0.02};
    EXPECT_EQ(r.FrameTime(1), 0.02);
    EXPECT_EQ(r.FrameTime(2), 1.0 / 60.0);
}

}  // namespace
}  // namespace engine

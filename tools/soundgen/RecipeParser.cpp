// Reads recipe JSON into the records of Recipe.h. Every field goes through
// FieldReader, which knows its path for messages and remembers which keys it
// was asked for, so a key nobody asked for (a typo) is reported by name.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/soundgen/DspMath.h"
#include "tools/soundgen/Recipe.h"

namespace soundgen {
namespace {
using nlohmann::json;

// Used in error messages. A parsed value that fails all five tests is null.
std::string TypeName(const json& v) {
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "true/false";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "null";
}

std::string FormatNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Wraps one JSON object for the length of one Read function. Lookups go through Find, the typed
// getters add checks and defaults, and Finish closes the object. The reader keeps references to
// the value and the label, so both must outlive it.
class FieldReader {
public:
    FieldReader(const json& value, std::string path, const std::string& label)
        : value(value), path(std::move(path)), label(label) {
        // Find and Finish rely on the value being an object, so anything else is refused before
        // they can run.
        if (!value.is_object()) FailHere("expected an object, got " + TypeName(value));
    }

    const std::string& Path() const { return path; }

    // The top level has an empty path, so its keys get no leading dot; deeper ones join up as in
    // "instruments.bell.filter.cutoff".
    std::string Child(std::string_view key) const {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }

    [[noreturn]] void Fail(std::string_view key, const std::string& problem) const {
        throw RecipeError(label + ": " + Child(key) + ": " + problem);
    }
    [[noreturn]] void FailHere(const std::string& problem) const {
        throw RecipeError(label + ": " + (path.empty() ? std::string("(top level)") : path) + ": " + problem);
    }

    // The key is recorded even when it is absent, so that Finish can list it among the known
    // fields. The result is null only for an absent key: an explicit JSON null comes back as a
    // pointer and then fails the getter's type check. The pointer refers into the document and
    // owns nothing.
    const json* Find(std::string_view key) {
        known.emplace_back(key);
        auto it = value.find(key);
        return it == value.end() ? nullptr : &*it;
    }

    const json& Require(std::string_view key) {
        const json* v = Find(key);
        if (!v) Fail(key, "missing (this field is required)");
        return *v;
    }

    // The fallback is returned without a range check, so a default may lie outside min and max;
    // the limits bind only what the recipe writes.
    double Number(std::string_view key, double fallback, double min, double max) {
        const json* v = Find(key);
        return v ? CheckNumber(key, *v, min, max) : fallback;
    }

    double RequiredNumber(std::string_view key, double min, double max) {
        return CheckNumber(key, Require(key), min, max);
    }

    // The value is checked as a double before the cast, so it is already within int range there.
    // 2.0 is accepted as 2, while 2.5 is refused.
    int Integer(std::string_view key, int fallback, int min, int max) {
        const json* v = Find(key);
        if (!v) return fallback;
        const double d = CheckNumber(key, *v, min, max);
        if (d != std::floor(d)) Fail(key, "expected a whole number, got " + FormatNumber(d));
        return static_cast<int>(d);
    }

    bool Bool(std::string_view key, bool fallback) {
        const json* v = Find(key);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(key, "expected true or false, got " + TypeName(*v));
        return v->get<bool>();
    }

    std::string String(std::string_view key, const std::string& fallback) {
        const json* v = Find(key);
        if (!v) return fallback;
        if (!v->is_string()) Fail(key, "expected a string, got " + TypeName(*v));
        return v->get<std::string>();
    }

    // A string that must be one of `names`; returns its index.
    template <std::size_t N>
    std::size_t Choice(std::string_view key, const char* const (&names)[N], std::size_t fallback) {
        // Callers cast the returned index to an enum, so the order of `names` carries meaning. A
        // value that isn't a string and a string that matches nothing end in the same message
        // below.
        const json* v = Find(key);
        if (!v) return fallback;
        if (v->is_string()) {
            const std::string s = v->get<std::string>();
            for (std::size_t i = 0; i < N; ++i)
                if (s == names[i]) return i;
        }
        std::string list;
        for (std::size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string(names[i]);
        Fail(key, "expected one of " + list + ", got " +
                      (v->is_string() ? "\"" + v->get<std::string>() + "\"" : TypeName(*v)));
    }

    // Call once every field has been read: anything left over is a typo or a
    // field this version does not know, and silently ignoring it would make
    // the sound differ from what its author wrote.
    void Finish() const {
        // Looks at this object's own keys and not inside nested ones, so each nested object needs
        // a reader and a Finish of its own. A field read after this call would be reported as
        // unknown.
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
            std::string list;
            for (std::size_t i = 0; i < known.size(); ++i) list += (i ? ", " : "") + known[i];
            Fail(it.key(), "unknown field (known here: " + list + ")");
        }
    }

private:
    double CheckNumber(std::string_view key, const json& v, double min, double max) const {
        if (!v.is_number()) Fail(key, "expected a number, got " + TypeName(v));
        const double d = v.get<double>();
        // The test is written as "not inside" so that a NaN, which fails both comparisons, is
        // refused too.
        if (!(d >= min && d <= max))
            Fail(key,
                 "must lie between " + FormatNumber(min) + " and " + FormatNumber(max) + ", got " + FormatNumber(d));
        return d;
    }

    const json& value;
    std::string path;
    const std::string& label;
    std::vector<std::string> known;
};

// The position of a name is its enum value, so these first three lists must keep the order of
// Waveform, FilterType and EffectType in Recipe.h. A new enum value needs its name at the same
// place.
constexpr const char* kWaveNames[] = {"sine", "triangle", "saw", "square", "noise"};
constexpr const char* kFilterNames[] = {"none", "lowpass", "highpass", "bandpass"};
constexpr const char* kEffectNames[] = {"delay", "reverb", "filter"};
// Leaves out "none", so an index here is one less than the FilterType value; ReadEffect adds the 1
// back.
constexpr const char* kBusFilterNames[] = {"lowpass", "highpass", "bandpass"};

constexpr double kMinHz = 10.0;
constexpr double kMaxHz = 24000.0;

LfoDef ReadLfo(FieldReader& r, double maxDepth) {
    LfoDef d;
    d.rate = r.Number("rate", d.rate, 0.0, 50.0);
    d.depth = r.Number("depth", d.depth, 0.0, maxDepth);
    d.phase = r.Number("phase", d.phase, 0.0, 1.0);
    r.Finish();
    return d;
}

FilterDef ReadFilter(FieldReader& r, const std::string& label) {
    FilterDef d;
    // Fallback index 1 is lowpass, although the struct's default is None: a "filter" object
    // without a type still filters, and leaving out the object is what gives no filter.
    d.type = static_cast<FilterType>(r.Choice("type", kFilterNames, 1));
    d.cutoff = r.Number("cutoff", d.cutoff, kMinHz, kMaxHz);
    d.q = r.Number("q", d.q, 0.1, 40.0);
    d.stages = r.Integer("stages", d.stages, 1, 2);
    d.sweepTo = r.Number("sweepTo", d.sweepTo, 0.0, kMaxHz);
    // The range check above has to admit 0 as the "no sweep" value, which would also let 5 Hz
    // through; this test closes the gap between 0 and 10.
    if (d.sweepTo != 0.0 && d.sweepTo < kMinHz) r.Fail("sweepTo", "must be 0 (no sweep) or at least 10 Hz");
    d.sweepTime = r.Number("sweepTime", d.sweepTime, 0.0, kMaxSeconds);
    // The time defaults to 0, so a recipe that gives a target but forgets the time is stopped
    // here.
    if (d.sweepTo != 0.0 && d.sweepTime <= 0.0) r.Fail("sweepTime", "a cutoff sweep needs a sweepTime above 0");
    d.sweepCurve = r.Integer("sweepCurve", d.sweepCurve, 1, 8);
    d.keyTrack = r.Number("keyTrack", d.keyTrack, 0.0, 1.0);
    if (const json* lfo = r.Find("lfo")) {
        FieldReader lr(*lfo, r.Child("lfo"), label);
        d.lfo = ReadLfo(lr, 8.0);
    }
    r.Finish();
    return d;
}

EffectDef ReadEffect(FieldReader& r) {
    EffectDef d;
    // Choice would quietly turn a missing type into a delay, so the field is required first.
    r.Require("type");
    d.type = static_cast<EffectType>(r.Choice("type", kEffectNames, 0));
    // The filter's defaults go in before dry and wet are read, so values given in the recipe still
    // win.
    if (d.type == EffectType::Filter) {
        d.dry = 0.0;
        d.wet = 1.0;
    }
    d.dry = r.Number("dry", d.dry, 0.0, 2.0);
    d.wet = r.Number("wet", d.wet, 0.0, 2.0);
    // Only the fields of the chosen type are asked for, so "size" on a delay is reported by Finish
    // as an unknown field.
    switch (d.type) {
        case EffectType::Delay:
            d.time = r.RequiredNumber("time", 0.001, 5.0);
            // The limit stays below 1, so each trip round the loop is quieter than the last and
            // the echoes die away.
            d.feedback = r.Number("feedback", d.feedback, 0.0, 0.95);
            d.damp = r.Number("damp", d.damp, kMinHz, kMaxHz);
            d.pingPong = r.Bool("pingPong", d.pingPong);
            break;
        case EffectType::Reverb:
            d.decay = r.Number("decay", d.decay, 0.05, 20.0);
            d.size = r.Number("size", d.size, 0.1, 4.0);
            d.damp = r.Number("damp", d.damp, kMinHz, kMaxHz);
            d.predelay = r.Number("predelay", d.predelay, 0.0, 0.5);
            break;
        case EffectType::Filter:
            // Index 0 of the shorter list is lowpass, which is 1 in FilterType because None comes
            // first.
            d.filterType = static_cast<FilterType>(r.Choice("mode", kBusFilterNames, 0) + 1);
            d.cutoff = r.RequiredNumber("cutoff", kMinHz, kMaxHz);
            d.q = r.Number("q", d.q, 0.1, 40.0);
            d.stages = r.Integer("stages", d.stages, 1, 2);
            break;
    }
    r.Finish();
    return d;
}

// An array has no FieldReader of its own, so the type error is built by hand from the path. The
// effects keep the order of the recipe, and an empty array is accepted and gives an empty chain.
std::vector<EffectDef> ReadEffects(const json& v, const std::string& path, const std::string& label) {
    if (!v.is_array()) throw RecipeError(label + ": " + path + ": expected an array of effects, got " + TypeName(v));
    std::vector<EffectDef> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        FieldReader r(v[i], path + "[" + std::to_string(i) + "]", label);
        out.push_back(ReadEffect(r));
    }
    return out;
}

LayerDef ReadLayer(FieldReader& r, const std::string& label) {
    LayerDef d;
    d.wave = static_cast<Waveform>(r.Choice("wave", kWaveNames, 0));
    d.ratio = r.Number("ratio", d.ratio, 0.01, 64.0);
    d.detuneCents = r.Number("detune", d.detuneCents, -1200.0, 1200.0);
    d.gainDb = r.Number("gain", d.gainDb, -96.0, 24.0);
    d.phase = r.Number("phase", d.phase, 0.0, 1.0);
    d.halfLife = r.Number("halfLife", d.halfLife, 0.0, kMaxSeconds);
    if (const json* fm = r.Find("fm")) {
        // This tests d.wave, so "wave" has to be read before "fm". A layer that leaves out "wave"
        // passes, because the fallback is sine.
        if (d.wave != Waveform::Sine) r.Fail("fm", "frequency modulation needs \"wave\": \"sine\"");
        FieldReader fr(*fm, r.Child("fm"), label);
        // Once "fm" is present, ratio and index are both required: their struct defaults of 0
        // would mean no modulation.
        d.fm.ratio = fr.RequiredNumber("ratio", 0.01, 64.0);
        d.fm.index = fr.RequiredNumber("index", 0.0, 50.0);
        d.fm.halfLife = fr.Number("halfLife", d.fm.halfLife, 0.0, kMaxSeconds);
        fr.Finish();
    }
    r.Finish();
    return d;
}

InstrumentDef ReadInstrument(FieldReader& r, const std::string& label) {
    InstrumentDef d;
    const json& layers = r.Require("layers");
    // The empty case has its own wording, since TypeName would only say "an array" and hide the
    // reason.
    if (!layers.is_array() || layers.empty())
        r.Fail("layers", "expected a non-empty array of layers, got " +
                             (layers.is_array() ? std::string("an empty array") : TypeName(layers)));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        FieldReader lr(layers[i], r.Child("layers") + "[" + std::to_string(i) + "]", label);
        d.layers.push_back(ReadLayer(lr, label));
    }
    if (const json* env = r.Find("envelope")) {
        FieldReader er(*env, r.Child("envelope"), label);
        // `e` refers to the envelope inside `d`, so each field acts as its own fallback and a
        // partly filled envelope keeps the other defaults.
        EnvelopeDef& e = d.envelope;
        e.attack = er.Number("attack", e.attack, 0.0, kMaxSeconds);
        e.decay = er.Number("decay", e.decay, 0.0, kMaxSeconds);
        e.sustain = er.Number("sustain", e.sustain, 0.0, 1.0);
        e.release = er.Number("release", e.release, 0.0, kMaxSeconds);
        e.curve = er.Integer("curve", e.curve, 1, 8);
        er.Finish();
    }
    if (const json* pitch = r.Find("pitch")) {
        FieldReader pr(*pitch, r.Child("pitch"), label);
        d.pitch.from = pr.RequiredNumber("from", -48.0, 48.0);
        // The minimum is above 0, so a pitch sweep given in a recipe has a real duration; leaving
        // out "pitch" keeps both values at 0.
        d.pitch.time = pr.RequiredNumber("time", 0.0001, kMaxSeconds);
        d.pitch.curve = pr.Integer("curve", d.pitch.curve, 1, 8);
        pr.Finish();
    }
    if (const json* v = r.Find("vibrato")) {
        FieldReader vr(*v, r.Child("vibrato"), label);
        d.vibrato = ReadLfo(vr, 1200.0);
    }
    if (const json* t = r.Find("tremolo")) {
        FieldReader tr(*t, r.Child("tremolo"), label);
        d.tremolo = ReadLfo(tr, 1.0);
    }
    if (const json* f = r.Find("filter")) {
        FieldReader fr(*f, r.Child("filter"), label);
        d.filter = ReadFilter(fr, label);
    }
    d.gainDb = r.Number("gain", d.gainDb, -96.0, 24.0);
    d.pan = r.Number("pan", d.pan, -1.0, 1.0);
    if (const json* fx = r.Find("effects")) d.effects = ReadEffects(*fx, r.Child("effects"), label);
    r.Finish();
    return d;
}

// A note item: a name ("F#4"), a frequency in Hz, or null / "-" for a rest.
// Returns 0 for a rest.
double ReadNote(const json& v, const std::string& path, const std::string& label) {
    // 0 can stand for a rest because both accepted forms of a pitch give a frequency above 0.
    if (v.is_null()) return 0.0;
    if (v.is_number()) {
        const double hz = v.get<double>();
        if (!(hz >= kMinHz && hz <= kMaxHz))
            throw RecipeError(label + ": " + path + ": a frequency must lie between 10 and 24000 Hz, got " +
                              FormatNumber(hz));
        return hz;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "-") return 0.0;
        try {
            // NoteFrequency knows neither file nor field, so its exception is caught and thrown
            // again as a RecipeError that names both.
            return NoteFrequency(s);
        } catch (const std::invalid_argument&) {
            throw RecipeError(
                label + ": " + path + ": \"" + s +
                "\" is not a note (write e.g. \"A4\", \"F#3\", \"Bb5\", a frequency in Hz, or \"-\" for a rest)");
        }
    }
    throw RecipeError(label + ": " + path + ": expected a note name, a frequency or \"-\", got " + TypeName(v));
}

// One step of a score entry: a single note or a chord (array of notes).
std::vector<double> ReadStep(const json& v, const std::string& path, const std::string& label) {
    // Rests are dropped from the result, so a rest on its own gives an empty vector. Arrays don't
    // nest: ReadNote refuses an array found inside a chord.
    std::vector<double> out;
    if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double hz = ReadNote(v[i], path + "[" + std::to_string(i) + "]", label);
            if (hz > 0.0) out.push_back(hz);
        }
    } else {
        const double hz = ReadNote(v, path, label);
        if (hz > 0.0) out.push_back(hz);
    }
    return out;
}

// A score entry expands into notes:
//   "notes" without "step" is a chord: every note starts at "at";
//   with "step" it is a sequence: item i starts at at + i·step (items may be
//   chords or rests); "repeat"/"every" play the whole entry again later.
void ReadScoreEntry(FieldReader& r, Recipe& recipe, Rng& jitter, const std::string& label) {
    const json& inst = r.Require("instrument");
    if (!inst.is_string()) r.Fail("instrument", "expected a string, got " + TypeName(inst));
    const std::string name = inst.get<std::string>();
    // The instruments must have been read before the score, both for this lookup and for the
    // default pan taken from the instrument below.
    auto found = recipe.instruments.find(name);
    if (found == recipe.instruments.end()) {
        std::string list;
        for (const auto& [n, _] : recipe.instruments) list += (list.empty() ? "" : ", ") + n;
        r.Fail("instrument",
               "no instrument named \"" + name + "\" (instruments: " + (list.empty() ? "none" : list) + ")");
    }
    const double at = r.Number("at", 0.0, 0.0, kMaxSeconds);
    const double step = r.Number("step", 0.0, 0.0, kMaxSeconds);
    // In a sequence the gate defaults to the step, so a note is held until the next one starts. A
    // chord has no spacing to borrow from and must state its length.
    const double length =
        step > 0.0 ? r.Number("length", step, 0.0001, kMaxSeconds) : r.RequiredNumber("length", 0.0001, kMaxSeconds);
    const double gain = r.Number("gain", 0.0, -96.0, 24.0);
    // A pan given here replaces the instrument's pan and is not added to it.
    const double pan = r.Number("pan", found->second.pan, -1.0, 1.0);
    const double spread = r.Number("spread", 0.0, 0.0, 2.0);
    const int repeat = r.Integer("repeat", 1, 1, 10000);
    // Repeats without a period would pile up on the same start time, so "every" becomes required
    // as soon as there is more than one.
    const double every =
        repeat > 1 ? r.RequiredNumber("every", 0.0001, kMaxSeconds) : r.Number("every", 0.0, 0.0, kMaxSeconds);
    const double gainJitter = r.Number("gainJitter", 0.0, 0.0, 24.0);

    std::vector<std::vector<double>> steps;
    if (const json* notes = r.Find("notes")) {
        if (!notes->is_array() || notes->empty()) r.Fail("notes", "expected a non-empty array of notes");
        const std::string path = r.Child("notes");
        // With a step, each item becomes a step of its own; without one, the whole array is read
        // as a single chord. ["C4", "E4", "G4"] thus gives three steps of one note or one step of
        // three.
        if (step > 0.0) {
            for (std::size_t i = 0; i < notes->size(); ++i)
                steps.push_back(ReadStep((*notes)[i], path + "[" + std::to_string(i) + "]", label));
        } else {
            steps.push_back(ReadStep(*notes, path, label));
        }
    } else {
        // Noise instruments have no pitch; A4 is only the key-tracking reference.
        steps.push_back({440.0});
    }
    // Closing the reader before expansion reports a misspelt field first, rather than a timing
    // error that the typo may have caused.
    r.Finish();

    for (int k = 0; k < repeat; ++k) {
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const std::vector<double>& chord = steps[s];
            // With at = 1, every = 4 and step = 0.5, the fourth item of the second pass starts at
            // 1 + 4 + 1.5 = 6.5 s. Multiplying instead of adding up step by step keeps rounding
            // errors from growing. A rest has an empty chord but still takes its index, so later
            // items keep their time.
            const double start = at + static_cast<double>(k) * every + static_cast<double>(s) * step;
            // Both time checks run before the chord is looked at, so a rest placed past the end is
            // refused just like a note.
            if (start > kMaxSeconds) r.Fail("at", "the entry plays past " + FormatNumber(kMaxSeconds) + " s");
            // The loop end itself is already too late, since it is the same moment as the start of
            // the next pass. Only the start is tested; a note may ring on past the end.
            if (recipe.loopLength > 0.0 && start >= recipe.loopLength)
                r.Fail(step > 0.0 ? "step" : (k > 0 ? "every" : "at"), "a note starts at " + FormatNumber(start) +
                                                                           " s, after the loop ends at " +
                                                                           FormatNumber(recipe.loopLength) + " s");
            for (std::size_t n = 0; n < chord.size(); ++n) {
                // Tested before each push, so a large repeat count stops at the limit instead of
                // filling memory first.
                if (recipe.notes.size() >= kMaxNotes) r.FailHere("the score expands to more than 20000 notes");
                NoteEvent e;
                e.instrument = name;
                e.at = start;
                e.length = length;
                e.frequency = chord[n];
                // A gain of -6 with a jitter of 2 lands in [-8, -4). A number is drawn only when
                // jitter is on, and one generator serves the whole score, so adding or removing a
                // jittered note changes the gains of the jittered notes after it.
                e.gainDb = gain + (gainJitter > 0.0 ? jitter.NextSigned() * gainJitter : 0.0);
                // Spreads the chord evenly from -spread to +spread in the order written: three
                // notes with 0.5 get -0.5, 0 and 0.5. A single note is kept apart because the
                // divisor would be 0.
                const double offset =
                    chord.size() > 1
                        ? spread * (2.0 * static_cast<double>(n) / static_cast<double>(chord.size() - 1) - 1.0)
                        : 0.0;
                // The sum can leave the stereo range: a pan of 0.8 plus an offset of 0.5 is held
                // at 1.
                e.pan = std::clamp(pan + offset, -1.0, 1.0);
                recipe.notes.push_back(e);
            }
        }
    }
}
}  // namespace

double NoteFrequency(std::string_view note) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The shortest name is a letter and a digit, and this also makes note[1] below a valid index.
    if (note.size() < 2) throw std::invalid_argument("note");
    const char letter = note[0];
    int semitone = 0;
    if (letter >= 'A' && letter <= 'G')
        semitone = kSemitone[letter - 'A'];
    else if (letter >= 'a' && letter <= 'g')
        semitone = kSemitone[letter - 'a'];
    else
        throw std::invalid_argument("note");
    std::size_t i = 1;
    // The letter has been consumed by now, so a 'b' here means flat: "b4" is the note B, while
    // "bb4" is B flat.
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    bool negative = false;
    if (i < note.size() && note[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one character must be left, so "A" followed by an accidental alone fails, and so
    // does "A10".
    if (i >= note.size() || i + 1 < note.size()) throw std::invalid_argument("note");  // one octave digit
    if (note[i] < '0' || note[i] > '9') throw std::invalid_argument("note");
    const int octave = (negative ? -1 : 1) * (note[i] - '0');
    // A4 gives 5·12 + 9 = 69, hence 440 Hz; F#4 gives 66, about 369.99 Hz. An accidental may cross
    // the octave: Cb4 gives 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * Exp2(static_cast<double>(midi - 69) / 12.0);
}

Recipe ParseRecipe(std::string_view text, const std::string& label, const std::string& name) {
    // LoadRecipe checks the size while reading, but text can also be passed in directly, so the
    // limit is applied here before the parser sees it.
    if (text.size() > kMaxRecipeBytes) throw RecipeError(label + ": larger than 1 MiB; a recipe is a short text");
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        throw RecipeError(label + ": not valid JSON: " + e.what());
    }
    // The reader and those made from it refer into `doc`, which therefore has to stay alive and
    // unchanged until the end of this function.
    FieldReader r(doc, "", label);
    Recipe recipe;
    recipe.name = name;
    // Free text for whoever tunes the sound next; the synthesiser ignores it.
    r.String("description", "");
    recipe.sampleRate = r.Integer("sampleRate", recipe.sampleRate, 8000, 96000);
    if (recipe.sampleRate != 22050 && recipe.sampleRate != 32000 && recipe.sampleRate != 44100 &&
        recipe.sampleRate != 48000)
        r.Fail("sampleRate", "expected 22050, 32000, 44100 or 48000, got " + std::to_string(recipe.sampleRate));
    recipe.channels = r.Integer("channels", recipe.channels, 1, 2);
    if (const json* seed = r.Find("seed")) {
        // Read as an unsigned integer and not through a double, so large seeds keep all 64 bits. A
        // seed written as 3.0 is refused, unlike the fields that go through Integer.
        if (!seed->is_number_unsigned())
            r.Fail("seed", "expected a whole number ≥ 0, got " + (seed->is_number() ? seed->dump() : TypeName(*seed)));
        recipe.seed = seed->get<std::uint64_t>();
    }
    recipe.peakDb = r.Number("peak", recipe.peakDb, -40.0, -0.1);
    recipe.loopLength = r.Number("loop", 0.0, 0.0, kMaxSeconds);
    // Asking for the key again tells an absent loop from an explicit 0: leaving it out gives a
    // one-shot, while "loop": 0 is an error.
    if (r.Find("loop") && recipe.loopLength < 0.1) r.Fail("loop", "a loop must last at least 0.1 s");

    const json& instruments = r.Require("instruments");
    if (!instruments.is_object() || instruments.empty())
        r.Fail("instruments", "expected a non-empty object of named instruments");
    for (auto it = instruments.begin(); it != instruments.end(); ++it) {
        FieldReader ir(it.value(), r.Child("instruments") + "." + it.key(), label);
        recipe.instruments.emplace(it.key(), ReadInstrument(ir, label));
    }

    const json& score = r.Require("score");
    if (!score.is_array() || score.empty())
        r.Fail("score", "expected a non-empty array of entries; an empty score renders silence");
    // The fixed index gives the gain jitter a stream of its own, so the same seed and score
    // produce the same gains on each run.
    Rng jitter(MixSeed(recipe.seed, 0x5C0AEu));
    for (std::size_t i = 0; i < score.size(); ++i) {
        FieldReader sr(score[i], "score[" + std::to_string(i) + "]", label);
        ReadScoreEntry(sr, recipe, jitter, label);
    }
    // Entries made up of rests add nothing to recipe.notes, so a score that isn't empty can still
    // come to this.
    if (recipe.notes.empty()) r.Fail("score", "every entry is a rest; the sound would be silent");

    if (const json* fx = r.Find("effects")) recipe.effects = ReadEffects(*fx, "effects", label);
    // Has to follow the last read from `r`, including "effects", or that key would be reported as
    // unknown.
    r.Finish();
    return recipe;
}

Recipe LoadRecipe(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(path + ": cannot open the recipe");
    std::string text;
    char buf[4096];
    // The last block is usually shorter than the buffer, which makes read() fail although bytes
    // arrived; gcount() lets those bytes through, and the loop ends once a read brings none.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        // Checked per block, so an oversized file is given up at most one block past the limit
        // instead of being loaded whole.
        if (text.size() > kMaxRecipeBytes) throw RecipeError(path + ": larger than 1 MiB; a recipe is a short text");
    }
    // Reaching the end of the file also stops the loop, and bad() is what sets a real read error
    // apart from it.
    if (in.bad()) throw RecipeError(path + ": read failed");
    // The path serves as the label in messages, and "content/sounds/bell.json" gives the name
    // "bell".
    return ParseRecipe(text, path, std::filesystem::path(path).stem().string());
}

}  // namespace soundgen

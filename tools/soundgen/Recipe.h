#pragma once
// Recipe: the plain records a sound recipe (content/sounds/<name>.json) reads
// into, with every default in one place, and the parser that fills them.
//
// Units: times in seconds, frequencies in Hz, levels in dB, pitch offsets in
// semitones, vibrato in cents, pan from -1 (left) to +1 (right). The format
// itself is documented in content/sounds/README.md.
//
// The parser refuses anything it does not understand (unknown field, wrong
// type, value out of range, unknown instrument) with a RecipeError whose text
// is "<file>: <field path>: <problem>", so a typo in a recipe stops the build
// with a message that points at the line to fix.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Waveform { Sine, Triangle, Saw, Square, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };
enum class EffectType { Delay, Reverb, Filter };

// Phase modulation of a sine layer: index falls by half every `halfLife`
// seconds (0 keeps it constant), which gives bells their bright strike.
struct FmDef {
    double ratio = 0.0;  // modulator frequency / layer frequency; 0 = no FM
    double index = 0.0;  // peak phase deviation, radians
    double halfLife = 0.0;
};

struct LayerDef {
    Waveform wave = Waveform::Sine;
    double ratio = 1.0;  // frequency multiple of the note
    double detuneCents = 0.0;
    double gainDb = 0.0;
    double phase = 0.0;     // start phase, turns
    double halfLife = 0.0;  // this layer's own decay; 0 = follows the envelope only
    FmDef fm;
};

// Attack rises to 1, decay falls to `sustain`, release falls to 0 after the
// gate. `curve` is the integer exponent of the falling segments: 1 is linear,
// higher bends them towards an exponential fade.
struct EnvelopeDef {
    double attack = 0.005;
    double decay = 0.2;
    double sustain = 1.0;
    double release = 0.2;
    int curve = 3;
};

// Pitch starts `from` semitones off the note and glides to it over `time`.
struct PitchSweepDef {
    double from = 0.0;
    double time = 0.0;
    int curve = 2;
};

// A sine LFO. `depth` is in the unit of what it modulates (cents for vibrato,
// 0..1 of the level for tremolo, octaves for a filter). In a loopable sound
// the rate snaps to whole cycles per loop so the seam never shows.
struct LfoDef {
    double rate = 0.0;
    double depth = 0.0;
    double phase = 0.0;  // turns
};

struct FilterDef {
    FilterType type = FilterType::None;
    double cutoff = 1000.0;
    double q = 0.7071;
    // 1 or 2 identical sections in series; 2 doubles the slope (24 dB/octave
    // for a lowpass), which noise needs to take a clear colour.
    int stages = 1;
    // Cutoff glides (exponentially in Hz) to sweepTo over sweepTime; 0 = none.
    double sweepTo = 0.0;
    double sweepTime = 0.0;
    int sweepCurve = 2;
    // 0: cutoff fixed in Hz; 1: cutoff follows the note (relative to A4).
    double keyTrack = 0.0;
    LfoDef lfo;
};

struct EffectDef {
    EffectType type = EffectType::Delay;
    // Every effect: output = dry · input + wet · processed.
    double dry = 1.0;
    double wet = 0.3;
    // Delay: echo spacing, feedback per echo, lowpass in the loop, and whether
    // echoes alternate between the stereo sides.
    double time = 0.25;
    double feedback = 0.3;
    double damp = 6000.0;  // Hz; also the reverb's high-frequency damping
    bool pingPong = false;
    // Reverb: time to fall 60 dB, room size scale, gap before the tail.
    double decay = 1.5;
    double size = 1.0;
    double predelay = 0.0;
    // Filter: a static filter on the bus (dry 0, wet 1 by default).
    FilterType filterType = FilterType::Lowpass;
    double cutoff = 1000.0;
    double q = 0.7071;
    int stages = 1;
};

struct InstrumentDef {
    std::vector<LayerDef> layers;
    EnvelopeDef envelope;
    PitchSweepDef pitch;
    LfoDef vibrato;
    LfoDef tremolo;
    FilterDef filter;
    double gainDb = 0.0;
    double pan = 0.0;
    // Inserts on this instrument's own bus, before the master effects.
    std::vector<EffectDef> effects;
};

// One note after the score has been expanded.
struct NoteEvent {
    std::string instrument;
    double at = 0.0;
    double length = 0.0;  // gate, seconds; the release follows it
    double frequency = 440.0;
    double gainDb = 0.0;
    double pan = 0.0;
};

struct Recipe {
    std::string name;  // the sound's name: the recipe file's stem
    int sampleRate = 44100;
    int channels = 1;
    std::uint64_t seed = 1;
    double peakDb = -1.0;  // the rendered sound is scaled so its peak sits here
    // Loopable sounds: exactly `loopLength` seconds whose end runs into the
    // start; 0 for a one-shot, which ends when its tail has died away.
    double loopLength = 0.0;
    std::map<std::string, InstrumentDef> instruments;
    std::vector<NoteEvent> notes;
    std::vector<EffectDef> effects;
};

// Hard limits, so a typo such as "length": 1e9 fails with a message instead of
// filling the disk or hanging the build.
inline constexpr double kMaxSeconds = 300.0;
inline constexpr std::size_t kMaxNotes = 20000;
inline constexpr std::size_t kMaxRecipeBytes = 1 << 20;

// Parses recipe text. `label` names the file in messages; `name` becomes
// Recipe::name.
Recipe ParseRecipe(std::string_view text, const std::string& label, const std::string& name);
// Reads and parses a file; the sound's name is the file's stem.
Recipe LoadRecipe(const std::string& path);

// "A4" -> 440 Hz; sharps '#', flats 'b', octave 4 holds middle C. Throws
// std::invalid_argument for anything else.
double NoteFrequency(std::string_view note);

}  // namespace soundgen

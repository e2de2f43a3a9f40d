/*
 * Mixes the notes of a Recipe into floating-point channels, then turns them into 16-bit samples,
 * WAV bytes and level readings. Render drives the path: Mix sums voices and effects, a looping
 * sound is folded onto one period while a one-shot has its tail cut, and a single gain brings the
 * result to the recipe's peak. The channels of a bus are kept equally long, so sizes are read from
 * channel 0. EncodeWav and MeasureLevels take the finished samples, and WriteFileAtomic puts bytes
 * on disk.
 */
#include "tools/soundgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/soundgen/DspMath.h"
#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Voice.h"

namespace soundgen {
namespace {
constexpr double kTrimBelowPeakDb = -70.0;
constexpr double kEndFadeSeconds = 0.01;

// Rounds to the nearest frame, so 0.01 s at 44100 Hz is 441. The result is unsigned, so `seconds`
// must not be negative.
std::size_t ToFrames(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::llround(seconds * static_cast<double>(sampleRate)));
}

// Only grows: a channel already long enough keeps its length, and new frames are silent.
void Extend(Channels& bus, std::size_t frames) {
    for (std::vector<double>& ch : bus)
        if (ch.size() < frames) ch.resize(frames, 0.0);
}

// In a loop every LFO must complete whole cycles, or its phase would jump
// where the end meets the start.
void SnapToLoop(LfoDef& lfo, double loopLength) {
    // A rate of 0 means the LFO is off; the one-cycle minimum below would switch it on.
    if (lfo.rate <= 0.0) return;
    // 5.3 Hz over a 2 s loop is 10.6 cycles, which rounds to 11 and gives 5.5 Hz.
    lfo.rate = std::max(1.0, std::round(lfo.rate * loopLength)) / loopLength;
}

double EffectsTail(const std::vector<EffectDef>& effects) {
    double tail = 0.0;
    // Effects run in series, each ringing on after the tail of the one before, so the tails add
    // up.
    for (const EffectDef& fx : effects) tail += EffectTail(fx);
    return tail;
}

// Frames an instrument's bus can reach, so buffers are sized once rather than
// regrown (and copied) note by note.
std::size_t BusBound(const InstrumentDef& inst, const Recipe& recipe, const std::string& name) {
    double end = 0.0;
    // Matches the two seconds RenderVoice lets a filter ring past the end of the envelope.
    const double ring = inst.filter.type != FilterType::None ? 2.0 : 0.0;
    for (const NoteEvent& note : recipe.notes)
        if (note.instrument == name) end = std::max(end, note.at + note.length + inst.envelope.release + ring);
    // Used for capacity only. Extend sets the real sizes, so a bound that falls short costs a
    // reallocation, not samples.
    return ToFrames(end + EffectsTail(inst.effects), recipe.sampleRate) + 1;
}

void RunEffects(const std::vector<EffectDef>& effects, Channels& bus, int sampleRate) {
    for (const EffectDef& fx : effects) {
        // The bus must grow before the effect runs, so that its tail has frames to land in.
        Extend(bus, bus[0].size() + ToFrames(EffectTail(fx), sampleRate));
        ApplyEffect(fx, bus, sampleRate);
    }
}

// Adds a mono voice into `bus` from frame `start`, panned when stereo.
void AddVoice(Channels& bus, const std::vector<double>& voice, std::size_t start, double pan) {
    // Must come before the data pointers are taken, since a resize can move the buffers.
    Extend(bus, start + voice.size());
    const double* src = voice.data();
    const std::size_t n = voice.size();
    if (bus.size() == 1) {
        double* dst = bus[0].data() + start;
        for (std::size_t k = 0; k < n; ++k) dst[k] += src[k];
        return;
    }
    // Constant-power pan: -1 is all left, 0 is -3 dB on each side, +1 all right.
    const double angle = (pan + 1.0) * 0.125;  // turns, 0 .. 1/4
    // At pan 0 the angle is 1/8 turn and both gains are about 0.707; their squares sum to 1 at any
    // pan.
    const double gl = CosTurns(angle), gr = SinTurns(angle);
    double* l = bus[0].data() + start;
    double* r = bus[1].data() + start;
    for (std::size_t k = 0; k < n; ++k) {
        l[k] += src[k] * gl;
        r[k] += src[k] * gr;
    }
}

Channels Mix(const Recipe& recipe) {
    const int fs = recipe.sampleRate;
    const std::size_t channels = static_cast<std::size_t>(recipe.channels);
    Channels master(channels);
    std::size_t masterBound = 1;
    for (const auto& [name, inst] : recipe.instruments)
        masterBound = std::max(masterBound, BusBound(inst, recipe, name));
    masterBound += ToFrames(EffectsTail(recipe.effects), fs) + 1;
    for (std::vector<double>& ch : master) ch.reserve(masterBound);

    for (const auto& [name, authored] : recipe.instruments) {
        // A copy, because snapping changes LFO rates and the recipe is const.
        InstrumentDef inst = authored;
        if (recipe.loopLength > 0.0) {
            SnapToLoop(inst.vibrato, recipe.loopLength);
            SnapToLoop(inst.tremolo, recipe.loopLength);
            SnapToLoop(inst.filter.lfo, recipe.loopLength);
        }
        // An instrument with inserts mixes into a bus of its own first.
        const bool ownBus = !inst.effects.empty();
        // Without inserts this has no channels at all, so bus[0] may only be touched once ownBus
        // is known to be true.
        Channels bus(ownBus ? channels : 0);
        for (std::vector<double>& ch : bus) ch.reserve(BusBound(inst, recipe, name));
        Channels& target = ownBus ? bus : master;
        for (std::size_t i = 0; i < recipe.notes.size(); ++i) {
            const NoteEvent& note = recipe.notes[i];
            if (note.instrument != name) continue;
            // Seeded by the note's place in the score, so each note's noise
            // stays the same whatever else the recipe changes around it.
            const std::vector<double> voice =
                RenderVoice(inst, note, fs, MixSeed(recipe.seed, i + 1), recipe.loopLength);
            AddVoice(target, voice, ToFrames(note.at, fs), note.pan);
        }
        // The bus is still empty when no note plays this instrument, which leaves nothing to
        // process.
        if (!ownBus || bus[0].empty()) continue;
        RunEffects(inst.effects, bus, fs);
        Extend(master, bus[0].size());
        for (std::size_t c = 0; c < channels; ++c) {
            double* dst = master[c].data();
            const double* src = bus[c].data();
            for (std::size_t k = 0, n = bus[c].size(); k < n; ++k) dst[k] += src[k];
        }
    }
    // With no notes the mix becomes one silent frame, so later steps have a frame to read and
    // Render reports silence.
    Extend(master, 1);
    RunEffects(recipe.effects, master, fs);
    return master;
}

// `loopFrames` must be at least 1, or the loop over `from` would never advance. With 100 loop
// frames and a 250-frame mix, frames 0, 100 and 200 all add into frame 0, and the last pass adds
// only 50 frames.
Channels FoldIntoLoop(const Channels& mix, std::size_t loopFrames) {
    Channels out(mix.size(), std::vector<double>(loopFrames, 0.0));
    for (std::size_t c = 0; c < mix.size(); ++c) {
        double* dst = out[c].data();
        const double* src = mix[c].data();
        const std::size_t n = mix[c].size();
        for (std::size_t from = 0; from < n; from += loopFrames) {
            const std::size_t count = std::min(loopFrames, n - from);
            for (std::size_t k = 0; k < count; ++k) dst[k] += src[from + k];
        }
    }
    return out;
}

double Peak(const Channels& mix) {
    double peak = 0.0;
    for (const std::vector<double>& ch : mix)
        for (double x : ch) peak = std::max(peak, std::fabs(x));
    return peak;
}

// Cuts a one-shot where it has faded 70 dB under its peak and fades the last
// 10 ms out, so the file holds no long inaudible tail and ends on silence.
void TrimTail(Channels& mix, double peak, int sampleRate) {
    const double threshold = peak * DbToGain(kTrimBelowPeakDb);
    std::size_t last = 0;
    for (const std::vector<double>& ch : mix)
        for (std::size_t k = ch.size(); k-- > last;)
            if (std::fabs(ch[k]) > threshold) {
                last = k;
                break;
            }
    const std::size_t fade = ToFrames(kEndFadeSeconds, sampleRate);
    const std::size_t end = std::min(mix[0].size(), last + 1 + fade);
    for (std::vector<double>& ch : mix) {
        ch.resize(end);
        for (std::size_t k = last + 1; k < end; ++k) {
            // At 44100 Hz the fade is 441 frames: x runs from 441/442 down to 1/442, and squaring
            // it softens the landing.
            const double x = 1.0 - static_cast<double>(k - last) / static_cast<double>(fade + 1);
            ch[k] *= x * x;
        }
    }
}

// Shifts rather than copying memory, so the bytes are little-endian on any host: 0x01020304
// becomes 04 03 02 01. Returns the position after them.
std::uint8_t* PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>(v >> (8 * i));
    return p;
}
std::uint8_t* PutU16(std::uint8_t* p, std::uint16_t v) {
    *p++ = static_cast<std::uint8_t>(v);
    *p++ = static_cast<std::uint8_t>(v >> 8);
    return p;
}
// The array size admits only four-character literals; their terminator is not written.
std::uint8_t* PutTag(std::uint8_t* p, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>(tag[i]);
    return p;
}
}  // namespace

RenderedSound Render(const Recipe& recipe) {
    const int fs = recipe.sampleRate;
    Channels mix = Mix(recipe);
    // Folding precedes the peak measurement because tails added onto the start can raise the peak.
    if (recipe.loopLength > 0.0) mix = FoldIntoLoop(mix, std::max<std::size_t>(1, ToFrames(recipe.loopLength, fs)));
    const double peak = Peak(mix);
    // Also guards the division by `peak` below.
    if (!(peak > 1e-9))
        throw RecipeError("sound \"" + recipe.name + "\": renders silence (check the gains and filters)");
    // Trimming cannot change `peak`, since the loudest sample is above the threshold and so is
    // kept.
    if (recipe.loopLength <= 0.0) TrimTail(mix, peak, fs);

    // Scale to the authored peak; 32767 keeps the negative side symmetric.
    const double gain = DbToGain(recipe.peakDb) / peak * 32767.0;
    RenderedSound out;
    out.sampleRate = fs;
    out.channels = recipe.channels;
    out.mixPeakDb = GainToDb(peak);
    const std::size_t frames = mix[0].size();
    out.samples.reserve(frames * mix.size());
    for (std::size_t k = 0; k < frames; ++k)
        for (const std::vector<double>& ch : mix) {
            // The limit also keeps the cast in range: 32767 + 0.5 truncates back to 32767.
            const double x = std::clamp(ch[k] * gain, -32767.0, 32767.0);
            // Round half away from zero.
            out.samples.push_back(static_cast<std::int16_t>(x < 0.0 ? x - 0.5 : x + 0.5));
        }
    return out;
}

std::vector<std::uint8_t> EncodeWav(const RenderedSound& sound) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    const std::uint16_t channels = static_cast<std::uint16_t>(sound.channels);
    const std::uint32_t rate = static_cast<std::uint32_t>(sound.sampleRate);
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header. The Put helpers do
    // no bounds checks, so this size must match what is written below.
    std::vector<std::uint8_t> out(44 + static_cast<std::size_t>(dataBytes));
    std::uint8_t* p = out.data();
    p = PutTag(p, "RIFF");
    // Counts all that follows this field: 44 - 8 = 36 header bytes plus the data.
    p = PutU32(p, 36 + dataBytes);
    p = PutTag(p, "WAVE");
    p = PutTag(p, "fmt ");
    p = PutU32(p, 16);
    p = PutU16(p, 1);  // PCM
    p = PutU16(p, channels);
    p = PutU32(p, rate);
    // Bytes per second, 176400 for 44100 Hz stereo; the next field is bytes per frame, 4 in that
    // case.
    p = PutU32(p, rate * channels * 2);
    p = PutU16(p, static_cast<std::uint16_t>(channels * 2));
    p = PutU16(p, 16);
    p = PutTag(p, "data");
    p = PutU32(p, dataBytes);
    for (std::int16_t s : sound.samples) p = PutU16(p, static_cast<std::uint16_t>(s));
    return out;
}

void WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error(tmp + ": cannot open for writing");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the check below also sees errors from the final write.
        out.close();
        if (!out) {
            std::remove(tmp.c_str());
            throw std::runtime_error(tmp + ": write failed");
        }
    }
    std::error_code ec;
    // The error_code overload does not throw on a failed rename, which leaves room to delete the
    // temporary file first.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        throw std::runtime_error(path + ": cannot replace: " + ec.message());
    }
}

SoundLevels MeasureLevels(const RenderedSound& sound) {
    SoundLevels levels;
    if (sound.samples.empty()) return levels;
    double peak = 0.0, sum = 0.0;
    for (std::int16_t s : sound.samples) {
        // Full scale is 32768 here, so a sample of 32767 reads just under 0 dB.
        const double x = static_cast<double>(s) / 32768.0;
        peak = std::max(peak, std::fabs(x));
        sum += x * x;
    }
    const double rms = std::sqrt(sum / static_cast<double>(sound.samples.size()));
    // Zero has no logarithm, so silence keeps the default level of -200.
    if (peak > 0.0) levels.peakDb = GainToDb(peak);
    if (rms > 0.0) levels.rmsDb = GainToDb(rms);
    return levels;
}

}  // namespace soundgen

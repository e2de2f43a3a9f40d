#include "tools/soundgen/Voice.h"

#include <algorithm>
#include <cmath>

#include "tools/soundgen/DspMath.h"
#include "tools/soundgen/Filter.h"

namespace soundgen {
namespace {
constexpr double kInvTwoPi = 0.159154943091895335769;

double PowInt(double base, int exponent) {
    double r = 1.0;
    for (int i = 0; i < exponent; ++i) r *= base;
    return r;
}

// Correction for the step of a saw or square at phase 0: removes most of the
// aliasing a naive waveform would fold back below Nyquist.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// Into [0, 1) for phases that have run at most a few turns past it.
double Wrap(double phase) {
    while (phase >= 1.0) phase -= 1.0;
    while (phase < 0.0) phase += 1.0;
    return phase;
}

struct LayerState {
    Waveform wave = Waveform::Sine;
    double phase = 0.0;  // turns
    double inc = 0.0;    // turns per sample at the note's pitch
    double amp = 1.0;
    double ampMul = 1.0;  // per-sample decay factor of the layer's own fade
    double modPhase = 0.0;
    double modRatio = 0.0;
    double index = 0.0;  // FM index, turns
    double indexMul = 1.0;
};

// Per-sample factor that halves a level every `halfLife` seconds.
double HalfLifeFactor(double halfLife, int sampleRate) {
    return halfLife > 0.0 ? Exp2(-1.0 / (halfLife * static_cast<double>(sampleRate))) : 1.0;
}

// The nearest frequency that completes a whole number of cycles (at least
// one) in `seconds`.
double WholeCycles(double hz, double seconds) { return std::max(1.0, std::round(hz * seconds)) / seconds; }

double LfoValue(const LfoDef& lfo, double t) { return SinTurns(lfo.rate * t + lfo.phase); }

// The envelope with its segment lengths in frames worked out once; the voice
// asks it for a level every sample.
class Envelope {
public:
    Envelope(const EnvelopeDef& env, std::int64_t gateFrames, int sampleRate) : env(env), gate(gateFrames) {
        const double fs = static_cast<double>(sampleRate);
        attack = env.attack * fs;
        decay = env.decay * fs;
        release = env.release * fs;
        atGate = Held(static_cast<double>(gateFrames));
        // First frame that is surely on the sustain plateau.
        sustainFrom = static_cast<std::int64_t>(attack + decay) + 1;
    }

    // Multiplies x[k] by Level(first + k) · (gain + gainStep · k). The plateau,
    // where long notes spend most of their time, costs a compare.
    void Apply(double* x, std::int64_t first, std::int64_t count, double gain, double gainStep) const {
        for (std::int64_t k = 0; k < count; ++k) {
            const std::int64_t frame = first + k;
            const double level = (frame >= sustainFrom && frame < gate) ? env.sustain : Level(frame);
            x[k] *= level * (gain + gainStep * static_cast<double>(k));
        }
    }

    double Level(std::int64_t frame) const {
        if (frame < gate) return Held(static_cast<double>(frame));
        const double x = static_cast<double>(frame - gate) / release;
        if (!(x < 1.0)) return 0.0;  // also catches a release of 0
        return atGate * PowInt(1.0 - x, env.curve);
    }

private:
    double Held(double n) const {
        if (n < attack) {
            const double x = 1.0 - n / attack;
            return 1.0 - x * x;  // fast rise that arrives with zero slope
        }
        n -= attack;
        if (n < decay) return env.sustain + (1.0 - env.sustain) * PowInt(1.0 - n / decay, env.curve);
        return env.sustain;
    }

    const EnvelopeDef& env;
    std::int64_t gate;
    double attack = 0.0, decay = 0.0, release = 0.0, atGate = 0.0;
    std::int64_t sustainFrom = 0;
};

// Filters `count` samples in place through one or two cascaded sections.
template <FilterType T>
void FilterBlock(SvFilter& first, SvFilter& second, int stages, double* x, std::int64_t count) {
    if (stages == 2) {
        for (std::int64_t k = 0; k < count; ++k) x[k] = second.Process(T, first.Process(T, x[k]));
    } else {
        for (std::int64_t k = 0; k < count; ++k) x[k] = first.Process(T, x[k]);
    }
}

// Adds one layer's next `count` samples to `block`; the pitch factor glides
// linearly from `pitch0` by `pitchStep` per sample. One loop per waveform so
// the sample loop carries no switch.
template <Waveform W, bool Fm>
void RunLayer(LayerState& s, double* block, std::int64_t count, double pitch0, double pitchStep, Rng& noise) {
    // Locals, not fields: writes to `block` could alias the state otherwise,
    // forcing a reload of every field each sample.
    double phase = s.phase, amp = s.amp, modPhase = s.modPhase, index = s.index;
    const double inc = s.inc, ampMul = s.ampMul, modRatio = s.modRatio, indexMul = s.indexMul;
    for (std::int64_t k = 0; k < count; ++k) {
        const double dt = inc * (pitch0 + pitchStep * static_cast<double>(k));
        double v = 0.0;
        if constexpr (W == Waveform::Sine) {
            if constexpr (Fm) {
                v = SinTurns(phase + index * SinTurns(modPhase));
                modPhase += dt * modRatio;
                if (modPhase >= 1.0) modPhase = Wrap(modPhase);
                index *= indexMul;
            } else {
                v = SinTurns(phase);
            }
        } else if constexpr (W == Waveform::Triangle) {
            double u = phase + 0.25;
            if (u >= 1.0) u -= 1.0;
            u -= 0.5;
            v = 1.0 - 4.0 * (u < 0.0 ? -u : u);
        } else if constexpr (W == Waveform::Saw) {
            v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        } else if constexpr (W == Waveform::Square) {
            double half = phase + 0.5;
            if (half >= 1.0) half -= 1.0;
            v = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(half, dt);
        } else {
            v = noise.NextSigned();
        }
        block[k] += v * amp;
        amp *= ampMul;
        phase += dt;
        if (phase >= 1.0) phase = Wrap(phase);
    }
    s.phase = phase;
    s.amp = amp;
    s.modPhase = modPhase;
    s.index = index;
}

// Slow controls (pitch glide, vibrato, tremolo, filter cutoff) are worked out
// every kControlFrames samples: far finer than the ear follows, and it keeps
// the per-sample loop to oscillators, envelope and filter.
constexpr std::int64_t kControlFrames = 16;
constexpr std::int64_t kHalfControl = kControlFrames / 2;
}  // namespace

double EnvelopeLevel(const EnvelopeDef& env, std::int64_t frames, std::int64_t gateFrames, int sampleRate) {
    return Envelope(env, gateFrames, sampleRate).Level(frames);
}

std::vector<double> RenderVoice(const InstrumentDef& inst, const NoteEvent& note, int sampleRate,
                                std::uint64_t noiseSeed, double loopLength) {
    const double fs = static_cast<double>(sampleRate);
    const std::int64_t gate = std::max<std::int64_t>(1, std::llround(note.length * fs));
    const std::int64_t envEnd = gate + std::llround(inst.envelope.release * fs);
    const Envelope envelope(inst.envelope, gate, sampleRate);
    const FilterDef& fd = inst.filter;
    const bool filtered = fd.type != FilterType::None;
    // Resonant low cutoffs ring longest; two seconds covers any sane recipe.
    const std::int64_t ringEnd = filtered ? envEnd + 2 * static_cast<std::int64_t>(sampleRate) : envEnd;

    // Held for a whole number of loops: its end meets its own next start.
    const double loops = loopLength > 0.0 ? std::round(note.length / loopLength) : 0.0;
    const bool continuous = loops >= 1.0 && std::fabs(note.length - loops * loopLength) * fs < 0.5;
    std::vector<LayerState> layers;
    for (const LayerDef& l : inst.layers) {
        LayerState s;
        s.wave = l.wave;
        double hz = note.frequency * l.ratio * Exp2(l.detuneCents / 1200.0);
        double modHz = hz * l.fm.ratio;
        if (continuous) {
            hz = WholeCycles(hz, loopLength);
            modHz = WholeCycles(modHz, loopLength);
        }
        s.inc = hz / fs;
        // A saw starts mid-ramp so its first sample is 0, not -1.
        s.phase = Wrap(l.phase + (l.wave == Waveform::Saw ? 0.5 : 0.0));
        s.amp = DbToGain(l.gainDb);
        s.ampMul = HalfLifeFactor(l.halfLife, sampleRate);
        s.modRatio = l.fm.ratio > 0.0 ? modHz / hz : 0.0;
        s.index = l.fm.index * kInvTwoPi;
        s.indexMul = HalfLifeFactor(l.fm.halfLife, sampleRate);
        layers.push_back(s);
    }
    Rng noise(noiseSeed);

    const double noteGain = DbToGain(inst.gainDb + note.gainDb);
    const PitchSweepDef& sweep = inst.pitch;
    const double sweepFrames = sweep.time * fs;
    const bool vibrato = inst.vibrato.depth > 0.0 && inst.vibrato.rate > 0.0;
    const bool pitchMoves = (sweep.from != 0.0 && sweepFrames > 0.0) || vibrato;
    const bool tremolo = inst.tremolo.depth > 0.0 && inst.tremolo.rate > 0.0;
    auto pitchAt = [&](std::int64_t n) {
        if (!pitchMoves) return 1.0;
        const double nf = static_cast<double>(n);
        double semis = 0.0;
        if (nf < sweepFrames) semis += sweep.from * PowInt(1.0 - nf / sweepFrames, sweep.curve);
        if (vibrato) semis += inst.vibrato.depth * 0.01 * LfoValue(inst.vibrato, nf / fs);
        return Exp2(semis / 12.0);
    };
    auto tremoloAt = [&](std::int64_t n) {
        if (!tremolo) return 1.0;
        const double t = static_cast<double>(n) / fs;
        return 1.0 - inst.tremolo.depth * 0.5 * (1.0 - CosTurns(inst.tremolo.rate * t + inst.tremolo.phase));
    };

    const double baseCutoff = fd.cutoff * (fd.keyTrack > 0.0 ? Exp2(fd.keyTrack * Log2(note.frequency / 440.0)) : 1.0);
    const double sweepOctaves = fd.sweepTo > 0.0 ? Log2(fd.sweepTo / fd.cutoff) : 0.0;
    const double cutoffSweepFrames = fd.sweepTime * fs;
    const bool cutoffMoves = filtered && (sweepOctaves != 0.0 || (fd.lfo.depth > 0.0 && fd.lfo.rate > 0.0));
    SvFilter filter, second;
    if (filtered) {
        filter.SetCoefficients(baseCutoff, fd.q, sampleRate);
        second = filter;
    }

    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(envEnd + 4 * kControlFrames));
    double pitch0 = pitchAt(0), trem0 = tremoloAt(0);
    for (std::int64_t n0 = 0; n0 < ringEnd; n0 += kControlFrames) {
        const std::int64_t count = std::min(kControlFrames, ringEnd - n0);
        if (n0 >= envEnd && filter.Energy() + second.Energy() < 1e-9) break;  // rung out
        out.resize(static_cast<std::size_t>(n0 + count), 0.0);
        double* const block = out.data() + n0;
        if (n0 < envEnd) {
            // Pitch and tremolo glide linearly between control points, so a
            // sweep has no steps.
            const double pitch1 = pitchAt(n0 + kControlFrames);
            const double pitchStep = (pitch1 - pitch0) / static_cast<double>(kControlFrames);
            for (LayerState& s : layers) {
                switch (s.wave) {
                    case Waveform::Sine:
                        if (s.modRatio > 0.0)
                            RunLayer<Waveform::Sine, true>(s, block, count, pitch0, pitchStep, noise);
                        else
                            RunLayer<Waveform::Sine, false>(s, block, count, pitch0, pitchStep, noise);
                        break;
                    case Waveform::Triangle:
                        RunLayer<Waveform::Triangle, false>(s, block, count, pitch0, pitchStep, noise);
                        break;
                    case Waveform::Saw:
                        RunLayer<Waveform::Saw, false>(s, block, count, pitch0, pitchStep, noise);
                        break;
                    case Waveform::Square:
                        RunLayer<Waveform::Square, false>(s, block, count, pitch0, pitchStep, noise);
                        break;
                    case Waveform::Noise:
                        RunLayer<Waveform::Noise, false>(s, block, count, pitch0, pitchStep, noise);
                        break;
                }
            }
            pitch0 = pitch1;
            const double trem1 = tremoloAt(n0 + kControlFrames);
            envelope.Apply(block, n0, count, noteGain * trem0,
                           noteGain * (trem1 - trem0) / static_cast<double>(kControlFrames));
            trem0 = trem1;
        }
        if (!filtered) continue;
        if (cutoffMoves) {
            // The filter follows the cutoff at the block's middle frame.
            const double nf = static_cast<double>(n0 + kHalfControl);
            double octaves = 0.0;
            if (sweepOctaves != 0.0)
                octaves += sweepOctaves *
                           (nf < cutoffSweepFrames ? 1.0 - PowInt(1.0 - nf / cutoffSweepFrames, fd.sweepCurve) : 1.0);
            if (fd.lfo.rate > 0.0) octaves += fd.lfo.depth * LfoValue(fd.lfo, nf / fs);
            filter.SetCoefficients(baseCutoff * Exp2(octaves), fd.q, sampleRate);
            second.CopyCoefficients(filter);
        }
        switch (fd.type) {
            case FilterType::Lowpass:
                FilterBlock<FilterType::Lowpass>(filter, second, fd.stages, block, count);
                break;
            case FilterType::Highpass:
                FilterBlock<FilterType::Highpass>(filter, second, fd.stages, block, count);
                break;
            case FilterType::Bandpass:
                FilterBlock<FilterType::Bandpass>(filter, second, fd.stages, block, count);
                break;
            case FilterType::None:
                break;
        }
    }
    return out;
}

}  // namespace soundgen

/*
 * Runs one effect over a whole bus, replacing the samples in place with a dry and wet mix.
 * ApplyEffect picks the processor by type; delay and reverb are built from circular buffers with a
 * one-pole lowpass in the feedback path, and the filter effect runs one or two state-variable
 * sections per channel. Processor state is created afresh on each call, so the bus must already
 * include the length reported by EffectTail, or the ringing is cut off at its end.
 */
#include "tools/soundgen/Effects.h"

#include <algorithm>
#include <cmath>

#include "tools/soundgen/DspMath.h"
#include "tools/soundgen/Filter.h"

namespace soundgen {
namespace {
constexpr double kTwoPiOverLn2 = 9.06472028365007;  // 2π / ln 2

// A fixed delay: Read() gives the sample written `length` writes ago.
class DelayLine {
public:
    // At least one slot keeps pos a valid index, and the zero fill makes the line silent until the
    // first written sample comes round.
    explicit DelayLine(std::size_t length) : buf(std::max<std::size_t>(length, 1), 0.0) {}
    double Read() const { return buf[pos]; }
    // Overwrites the slot that Read() returns, so within a frame the caller has to read first and
    // write second.
    void Write(double v) {
        buf[pos] = v;
        if (++pos == buf.size()) pos = 0;
    }

private:
    std::vector<double> buf;
    std::size_t pos = 0;
};

// Rounds to the nearest frame, at least 1: 0.25 s at 44100 Hz is 11025 frames, and 0 s still gives
// 1.
std::size_t Frames(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::max<long long>(1, std::llround(seconds * static_cast<double>(sampleRate))));
}

// Coefficient of a one-pole lowpass at `cutoff`: y += a·(x − y).
double OnePole(double cutoff, int sampleRate) {
    // This is 1 - e^(-2π·cutoff/fs), so it lies between 0 and 1 for a positive cutoff; 6000 Hz at
    // 44100 Hz gives about 0.575.
    return 1.0 - Exp2(-kTwoPiOverLn2 * cutoff / static_cast<double>(sampleRate));
}

void ApplyDelay(const EffectDef& fx, Channels& bus, int sampleRate) {
    const std::size_t n = Frames(fx.time, sampleRate);
    const double a = OnePole(fx.damp, sampleRate);
    const std::size_t frames = bus[0].size();
    if (fx.pingPong && bus.size() == 2) {
        // The input enters on the left; each echo crosses to the other side.
        DelayLine left(n), right(n);
        double lpL = 0.0, lpR = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double in = 0.5 * (bus[0][i] + bus[1][i]);
            // Both sides are read before either is written, so the cross-feed below uses echoes of
            // the same frame.
            const double oL = left.Read(), oR = right.Read();
            lpL += a * (oL - lpL);
            lpR += a * (oR - lpR);
            left.Write(in + fx.feedback * lpR);
            right.Write(fx.feedback * lpL);
            // The wet part is the echo as read, before the lowpass, so the first echo is undamped
            // and damping builds up with each trip round the loop.
            bus[0][i] = fx.dry * bus[0][i] + fx.wet * oL;
            bus[1][i] = fx.dry * bus[1][i] + fx.wet * oR;
        }
        return;
    }
    for (std::vector<double>& ch : bus) {
        DelayLine line(n);
        double lp = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double o = line.Read();
            lp += a * (o - lp);
            // The line has to take the input before the next statement replaces ch[i] with the
            // mix; otherwise the dry and wet gains would enter the feedback.
            line.Write(ch[i] + fx.feedback * lp);
            ch[i] = fx.dry * ch[i] + fx.wet * o;
        }
    }
}

// Schroeder allpass: smears a transient into a dense burst without colouring it.
class Allpass {
public:
    Allpass(std::size_t length, double g) : line(length), g(g) {}
    // With g = 0.6 an impulse gives -0.6 at once, 0.64 after one line length and 0.384 after two.
    // The same w feeds the line and the output, which keeps the magnitude response flat.
    double Process(double x) {
        const double delayed = line.Read();
        const double w = x + g * delayed;
        line.Write(w);
        return delayed - g * w;
    }

private:
    DelayLine line;
    double g;
};

// In-place 8-point Walsh-Hadamard butterfly (unnormalised), written out so
// it stays in registers.
inline void Hadamard8(double* v) {
    // Three rounds of sums and differences multiply the total energy by 8: eight ones become 8 in
    // v[0] and 0 elsewhere. The caller has to scale by 1/√8 or the feedback loop would grow.
    const double a0 = v[0] + v[1], a1 = v[0] - v[1], a2 = v[2] + v[3], a3 = v[2] - v[3];
    const double a4 = v[4] + v[5], a5 = v[4] - v[5], a6 = v[6] + v[7], a7 = v[6] - v[7];
    const double b0 = a0 + a2, b2 = a0 - a2, b1 = a1 + a3, b3 = a1 - a3;
    const double b4 = a4 + a6, b6 = a4 - a6, b5 = a5 + a7, b7 = a5 - a7;
    v[0] = b0 + b4;
    v[4] = b0 - b4;
    v[1] = b1 + b5;
    v[5] = b1 - b5;
    v[2] = b2 + b6;
    v[6] = b2 - b6;
    v[3] = b3 + b7;
    v[7] = b3 - b7;
}

// Eight-line feedback delay network with a Hadamard mix: dense, smooth and
// cheap. Each line loses exactly enough per pass to fall 60 dB in `decay`
// seconds; a lowpass in every loop makes highs die sooner, as in a room.
void ApplyReverb(const EffectDef& fx, Channels& bus, int sampleRate) {
    constexpr int kLines = 8;
    static constexpr double kLineMs[kLines] = {29.7, 37.1, 41.1, 43.7, 53.0, 59.9, 67.7, 73.3};
    static constexpr double kDiffuserMs[4] = {4.77, 3.59, 12.73, 9.30};
    static constexpr double kInSign[kLines] = {1, -1, 1, -1, 1, 1, -1, -1};
    constexpr double kInvSqrt8 = 0.35355339059327373;
    const double fs = static_cast<double>(sampleRate);

    // All eight lines share one buffer; each has its own length and cursor.
    std::size_t length[kLines], base[kLines], cursor[kLines] = {};
    double gain[kLines], lp[kLines] = {};
    std::size_t total = 0;
    for (int i = 0; i < kLines; ++i) {
        length[i] = Frames(kLineMs[i] * 0.001 * fx.size, sampleRate);
        base[i] = total;
        total += length[i];
        // The loss is proportional to line length, so long and short lines fade at the same rate.
        // A 29.7 ms line with a decay of 1.5 s loses about 1.19 dB per pass, a gain near 0.872.
        gain[i] = DbToGain(-60.0 * static_cast<double>(length[i]) / (fs * fx.decay));
    }
    std::vector<double> storage(total, 0.0);
    double* const mem = storage.data();

    std::vector<Allpass> diffusers;
    for (double ms : kDiffuserMs) diffusers.emplace_back(Frames(ms * 0.001 * fx.size, sampleRate), 0.6);
    // Frames() returns at least 1, so without this flag a predelay of 0 would still delay the
    // input by one frame.
    const bool predelayed = fx.predelay > 0.0;
    DelayLine predelay(Frames(fx.predelay, sampleRate));
    const double a = OnePole(fx.damp, sampleRate);
    const bool stereo = bus.size() == 2;
    const std::size_t frames = bus[0].size();
    double* const left = bus[0].data();
    double* const right = stereo ? bus[1].data() : nullptr;

    for (std::size_t f = 0; f < frames; ++f) {
        double in = stereo ? 0.5 * (left[f] + right[f]) : left[f];
        if (predelayed) {
            const double d = predelay.Read();
            predelay.Write(in);
            in = d;
        }
        for (Allpass& ap : diffusers) in = ap.Process(in);

        double o[kLines], v[kLines];
#pragma GCC unroll 8
        for (int i = 0; i < kLines; ++i) {
            // Outputs are taken from all lines before the second loop overwrites these slots,
            // because the mix needs every line's value from the same frame.
            o[i] = mem[base[i] + cursor[i]];
            lp[i] += a * (o[i] - lp[i]);
            v[i] = gain[i] * lp[i];
        }
        // Fast Walsh-Hadamard transform, scaled by 1/√8 to stay lossless.
        Hadamard8(v);
        const double in8 = in * kInvSqrt8;
#pragma GCC unroll 8
        for (int i = 0; i < kLines; ++i) {
            mem[base[i] + cursor[i]] = v[i] * kInvSqrt8 + in8 * kInSign[i];
            if (++cursor[i] == length[i]) cursor[i] = 0;
        }

        // Even lines feed the left and odd lines the right, so even a mono input comes out with
        // different sides.
        const double wetL = 0.5 * (o[0] + o[2] + o[4] + o[6]);
        const double wetR = 0.5 * (o[1] + o[3] + o[5] + o[7]);
        if (stereo) {
            left[f] = fx.dry * left[f] + fx.wet * wetL;
            right[f] = fx.dry * right[f] + fx.wet * wetR;
        } else {
            left[f] = fx.dry * left[f] + fx.wet * 0.5 * (wetL + wetR);
        }
    }
}

void ApplyFilter(const EffectDef& fx, Channels& bus, int sampleRate) {
    for (std::vector<double>& ch : bus) {
        SvFilter filter;
        filter.SetCoefficients(fx.cutoff, fx.q, sampleRate);
        // Copied after tuning but before any sample is processed, so the second section starts
        // with the same coefficients and a zero state of its own.
        SvFilter second = filter;
        for (double& x : ch) {
            double y = filter.Process(fx.filterType, x);
            if (fx.stages == 2) y = second.Process(fx.filterType, y);
            x = fx.dry * x + fx.wet * y;
        }
    }
}
}  // namespace

double EffectTail(const EffectDef& fx) {
    switch (fx.type) {
        case EffectType::Delay: {
            // Echo k is feedback^k loud: count echoes down to -100 dB.
            const double echoes = fx.feedback > 0.0 ? std::ceil(Log2(1e-5) / Log2(fx.feedback)) : 0.0;
            // A feedback of 0.3 needs ceil(9.56) = 10 echoes, so a spacing of 0.25 s gives 2.75 s.
            // The cap stops long spacings with high feedback from asking for minutes of buffer.
            return std::min(60.0, fx.time * (echoes + 1.0));
        }
        case EffectType::Reverb:
            // `decay` is the time to fall 60 dB, so reaching -100 dB takes 100/60 of it: 1.5 s
            // becomes 2.5 s. The last term allows for the line lengths, which scale with size.
            return fx.predelay + fx.decay * (100.0 / 60.0) + 0.1 * fx.size;
        case EffectType::Filter:
            return 0.1;
    }
    return 0.0;
}

void ApplyEffect(const EffectDef& fx, Channels& bus, int sampleRate) {
    switch (fx.type) {
        case EffectType::Delay:
            ApplyDelay(fx, bus, sampleRate);
            break;
        case EffectType::Reverb:
            ApplyReverb(fx, bus, sampleRate);
            break;
        case EffectType::Filter:
            ApplyFilter(fx, bus, sampleRate);
            break;
    }
}

}  // namespace soundgen

#pragma once
// Filter: the state-variable filter (trapezoidal, after A. Simper) used by
// voices and bus effects. It stays stable while its cutoff moves every sample,
// which sweeps and LFOs need, and it is linear in its input, which the
// loop folding of SoundSynth relies on.
//
// Cutoff in Hz, sample rate in Hz; q is the resonance (0.7071 = no peak).
#include "tools/soundgen/DspMath.h"
#include "tools/soundgen/Recipe.h"

namespace soundgen {

class SvFilter {
public:
    void SetCoefficients(double cutoff, double q, int sampleRate) {
        // Above ~0.45 fs the prewarp explodes; no recipe needs to go there.
        double x = cutoff / static_cast<double>(sampleRate);
        if (x > 0.45) x = 0.45;
        if (x < 1e-5) x = 1e-5;
        const double g = TanHalfTurns(x);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    // Another section's tuning, keeping this one's state (cascaded stages).
    void CopyCoefficients(const SvFilter& other) {
        k = other.k;
        a1 = other.a1;
        a2 = other.a2;
        a3 = other.a3;
    }

    double Process(FilterType type, double v0) {
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (type) {
            case FilterType::Lowpass:
                return v2;
            case FilterType::Highpass:
                return v0 - k * v1 - v2;
            case FilterType::Bandpass:
                return v1 * k;  // unity gain at the centre
            case FilterType::None:
                break;
        }
        return v0;
    }

    // Magnitude of the state: once it is this small the filter has rung out.
    double Energy() const { return (ic1 < 0 ? -ic1 : ic1) + (ic2 < 0 ? -ic2 : ic2); }

private:
    double k = 1.0, a1 = 1.0, a2 = 0.0, a3 = 0.0;
    double ic1 = 0.0, ic2 = 0.0;
};

}  // namespace soundgen

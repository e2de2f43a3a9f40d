#pragma once
// Effects: the bus processors a recipe can chain (echo delay, reverb, static
// filter). Each is linear and time-invariant, which loop folding relies on:
// a loop's tail wrapped onto its start equals what the effect would give
// running forever on the repeating input.
//
// Buffers are planar: one vector per channel (1 or 2), all the same length,
// samples at the recipe's rate. Times in seconds, frequencies in Hz.
#include <vector>

#include "tools/soundgen/Recipe.h"

namespace soundgen {

using Channels = std::vector<std::vector<double>>;

// Seconds an effect keeps sounding after its input falls silent, until its
// output is below -100 dB: the caller extends the buffer by this much first.
double EffectTail(const EffectDef& fx);

// Processes `bus` in place.
void ApplyEffect(const EffectDef& fx, Channels& bus, int sampleRate);

}  // namespace soundgen

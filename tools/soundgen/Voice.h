#pragma once
// Voice: renders one note of an instrument to mono samples, from its onset
// until its envelope has closed and its filter has rung out.
//
// Signal path per sample: layers (oscillators, FM, noise) are summed, shaped
// by the envelope and tremolo, then filtered. The envelope comes before the
// filter on purpose: a note's filter ringing is part of the note, so a note
// whose gate spans a whole loop joins its next repetition without a seam.
//
// Every voice depends only on its own inputs (note, instrument, noise seed),
// never on absolute time, which is what makes loop folding exact.
#include <cstdint>
#include <vector>

#include "tools/soundgen/Recipe.h"

namespace soundgen {

// The note's samples, mono, first sample at the onset, gain and envelope applied.
//
// `loopLength` (seconds, 0 for a one-shot): a note held for exactly a whole
// number of loops plays on without a break, its end meeting its own next
// start; its oscillators (and FM modulators) are tuned to whole cycles per
// loop so the waveform meets itself in phase. The shift is under half a cycle per loop,
// a fraction of a cent for any loop of a second or more.
std::vector<double> RenderVoice(const InstrumentDef& instrument, const NoteEvent& note, int sampleRate,
                                std::uint64_t noiseSeed, double loopLength = 0.0);

// Envelope level `frames` samples after onset of a gate `gateFrames` long.
double EnvelopeLevel(const EnvelopeDef& env, std::int64_t frames, std::int64_t gateFrames, int sampleRate);

}  // namespace soundgen

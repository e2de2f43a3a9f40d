// Fuzzes the replay reader: no input may crash, hang or exhaust it, and a
// replay it accepts must write and read back to the same replay.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/replay/Replay.h"

using engine::Replay;

namespace {
bool Same(const Replay& a, const Replay& b) {
    return a.scene == b.scene && a.width == b.width && a.height == b.height && a.seed == b.seed &&
           a.frames == b.frames && a.frameTimes == b.frameTimes && a.touches == b.touches &&
           a.stateHash == b.stateHash && (!a.stateHash || a.hashAfterFrames == b.hashAfterFrames);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<Replay> r =
        Replay::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!r) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    // The limits hold for whatever was accepted: playback ends.
    if (r->PlaybackLength() > Replay::kMaxFrames + Replay::kTailFrames + 1) std::abort();
    const std::optional<Replay> back = Replay::FromJson(r->ToJson(), &error);
    if (!back || !Same(*r, *back)) std::abort();
    return 0;
}

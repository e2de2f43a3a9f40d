#pragma once
// Touch: one finger on the screen as the game reads it in a frame, and the
// finger events (TouchRecord) that build those touches.
//
// Positions are drawable pixels with the origin at the bottom-left, y up,
// the screen space of every screen formula in the game. The mouse is finger
// 0; real touch fingers get their own ids.
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>

namespace engine {

// More fingers than any touch screen reports at once; the touch tracker and
// the replay reader refuse a press beyond them.
inline constexpr int kMaxFingersDown = 20;

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f};       // drawable pixels, origin bottom-left
    glm::vec2 deltaPosition{0.f};  // drawable pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One finger event as it arrives from a device, a replay or a test: a press
// (Began), a move (Moved), a release (Ended) or a cancellation (Canceled).
// Stationary is never an event; a frame derives it.
struct TouchRecord {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.f};
    friend bool operator==(const TouchRecord&, const TouchRecord&) = default;
};

// "Began", "Moved", "Stationary", "Ended", "Canceled": the names replays use.
std::string_view TouchPhaseName(TouchPhase phase);
std::optional<TouchPhase> TouchPhaseFromName(std::string_view name);

}  // namespace engine

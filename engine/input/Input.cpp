/*
 * Static front for the current session's TouchTracker. Events go in through Inject, BuildFrame
 * turns them into touches, and the read calls give that frame's result. No state is kept here: the
 * tracker is looked up on every call, so a change of session needs no update.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SessionState.h"

namespace engine {

TouchTracker& Input::Tracker() { return SessionState::Current().Get<TouchTracker>(); }

int Input::touchCount() { return static_cast<int>(Tracker().Touches().size()); }

Touch Input::GetTouch(int index) {
    std::span<const Touch> all = Tracker().Touches();
    // Checked before the cast to size_t below. The fallback Touch reads as finger 0, phase Began,
    // at (0, 0).
    if (index < 0 || index >= static_cast<int>(all.size())) {
        Log::EngineError("Input::GetTouch(" + std::to_string(index) + "): there are " + std::to_string(all.size()) +
                         " touches this frame; check Input::touchCount() first");
        return Touch{};
    }
    return all[static_cast<std::size_t>(index)];
}

std::span<const Touch> Input::touches() { return Tracker().Touches(); }
void Input::Inject(const TouchRecord& record) { Tracker().Queue(record); }
void Input::CancelAll() { Tracker().CancelAll(); }
void Input::BuildFrame() { Tracker().BuildFrame(); }
std::span<const TouchRecord> Input::ArrivedThisFrame() { return Tracker().Arrived(); }

}  // namespace engine

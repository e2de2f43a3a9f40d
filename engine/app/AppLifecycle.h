#pragma once
// AppLifecycle: the application's pause state, reported as a phone engine
// reports it.
//
// The app's event loop tells it what happens to the window; it works out
// whether the application is in the background (minimised or hidden, or
// without focus) and reports each change once: every active component gets
// OnApplicationPause(paused) (Engine::ApplicationPause), and the sound
// device holds still while paused. As on a phone, one "not paused" is
// reported when the application starts (ReportStart, which the app calls
// once its first scene has loaded, so the scene's components hear it), and
// then one report per change; repeats of the current state are not
// reported. Events before ReportStart only set the state.
// Main thread only.
#include <functional>

namespace engine {

class AppLifecycle {
public:
    enum class WindowEvent { Minimised, Restored, Hidden, Shown, FocusLost, FocusGained };
    using Report = std::function<void(bool paused)>;

    // Reports to the Engine and the sound device.
    AppLifecycle();
    // Reports to `report` instead (tests).
    explicit AppLifecycle(Report report);

    // The start-up "not paused" (and "paused" straight after, should the
    // window already be in the background). Later calls do nothing.
    void ReportStart();
    void OnWindowEvent(WindowEvent event);

    bool paused() const { return !visible_ || !focused_; }
    bool started() const { return started_; }

private:
    void Update();

    Report report_;
    bool visible_ = true;
    bool focused_ = true;
    bool started_ = false;
    bool reported_ = false;  // the last reported state
};

}  // namespace engine

/*
 * Reduces window events to one paused flag and passes on its changes. Events update visible_ and
 * focused_, and Update compares the result with the last report, staying silent until ReportStart
 * has run.
 */
#include "engine/app/AppLifecycle.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace engine {

AppLifecycle::AppLifecycle()
    : AppLifecycle([](bool paused) {
          Audio::Get().SetDevicePaused(paused);
          Engine::Get().ApplicationPause(paused);
      }) {}

AppLifecycle::AppLifecycle(Report report) : report_(std::move(report)) {}

void AppLifecycle::ReportStart() {
    if (started_) return;
    started_ = true;
    reported_ = false;
    if (report_) report_(false);
    Update();
}

void AppLifecycle::OnWindowEvent(WindowEvent event) {
    switch (event) {
        case WindowEvent::Minimised:
        case WindowEvent::Hidden:
            visible_ = false;
            break;
        case WindowEvent::Restored:
        case WindowEvent::Shown:
            visible_ = true;
            break;
        case WindowEvent::FocusLost:
            focused_ = false;
            break;
        case WindowEvent::FocusGained:
            focused_ = true;
            break;
    }
    Update();
}

void AppLifecycle::Update() {
    // Minimising and then losing focus gives one report of true; restoring the window without
    // focus gives none, since paused() is still true.
    if (!started_ || paused() == reported_) return;
    reported_ = paused();
    if (report_) report_(reported_);
}

}  // namespace engine

/*
 * Feeds window events to the application lifecycle and checks which pause reports come out. The
 * first test uses a callback that records the reports, and gives each case its events in two
 * halves, one before the start report and one after it. The second uses a lifecycle without a
 * callback and follows the pause into the engine: a component hears it, the null audio device
 * holds, and a frame run in the background does not move the sound on.
 */
#include <gtest/gtest.h>

#include "engine/app/AppLifecycle.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {
using Event = AppLifecycle::WindowEvent;

class PauseProbe final : public Component {
    ZARNEL_COMPONENT(PauseProbe)
public:
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};
ZARNEL_REGISTER(PauseProbe, "AppPauseProbe") {}

TEST(AppPause, EachChangeIsReportedOnceAfterTheStartUpNotPaused) {
    struct Case {
        const char* what;
        std::vector<Event> before;  // window events before ReportStart
        std::vector<Event> after;
        std::vector<bool> reports;
    };
    // A report marks a change of state, not an event: in "repeats" four events add only one true
    // and one false to the starting false. A start in the background still begins with false,
    // followed by true for the pause already in force.
    const Case cases[] = {
        {"a quiet start", {}, {}, {false}},
        {"minimise and restore", {}, {Event::Minimised, Event::Restored}, {false, true, false}},
        {"focus away and back", {}, {Event::FocusLost, Event::FocusGained}, {false, true, false}},
        // Minimising takes the focus too: one pause, and back only with both.
        {"minimise with focus",
         {},
         {Event::FocusLost, Event::Minimised, Event::Restored, Event::FocusGained},
         {false, true, false}},
        {"repeats", {}, {Event::Hidden, Event::Minimised, Event::Shown, Event::Restored}, {false, true, false}},
        {"a start in the background", {Event::Minimised}, {Event::Restored}, {false, true, false}},
        {"a start that went and came back", {Event::FocusLost, Event::FocusGained}, {}, {false}},
        {"gained focus while still minimised", {}, {Event::Minimised, Event::FocusGained}, {false, true}},
    };
    for (const Case& c : cases) {
        std::vector<bool> reports;
        AppLifecycle life([&](bool paused) { reports.push_back(paused); });
        for (Event e : c.before) life.OnWindowEvent(e);
        EXPECT_TRUE(reports.empty()) << c.what << ": nothing is reported before the start";
        life.ReportStart();
        // The second call must add nothing; the quiet start expects a single false from both.
        life.ReportStart();
        for (Event e : c.after) life.OnWindowEvent(e);
        EXPECT_EQ(reports, c.reports) << c.what;
    }
}

TEST(AppPause, ComponentsHearItAndTheSoundHoldsStill) {
    Time::UseClock(std::make_shared<SimulatedClock>());
    auto null = std::make_unique<NullAudio>();
    // Taken before the move, which leaves the unique_ptr empty; the test watches the device
    // through this pointer.
    NullAudio* audio = null.get();
    Audio::Use(std::move(null));
    auto* probe = World::Get().CreateGameObject("Probe")->AddComponent<PauseProbe>();
    auto* source = World::Get().CreateGameObject("Music")->AddComponent<AudioSource>();
    std::string error;
    // 44100 samples on one channel at 44100 a second make one second of silence.
    source->SetClip(AudioClip::FromSamples(std::vector<std::int16_t>(44100, 0), 1, 44100, "quiet", &error));
    source->Play();

    AppLifecycle life;
    life.ReportStart();
    life.OnWindowEvent(Event::Minimised);
    EXPECT_TRUE(audio->DevicePaused());
    // Read once the pause is in force, so the comparison covers just the background frame.
    const float held = source->time();
    Engine::Get().RunFrame();
    EXPECT_FLOAT_EQ(source->time(), held) << "no sound moves on in the background";
    life.OnWindowEvent(Event::Restored);
    EXPECT_FALSE(audio->DevicePaused());
    EXPECT_EQ(probe->heard, (std::vector<bool>{false, true, false}));
    // The pause holds the device and must not stop the source itself.
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace engine

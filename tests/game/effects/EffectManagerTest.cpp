// EffectManager and EffectManagerLevel: the class-wide durations, when start,
// idle and end effects play, the idle loops' ids and their killing, the
// messages for missing renderers and targets, and the wall manager's forced
// flags and filled-in values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/core/ObjectPool.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "game/core/PrefsNames.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectManagerLevel.h"
#include "tests/game/effects/EffectTestSupport.h"
#include "tests/support/TempDataFolder.h"

namespace {

namespace fs = std::filesystem;
using effecttest::ExpectVec3Near;
using engine::Ease;
using Tolvane::Utils::PrefsNames;

// Protected operations reached for the cases that call them directly.
class ProbeEffectManager final : public EffectManager {
    ZARNEL_COMPONENT(ProbeEffectManager)
public:
    using EffectManager::KillTweens;
};

}  // namespace

ZARNEL_REGISTER(ProbeEffectManager, "ProbeEffectManager") { b.Base<EffectManager>(); }

namespace {

using effecttest::Linear;
EffectPropertiesBase Base(Effect effect, float seconds) { return Linear(effect, seconds); }
EffectPropertiesIdle Idle(Effect effect, float seconds) { return Linear<EffectPropertiesIdle>(effect, seconds); }
// One target is enough for a slide loop in these tests. A slide starts even without any, while
// fade, resize and back-and-forth rotation are refused when their target list is empty.
EffectPropertiesIdle SlideIdle(float seconds = 1.f) {
    EffectPropertiesIdle p = Idle(Effect::SLIDE, seconds);
    p.positionProperties.targetPositions.push_back({0.f, 1.f});
    return p;
}

class EffectManagerTest : public effecttest::FrameFixture {
protected:
    // A manager whose fields are set before it wakes, as a scene has them.
    template <typename M = EffectManager>
    static M* Make(const char* name, const std::function<void(M&)>& author = {}, bool withRenderer = true) {
        engine::World& world = engine::World::Get();
        // Holds back Awake until EndBatch. Without the batch AddComponent would wake the manager
        // at once, with empty effect lists and default flags, and its durations would be worked
        // out from those.
        world.BeginBatch();
        engine::GameObject* go = MakeObject(name, withRenderer);
        M* m = go->AddComponent<M>();
        // An empty author means the manager keeps its defaults; calling an empty std::function
        // would throw.
        if (author) author(*m);
        world.EndBatch();
        return m;
    }
    static float Now() { return static_cast<float>(engine::Time::time()); }
};

TEST_F(EffectManagerTest, ClassWideMaximaOnlyGrowUntilReset) {
    // The lambda is wrapped because M has to be deduced from the argument, and a bare lambda gives
    // the compiler nothing to deduce it from. Calls that name M, such as Make<ProbeEffectManager>,
    // can pass the lambda directly.
    EffectManager* a = Make("A", std::function<void(EffectManager&)>([](EffectManager& m) {
                                m.startEffects = {Base(Effect::SLIDE, 1.f)};
                                m.idleEffects = {SlideIdle(2.f)};
                                m.endEffects = {Base(Effect::FADE, 0.5f)};
                            }));
    EffectManager* b = Make("B", std::function<void(EffectManager&)>([](EffectManager& m) {
                                // Lasts 1 s plus both delay parts, 1.5 and 0.5, so 3 s. The random
                                // part counts in full because the wait must cover its longest
                                // draw. B's maximum is then 3 and not 3.25: the longest effect
                                // counts, not the sum of the list.
                                EffectPropertiesBase delayed = Base(Effect::RESIZE, 1.f);
                                delayed.waitTime = true;
                                delayed.fixedWaitTime = 1.5f;
                                delayed.randomWaitTime = 0.5f;
                                m.startEffects = {delayed, Base(Effect::NONE, 0.25f)};
                                m.effectOnReload = true;
                                m.endEffects = {Base(Effect::FADE, 0.75f)};
                            }));
    EXPECT_FLOAT_EQ(a->maxStartDuration, 1.f);
    EXPECT_FLOAT_EQ(b->maxStartDuration, 3.f);
    EXPECT_FLOAT_EQ(EffectManager::maxStartEffectDuration(), 3.f);
    EXPECT_FLOAT_EQ(EffectManager::maxIdleEffectDuration(), 2.f);
    EXPECT_FLOAT_EQ(EffectManager::maxEndEffectDuration(), 0.75f);
    // Comes from B alone, the only one of the two with effectOnReload set. A's 0.5 s fade counts
    // for the end but not for the reload.
    EXPECT_FLOAT_EQ(EffectManager::maxReloadDuration(), 0.75f);

    // A shorter effect set up later lowers nothing.
    Make("C", std::function<void(EffectManager&)>([](EffectManager& m) {
             // Both values are under the maxima reached so far, 2 against 3 and 0.1 against 0.75,
             // so folding them in must change neither.
             m.startEffects = {Base(Effect::SLIDE, 2.f)};
             m.endEffects = {Base(Effect::FADE, 0.1f)};
         }));
    EXPECT_FLOAT_EQ(EffectManager::maxStartEffectDuration(), 3.f);
    EXPECT_FLOAT_EQ(EffectManager::maxEndEffectDuration(), 0.75f);

    EffectManager::ResetDurations();
    EXPECT_EQ(EffectManager::maxStartEffectDuration(), 0.f);
    EXPECT_EQ(EffectManager::maxIdleEffectDuration(), 0.f);
    EXPECT_EQ(EffectManager::maxEndEffectDuration(), 0.f);
    EXPECT_EQ(EffectManager::maxReloadDuration(), 0.f);
    // Setting a manager up again folds it in again.
    a->SetupMaxDurations();
    // Only A has been folded in since the reset. B still exists with its 3 s, but adds nothing
    // until it is set up again.
    EXPECT_FLOAT_EQ(EffectManager::maxStartEffectDuration(), 1.f);
    EXPECT_FLOAT_EQ(a->maxStartDuration, 1.f);
}

// Only managers that end with the level (effectOnLoad or playEndEffect)
// count for the end wait, and those of them that also reload for the reload
// wait; a reload-only manager adds to neither.
TEST_F(EffectManagerTest, EndEffectsCountForTheEndAndTheReloadOfTheManagersThatPlayThem) {
    // The last two fields are the class-wide end and reload durations expected once a manager with
    // these flags has been set up.
    struct Case {
        const char* name;
        bool onReload, onLoad, playEnd;
        float end, reload;
    };
    const Case cases[] = {
        {"no flag", false, false, false, 0.f, 0.f},
        {"effectOnLoad", false, true, false, 2.f, 0.f},
        {"playEndEffect", false, false, true, 2.f, 0.f},
        {"effectOnReload alone", true, false, false, 0.f, 0.f},
        {"effectOnReload and effectOnLoad", true, true, false, 2.f, 2.f},
        {"effectOnReload and playEndEffect", true, false, true, 2.f, 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The maxima only grow, so without a reset the 2 s of the playEndEffect case would still
        // stand when the next case expects 0. The managers of earlier rounds stay in the world but
        // are not folded in again.
        EffectManager::ResetDurations();
        // Capturing c by reference holds because Make runs the function before it returns.
        Make("M", std::function<void(EffectManager&)>([&c](EffectManager& m) {
                 m.effectOnReload = c.onReload;
                 m.effectOnLoad = c.onLoad;
                 m.playEndEffect = c.playEnd;
                 // 1 s of slide after a fixed wait of 1 s makes 2 s. That beats the 0.5 s fade, so
                 // 2 is the value wherever these end effects count.
                 EffectPropertiesBase late = Base(Effect::SLIDE, 1.f);
                 late.waitTime = true;
                 late.fixedWaitTime = 1.f;
                 m.endEffects = {Base(Effect::FADE, 0.5f), late};
             }));
        EXPECT_FLOAT_EQ(EffectManager::maxEndEffectDuration(), c.end);
        EXPECT_FLOAT_EQ(EffectManager::maxReloadDuration(), c.reload);
        EXPECT_EQ(EffectManager::maxStartEffectDuration(), 0.f);
    }
}

TEST_F(EffectManagerTest, IdleLoopsBeginAfterThisManagersOwnLongestStartEffect) {
    // A: 1 s of start effects; B: 3 s. Both play at the scene's start.
    EffectManager* a = Make("A", std::function<void(EffectManager&)>([](EffectManager& m) {
                                // Linear from x = -2 to x = 2 in 1 s, so the position tells how
                                // much time the tween has had: the first frame moves it 4/64, to
                                // -1.9375.
                                EffectPropertiesBase slide = Base(Effect::SLIDE, 1.f);
                                slide.startPosition = {-2.f, 0.f};
                                slide.endPosition = {2.f, 0.f};
                                m.startEffects = {slide};
                                EffectPropertiesIdle idle = SlideIdle();
                                idle.positionProperties.startPosition = {2.f, 0.f};
                                m.idleEffects = {idle};
                            }));
    EffectManager* b = Make("B", std::function<void(EffectManager&)>([](EffectManager& m) {
                                m.startEffects = {Base(Effect::FADE, 3.f)};
                                m.idleEffects = {SlideIdle()};
                            }));
    // The class-wide maximum is B's 3 s. A must not wait for it: its loop follows its own
    // maxStartDuration of 1 s, as the checks below show.
    EXPECT_FLOAT_EQ(EffectManager::maxStartEffectDuration(), 3.f) << "what the level waits for";
    Frame();  // Start: the start slide begins from its start value
    EXPECT_NEAR(a->transform().position().x, -2.f + 4.f / 64.f, 1e-4f);
    // With the frame above, this makes 64 frames of 1/64 s. Start ran in the first of them, so a
    // full second after it is reached only in the 65th, the single Frame below.
    Run(1.0 - effecttest::kFrame);
    EXPECT_TRUE(a->idleSequences.empty());
    Frame();  // 1 s after the start
    ASSERT_EQ(a->idleSequences.size(), 1u);
    EXPECT_TRUE(a->idleSequences[0].IsPlaying());
    EXPECT_TRUE(b->idleSequences.empty());
    // B's 3 s are 192 frames after the first, so frame 193. 65 have run, and these 128 land
    // exactly on it.
    Run(2.0);
    EXPECT_EQ(b->idleSequences.size(), 1u);
}

TEST_F(EffectManagerTest, StartIdleOnStartStartsTheLoopsWithTheStartEffects) {
    EffectManager* m = Make("M", std::function<void(EffectManager&)>([](EffectManager& m) {
                                m.startIdleOnStart = true;
                                m.startEffects = {Base(Effect::RESIZE, 2.f)};
                                m.idleEffects = {SlideIdle()};
                            }));
    // The loops are started by Start, which runs in the first frame, and not as the manager wakes.
    // After that frame the loop already plays, though the 2 s resize has barely begun.
    EXPECT_TRUE(m->idleSequences.empty());
    Frame();
    ASSERT_EQ(m->idleSequences.size(), 1u);
    EXPECT_TRUE(m->idleSequences[0].IsPlaying());
}

// An idle loop still waiting out its delay is paused, and a paused loop is
// never advanced, so nothing in the tween pool notices that its object went
// with the scene: the manager kills the loops it owns when it is destroyed,
// waiting or playing, and none is left running into the next scene.
TEST_F(EffectManagerTest, ADestroyedManagerTakesItsIdleLoopsWithIt) {
    EffectManager* m = Make("M", std::function<void(EffectManager&)>([](EffectManager& m) {
                                m.startIdleOnStart = true;
                                EffectPropertiesIdle waiting = SlideIdle();
                                waiting.waitTime = true;
                                waiting.fixedWaitTime = 5.f;
                                m.idleEffects = {waiting, SlideIdle()};
                            }));
    Frame();
    ASSERT_EQ(m->idleSequences.size(), 2u);
    // Copies the handles while the manager is alive. Its own list goes with it, and m must not be
    // read after the Destroy below.
    const std::vector<engine::Sequence> loops = m->idleSequences;
    EXPECT_FALSE(loops[0].IsPlaying()) << "still waiting out its delay";
    EXPECT_TRUE(loops[1].IsPlaying());
    engine::World::Get().Destroy(&m->gameObject());
    Frame();
    for (const engine::Sequence& loop : loops) EXPECT_FALSE(loop.IsActive());
    // Runs past the 5 s delay, so a waiting loop that had outlived its manager would have begun by
    // now and would show in the count.
    Run(10.0);
    EXPECT_EQ(engine::Tweens::Count(), 0u);
}

// Start values are set at once, before the recipe's tween; a NONE effect and
// one whose start has no recipe-given value play nothing.
TEST_F(EffectManagerTest, StartEffectSetsEachStartValueAtOnceAndSkipsNone) {
    EffectManager* m = Make("M", std::function<void(EffectManager&)>([](EffectManager& m) {
                                m.effectOnLoad = false;  // played by hand below
                                EffectPropertiesBase slide = Base(Effect::SLIDE, 1.f);
                                slide.startPosition = {3.f, 4.f};
                                EffectPropertiesBase resize = Base(Effect::RESIZE, 1.f);
                                resize.startScale = {0.f, 0.5f};
                                EffectPropertiesBase rotate = Base(Effect::ROTATE, 1.f);
                                rotate.startRotation = {0.f, 0.f, 30.f};
                                EffectPropertiesBase fade = Base(Effect::FADE, 1.f);
                                fade.startOpacity = 0.f;
                                // Last in the list and given a start position of its own, so if
                                // NONE were played it would overwrite the slide's (3, 4) and the
                                // position check would fail.
                                EffectPropertiesBase none = Base(Effect::NONE, 1.f);
                                none.startPosition = {-50.f, -50.f};
                                m.startEffects = {slide, resize, rotate, fade, none};
                            }));
    // A z other than 0, to show that the slide's start value replaces the whole position: (3, 4)
    // arrives as (3, 4, 0), and the 5 is gone.
    m->transform().SetPosition({0.f, 0.f, 5.f});
    // The routine runs up to its first wait inside this call, so the start values can be checked
    // without a frame in between.
    m->StartRoutine(m->StartEffect());
    ExpectVec3Near(m->transform().position(), {3.f, 4.f, 0.f});
    ExpectVec3Near(m->transform().localScale(), {0.f, 0.5f, 1.f});
    EXPECT_NEAR(m->transform().eulerAngles().z, 30.f, 1e-3f);
    EXPECT_FLOAT_EQ(Alpha(&m->gameObject()), 0.f);
    EXPECT_FALSE(engine::Log::Contains("Error"));
}

// An end effect kills the idle loops once its whole duration has passed,
// both delay parts counted even when it has no delay.
TEST_F(EffectManagerTest, EndEffectKillsTheIdleLoopsAfterItsFullDuration) {
    ProbeEffectManager* m = Make<ProbeEffectManager>("M", [](ProbeEffectManager& m) {
        m.startIdleOnStart = true;
        m.idleEffects = {SlideIdle()};
        EffectPropertiesBase fade = Base(Effect::FADE, 1.f);
        fade.endOpacity = 0.f;
        // The two reckonings part here. The class-wide end duration leaves the delay out because
        // waitTime is false, giving 1 s, while the wait before the loops are killed adds
        // fixedWaitTime regardless, giving 3 s.
        fade.fixedWaitTime = 2.f;  // waitTime false: the fade starts at once
        m.endEffects = {fade};
    });
    EXPECT_FLOAT_EQ(EffectManager::maxEndEffectDuration(), 1.f);
    Frame();
    ASSERT_EQ(m->idleSequences.size(), 1u);
    // Kept as a copy because the kill empties idleSequences, and the handle is needed afterwards
    // to ask whether the loop is still active.
    const engine::Sequence first = m->idleSequences[0];
    m->EndEffect();
    Run(1.0);
    EXPECT_FLOAT_EQ(Alpha(&m->gameObject()), 0.f) << "the end tween is over after 1 s";
    EXPECT_TRUE(first.IsPlaying());
    // A loop started after the end effect began is killed with the rest.
    m->IdleEffect();
    // The wait in progress does not work from a snapshot: it kills what is in the list when it
    // ends, so this loop goes too although it started 1 s into the wait.
    ASSERT_EQ(m->idleSequences.size(), 2u);
    const engine::Sequence second = m->idleSequences[1];
    // Stops one frame short of the 3 s, 1 s having run above, so the next Frame pins the kill to
    // the exact frame.
    Run(2.0 - effecttest::kFrame);
    EXPECT_TRUE(first.IsPlaying());
    Frame();  // 3 s after EndEffect
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(m->idleSequences.empty());
    // A killed loop is neither completed nor rewound. Half a second later the object must still be
    // where the last step put it.
    const glm::vec3 stoppedAt = m->transform().position();
    Run(0.5);
    EXPECT_EQ(m->transform().position(), stoppedAt) << "left where the loop stood";

    // With no loop when it begins, the routine ends at once: loops started
    // later survive its would-be wait.
    engine::RoutineHandle h = m->StartRoutine(m->KillTweens(0.5f));
    EXPECT_FALSE(h.IsRunning());
    m->IdleEffect();
    // Longer than the 0.5 s KillTweens was given, so a routine still waiting would have killed the
    // new loop by now.
    Run(1.0);
    ASSERT_EQ(m->idleSequences.size(), 1u);
    EXPECT_TRUE(m->idleSequences[0].IsPlaying());
}

TEST_F(EffectManagerTest, OnlyManagersOfTheLoadOrReloadGiveTheirLoopsIds) {
    // Builds the set-up for one pair of flags. The flags are captured by value because the
    // returned function outlives the parameters of this call.
    auto author = [](bool onReload, bool onLoad) {
        return std::function<void(EffectManager&)>([onReload, onLoad](EffectManager& m) {
            m.effectOnReload = onReload;
            m.effectOnLoad = onLoad;
            // Set for all three, so that the manager with neither load flag also plays its start
            // and gets loops. The ids are then the only difference between them.
            m.playStartEffect = true;
            m.startIdleOnStart = true;
            EffectPropertiesIdle fade = Idle(Effect::FADE, 1.f);
            fade.opacityProperties.targetOpacities.push_back({0.f, Ease::Linear});
            EffectPropertiesIdle spin = Idle(Effect::ROTATE, 1.f);
            EffectPropertiesIdle resize = Idle(Effect::RESIZE, 1.f);
            resize.resizeProperties.targetScales.push_back({2.f, 2.f});
            m.idleEffects = {SlideIdle(), fade, spin, resize};
        });
    };
    EffectManager* load = Make("Load", author(false, true));
    EffectManager* reload = Make("Reload", author(true, false));
    EffectManager* neither = Make("Neither", author(false, false));
    Frame();
    const std::vector<std::string> ids = {"Ztween_Slide", "Ztween_Fade", "Ztween_Resize", "Ztween_Resize"};
    for (EffectManager* m : {load, reload}) {
        ASSERT_EQ(m->idleSequences.size(), 4u);
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(m->idleSequences[i].Id(), ids[i]) << m->name();
    }
    // These loops run like the others but have an empty id, so a kill by name cannot reach them.
    ASSERT_EQ(neither->idleSequences.size(), 4u);
    for (const engine::Sequence& s : neither->idleSequences) EXPECT_EQ(s.Id(), "");

    // What the level's end does after its wait: only the identified loops stop.
    for (std::string_view id :
         {PrefsNames::tweenSlide, PrefsNames::tweenRotate, PrefsNames::tweenResize, PrefsNames::tweenFade})
        engine::Tweens::Kill(id);
    for (EffectManager* m : {load, reload})
        for (const engine::Sequence& s : m->idleSequences) EXPECT_FALSE(s.IsActive());
    // Still playing after all four kills, which shows that a kill by id stays within that id.
    for (const engine::Sequence& s : neither->idleSequences) EXPECT_TRUE(s.IsPlaying());
}

TEST_F(EffectManagerTest, MissingRenderersAndTargetsAreReportedAndSkipped) {
    using engine::Log;
    // No renderer on the object: every fade is refused with the error.
    EffectManager* bare = Make("Bare", std::function<void(EffectManager&)>([](EffectManager& m) {
                                   // Keeps the manager from playing its start by itself, so the
                                   // only fades tried are the two asked for by hand below.
                                   m.effectOnLoad = false;
                                   m.idleEffects = {Idle(Effect::FADE, 1.f)};
                                   m.endEffects = {Base(Effect::FADE, 1.f)};
                               }),
                               false);
    EXPECT_TRUE(bare->rends.empty());
    bare->EndEffect();
    bare->IdleEffect();
    // One error from EndEffect and one from IdleEffect. A refused fade is also never entered in
    // idleSequences.
    EXPECT_EQ(Log::Count("Error trying to fade as object did not have a sprite renderer."), 2u);
    EXPECT_TRUE(bare->idleSequences.empty());
    Log::ClearBuffer();

    struct Case {
        const char* name;
        // The effect under test. The expected number of sequences is for this effect alone,
        // without the slide that each case adds beside it.
        EffectPropertiesIdle idle;
        const char* warning;  // nullptr: none
        std::size_t sequences;
    };
    EffectPropertiesIdle rockNoTargets = Idle(Effect::ROTATE, 1.f);
    // Decides whether an idle rotation needs targets: going back and forth has to have somewhere
    // to turn, while the plain spin in the table starts with none.
    rockNoTargets.backAndForth = true;
    const Case cases[] = {
        {"resize", Idle(Effect::RESIZE, 1.f),
         "Warning: Resize Idle Effect not played as there were no target positions.", 0},
        {"back and forth", rockNoTargets, "Warning: Rotate Idle Effect not played as there were no target positions.",
         0},
        {"spin", Idle(Effect::ROTATE, 1.f), nullptr, 1},
        {"slide", Idle(Effect::SLIDE, 1.f), nullptr, 1},
        {"none", Idle(Effect::NONE, 1.f), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Making the previous case's manager and loops may have logged, and both checks at the end
        // need a buffer that holds this case only.
        Log::ClearBuffer();
        EffectManager* m = Make("M", std::function<void(EffectManager&)>([&c](EffectManager& m) {
                                    m.effectOnLoad = false;
                                    m.idleEffects = {c.idle, SlideIdle()};  // the others still start
                                }));
        m->IdleEffect();
        // The extra one is the SlideIdle placed after the tested effect. It must start even when
        // the effect before it is refused, so resize gives 0 + 1 and spin 1 + 1.
        EXPECT_EQ(m->idleSequences.size(), c.sequences + 1);
        if (c.warning)
            EXPECT_EQ(Log::Count(c.warning), 1u);
        else
            EXPECT_TRUE(Log::Buffer().empty());
    }
}

TEST_F(EffectManagerTest, FadeIdleGivesEveryRendererItsOwnLoopOrStopsAtTheFirstWithoutTargets) {
    engine::World& world = engine::World::Get();
    // Makes a parent and a child with a renderer each, under one manager, and starts the idle fade
    // by hand. The child is returned as well because its alpha shows how far the fade went through
    // the list.
    auto make = [&](bool withTargets) {
        world.BeginBatch();
        engine::GameObject* go = MakeObject("Two");
        engine::GameObject* child = MakeObject("Inside");
        child->transform().SetParent(&go->transform());
        auto* m = go->AddComponent<EffectManager>();
        m->effectOnLoad = false;
        // The order counts: the parent comes first, so without targets it is the parent that takes
        // the start opacity and the child that is never reached.
        m->rends = {go->GetComponent<engine::RendererComponent>(), child->GetComponent<engine::RendererComponent>()};
        EffectPropertiesIdle fade = Idle(Effect::FADE, 1.f);
        fade.opacityProperties.startOpacity = 0.4f;
        if (withTargets) fade.opacityProperties.targetOpacities.push_back({1.f, Ease::Linear});
        m->idleEffects = {fade};
        world.EndBatch();
        m->IdleEffect();
        return std::pair{m, child};
    };
    auto [both, bothChild] = make(true);
    // One effect but two loops, one for each renderer in the list.
    ASSERT_EQ(both->idleSequences.size(), 2u);
    EXPECT_FLOAT_EQ(Alpha(&both->gameObject()), 0.4f);
    EXPECT_FLOAT_EQ(Alpha(bothChild), 0.4f);

    engine::Log::ClearBuffer();
    auto [first, firstChild] = make(false);
    EXPECT_TRUE(first->idleSequences.empty());
    // The start opacity is written before the targets are looked at, so the first renderer is left
    // at 0.4 although no loop follows.
    EXPECT_FLOAT_EQ(Alpha(&first->gameObject()), 0.4f);
    EXPECT_FLOAT_EQ(Alpha(firstChild), 1.f) << "the renderers after the first are left alone";
    EXPECT_EQ(engine::Log::Count("Warning: Fade Idle Effect not played as there were no target positions."), 1u);
}

TEST_F(EffectManagerTest, StartEffectAgainAddsNewLoopsBesideTheOldOnes) {
    EffectManager* m = Make("Ball", std::function<void(EffectManager&)>([](EffectManager& m) {
                                m.startIdleOnStart = true;
                                m.idleEffects = {SlideIdle()};
                            }));
    Frame();
    m->StartRoutine(m->StartEffect());
    // One loop from Start in the frame above and one from the call by hand. Starting again does
    // not replace what is running, so repeated calls pile up loops.
    ASSERT_EQ(m->idleSequences.size(), 2u);
    EXPECT_TRUE(m->idleSequences[0].IsPlaying());
    EXPECT_TRUE(m->idleSequences[1].IsPlaying());
    // Loops killed by id elsewhere are dropped when the next ones are added.
    engine::Tweens::Kill(PrefsNames::tweenSlide);
    m->StartRoutine(m->StartEffect());
    // Both old handles were dead after the kill and were dropped as the new loop was added: 2 - 2
    // + 1 = 1.
    EXPECT_EQ(m->idleSequences.size(), 1u);
}

// ---- the wall's manager ----

TEST_F(EffectManagerTest, WallManagerForcesItsFlagsAndEndsItsEffectsWhereTheLevelPutTheWall) {
    // Authored against the grain: the wall manager overrides both flags.
    EffectManagerLevel* authored = Make<EffectManagerLevel>("Authored", [](EffectManagerLevel& m) {
        m.effectOnReload = true;
        m.effectOnLoad = false;
        m.endEffects = {Base(Effect::FADE, 4.f)};
    });
    EXPECT_FALSE(authored->effectOnReload);
    EXPECT_TRUE(authored->effectOnLoad);
    EXPECT_FLOAT_EQ(EffectManager::maxEndEffectDuration(), 4.f);
    EXPECT_EQ(EffectManager::maxReloadDuration(), 0.f) << "walls never replay at a reload";
    // The 4 s just counted would otherwise hide the 2 s expected from the wall built below.
    EffectManager::ResetDurations();

    // Built the way the level builds a wall: placed, the manager added (it
    // wakes at once with empty lists), copies of the settings appended, the
    // durations folded in again.
    engine::GameObject* wall = MakeObject("Wall");
    wall->transform().SetPosition({-2.5f, 0.f, 0.f});
    wall->transform().SetLocalScale({10.f, 0.1f, 1.f});
    auto* m = wall->AddComponent<EffectManagerLevel>();
    // The flags are already forced when AddComponent returns, before any settings are filled in,
    // so the durations folded in later are reckoned with the right ones.
    EXPECT_TRUE(m->effectOnLoad);
    EXPECT_FALSE(m->effectOnReload);
    ASSERT_EQ(m->rends.size(), 1u);

    EffectPropertiesBase slide = Base(Effect::SLIDE, 0.5f);
    slide.easeMode = Ease::OutBounce;
    slide.startPosition = {-8.f, 0.f};
    // Far from where the wall stands, so the test fails if this value survives: the wall has to
    // end its slide at its own place, (-2.5, 0).
    slide.endPosition = {99.f, 99.f};
    EffectPropertiesBase grow = Base(Effect::RESIZE, 0.5f);
    grow.startScale = {0.f, 0.f};
    EffectPropertiesBase fade = Base(Effect::FADE, 0.5f);
    fade.startOpacity = 0.f;
    fade.endOpacity = 0.7f;
    EffectPropertiesIdle breathe = Idle(Effect::RESIZE, 1.f);
    breathe.resizeProperties.targetScales.push_back({11.f, 0.2f});
    EffectPropertiesBase leave = Base(Effect::SLIDE, 2.f);
    leave.endPosition = {-8.f, 0.f};
    for (const EffectPropertiesBase& p : {slide, grow, fade})
        m->startEffects.push_back(EffectPropertiesBase::CopyOf(p));
    m->idleEffects.push_back(EffectPropertiesIdle::CopyOf(breathe));
    m->endEffects.push_back(EffectPropertiesBase::CopyOf(leave));
    // Needed because the manager woke with empty lists and had counted nothing. Now the starts
    // give 0.5 s and the leaving slide 2 s.
    m->SetupMaxDurations();
    EXPECT_FLOAT_EQ(EffectManager::maxStartEffectDuration(), 0.5f);
    EXPECT_FLOAT_EQ(EffectManager::maxEndEffectDuration(), 2.f);
    // The slide was set to OutBounce, yet the copy reads InOutQuad: CopyOf does not carry the ease
    // over.
    EXPECT_EQ(m->startEffects[0].easeMode, Ease::InOutQuad);

    Frame();  // Start: the wall's place is written in, then the start effects play
    EXPECT_EQ(m->startEffects[0].endPosition, glm::vec2(-2.5f, 0.f));
    EXPECT_EQ(m->startEffects[1].endScale, glm::vec2(10.f, 0.1f));
    // This idle effect is a RESIZE and still gets a start position, just as the end SLIDE below
    // gets a start scale. Place and scale are written in whatever the kind of effect.
    EXPECT_EQ(m->idleEffects[0].positionProperties.startPosition, glm::vec2(-2.5f, 0.f));
    EXPECT_EQ(m->idleEffects[0].resizeProperties.startScale, glm::vec2(10.f, 0.1f));
    EXPECT_EQ(m->endEffects[0].startPosition, glm::vec2(-2.5f, 0.f));
    EXPECT_EQ(m->endEffects[0].startScale, glm::vec2(10.f, 0.1f));
    EXPECT_EQ(m->endEffects[0].endPosition, glm::vec2(-8.f, 0.f)) << "the end slide still leaves";
    EXPECT_FLOAT_EQ(m->startEffects[2].startOpacity, 0.f) << "opacities stay as the settings give them";
    EXPECT_FLOAT_EQ(m->startEffects[2].endOpacity, 0.7f);

    Run(0.5 - effecttest::kFrame);  // the start tweens, begun in frame 1, are over
    // The slide came from (-8, 0) and the resize from zero, and both end exactly on the place and
    // scale the wall was given before the manager was added.
    ExpectVec3Near(wall->transform().position(), {-2.5f, 0.f, 0.f});
    ExpectVec3Near(wall->transform().localScale(), {10.f, 0.1f, 1.f});
    EXPECT_NEAR(Alpha(wall), 0.7f, 1e-4f);
    // Frame 1 and the run above make 32 frames, or 0.5 s. The loops are due 0.5 s after Start,
    // which is one frame later, so the list is still empty here and filled after the next Frame.
    EXPECT_TRUE(m->idleSequences.empty());
    Frame();
    ASSERT_EQ(m->idleSequences.size(), 1u);
    // The loop has its id because the manager forces effectOnLoad on. That is what lets a kill by
    // id at the end of the level reach the walls.
    EXPECT_EQ(m->idleSequences[0].Id(), "Ztween_Resize");
}

// ---- the game controller's flags ----

class EffectManagerWithGame : public EffectManagerTest {
protected:
    void SetUp() override {
        EffectManagerTest::SetUp();
        // Put in before the controller is made, so that any sound it asks for while waking goes to
        // the null backend.
        engine::Audio::Use(std::make_unique<engine::NullAudio>());
        engine::World& world = engine::World::Get();
        world.BeginBatch();
        game = world.CreateGameObject("Game")->AddComponent<GameController>();
        // Has to be set inside the batch, before the controller's Awake runs at EndBatch.
        game->debugMode = true;  // keeps the log on
        world.EndBatch();
        // Drops whatever the controller logged while waking, so a test starts with an empty
        // buffer.
        engine::Log::ClearBuffer();
    }
    // Not owned here: the object belongs to the world, and the tests only set its flags.
    GameController* game = nullptr;
    // A member rather than a line in SetUp: members are built before SetUp runs, so the folder is
    // there when the controller wakes, and it goes only after TearDown.
    enginetest::TempDataFolder data_{"zarnel-fx"};
};

TEST_F(EffectManagerWithGame, FirstLoadPlaysEveryManagersStartAndLeavingCountsEveryEndEffect) {
    auto author = [](bool onLoad, bool playStart) {
        return std::function<void(EffectManager&)>([onLoad, playStart](EffectManager& m) {
            m.effectOnLoad = onLoad;
            m.playStartEffect = playStart;
            EffectPropertiesBase slide = Base(Effect::SLIDE, 1.f);
            // Serves as the marker: an object moved to x = 5 shows that its start effect was
            // played.
            slide.startPosition = {5.f, 5.f};
            m.startEffects = {slide};
            m.endEffects = {Base(Effect::FADE, 1.5f)};
        });
    };
    struct Case {
        const char* name;
        bool firstLoad, onLoad, playStart, plays;
    };
    // The first two cases have the same manager flags and differ only in firstLoad, so it alone
    // makes an unflagged manager play. The other two show that either flag is enough without it.
    const Case cases[] = {
        {"no flag, entered from the menu", true, false, false, true},
        {"no flag, from the previous level", false, false, false, false},
        {"playStartEffect", false, false, true, true},
        {"effectOnLoad", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->firstLoad = c.firstLoad;
        EffectManager* m = Make("M", author(c.onLoad, c.playStart));
        Frame();
        // One frame of a 1 s slide covers 1/64 of the way, so a played start is still close to 5;
        // heading for 0 it would be at about 4.92. The limit of 4 leaves room for that step.
        EXPECT_EQ(m->transform().position().x > 4.f, c.plays);
    }

    // No flag counts its end effects only while the game returns to the menu.
    EffectManager::ResetDurations();
    // The maxima were reset just above because the effectOnLoad case had already counted its 1.5
    // s, which would hide the 0 expected here.
    Make("Quiet", author(false, false));
    EXPECT_EQ(EffectManager::maxEndEffectDuration(), 0.f);
    // Set before the next manager is made, because end effects are counted as a manager wakes.
    // Quiet, already awake, is not counted again.
    game->leavingLevel = true;
    Make("Leaving", author(false, false));
    EXPECT_FLOAT_EQ(EffectManager::maxEndEffectDuration(), 1.5f);
    // Leaving counts the end effects for the end wait only; the reload wait still needs
    // effectOnReload.
    EXPECT_EQ(EffectManager::maxReloadDuration(), 0.f);
}

}  // namespace

// The menu's animator driver: each screen operation against the triggers it
// fires and the flags it leaves, the finger speed-up, and the first opening
// of the run against every later one; and the shipped menu graph defines
// exactly the triggers the driver fires.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/LoadContext.h"
#include "game/ui/MenuAnimatorController.h"
#include "tests/game/ui/MenuTestSupport.h"

using Tolvane::UI::MenuAnimatorController;
using namespace menutest;

namespace {

struct Flags {
    bool menu = false, packs = false, levels = false, credits = false;
    friend bool operator==(const Flags&, const Flags&) = default;
};
std::ostream& operator<<(std::ostream& os, const Flags& f) {
    return os << "{menu " << f.menu << ", packs " << f.packs << ", levels " << f.levels << ", credits " << f.credits
              << "}";
}

class MenuAnimatorTest : public MenuFixture {
protected:
    // A driver on an animator whose graph has the menu's triggers and its
    // two openings, and animates nothing; not started, so no trigger is
    // consumed unless a case runs frames.
    MenuAnimatorController* MakeDriver() {
        engine::GameObject* go = engine::World::Get().CreateGameObject("Menu");
        animator = go->AddComponent<engine::Animator>();
        nlohmann::json graph = {
            {"triggers", MenuAnimatorController::kTriggers},
            {"defaultState", "Hidden"},
            {"states", {{{"name", "Hidden"}}, {{"name", "OpenSpecial"}}, {{"name", "Open"}}}},
            {"transitions",
             {{{"to", "OpenSpecial"}, {"trigger", "openMenuSpecial"}}, {{"to", "Open"}, {"trigger", "openMenu"}}}}};
        auto controller = std::make_shared<engine::AnimatorController>();
        engine::LoadContext ctx;
        engine::ReadAnimatorController(*controller, graph, ctx);
        animator->controller = controller;
        auto* d = go->AddComponent<MenuAnimatorController>();
        d->anim = engine::Ref<engine::Animator>(animator);
        return d;
    }
    // The triggers set now, and then cleared.
    std::set<std::string> TakeTriggers() {
        std::set<std::string> set;
        for (std::string_view t : MenuAnimatorController::kTriggers)
            if (animator->IsTriggerSet(t)) {
                set.emplace(t);
                animator->ResetTrigger(std::string(t));
            }
        return set;
    }
    static Flags FlagsOf(const MenuAnimatorController& d) { return {d.menuOn, d.packsOn, d.levelsOn, d.creditsOn}; }
    static void SetFlags(MenuAnimatorController& d, const Flags& f) {
        d.menuOn = f.menu;
        d.packsOn = f.packs;
        d.levelsOn = f.levels;
        d.creditsOn = f.credits;
    }

    engine::Animator* animator = nullptr;
};

// The shipped graph defines exactly the triggers the driver fires.
TEST_F(MenuAnimatorTest, TheMenuGraphDefinesExactlyTheElevenTriggers) {
    engine::LoadContext ctx;
    const auto graph = engine::AssetCache::Load<engine::AnimatorController>("content/anim/MainMenu.json", ctx);
    const std::vector<std::string>& defined = graph->triggers;
    EXPECT_EQ(
        std::set<std::string>(defined.begin(), defined.end()),
        std::set<std::string>(MenuAnimatorController::kTriggers.begin(), MenuAnimatorController::kTriggers.end()));
    EXPECT_EQ(defined.size(), 11u);
}

// Each operation fires only when it changes something; closing the menu
// closes the lists and the credits first, each under its own condition.
TEST_F(MenuAnimatorTest, ScreenOperationsFireOnlyWhatChanges) {
    using Op = void (MenuAnimatorController::*)();
    struct Case {
        const char* name;
        std::vector<std::function<void(MenuAnimatorController&)>> ops;
        std::set<std::string> fired;
        Flags before;
        Flags after;
    };
    auto op = [](Op o) { return std::function<void(MenuAnimatorController&)>([o](auto& d) { (d.*o)(); }); };
    const Flags main{true, false, false, false}, packs{true, true, false, false}, levels{true, false, true, false},
        credits{true, false, false, true};
    const Case cases[] = {
        {"open packs", {op(&MenuAnimatorController::OpenPacks)}, {"openPacks"}, main, packs},
        {"open packs again", {op(&MenuAnimatorController::OpenPacks)}, {}, packs, packs},
        {"close packs", {op(&MenuAnimatorController::ClosePacks)}, {"closePacks"}, packs, main},
        {"close closed packs", {op(&MenuAnimatorController::ClosePacks)}, {}, main, main},
        {"levels from packs", {op(&MenuAnimatorController::OpenLevels)}, {"openLevels"}, packs, levels},
        {"levels without packs", {op(&MenuAnimatorController::OpenLevels)}, {}, main, main},
        {"levels again", {op(&MenuAnimatorController::OpenLevels)}, {}, levels, levels},
        {"close levels", {op(&MenuAnimatorController::CloseLevels)}, {"closeLevels"}, levels, packs},
        {"close levels then packs",
         {op(&MenuAnimatorController::CloseLevels), op(&MenuAnimatorController::ClosePacks)},
         {"closeLevels", "closePacks"},
         levels,
         main},
        {"close levels from packs", {op(&MenuAnimatorController::CloseLevels)}, {}, packs, packs},
        {"credits", {op(&MenuAnimatorController::OpenCredits)}, {"openCredits"}, main, credits},
        {"credits again", {op(&MenuAnimatorController::OpenCredits)}, {}, credits, credits},
        {"close credits", {op(&MenuAnimatorController::CloseCredits)}, {"closeCredits"}, credits, main},
        {"close menu from levels",
         {op(&MenuAnimatorController::CloseMenu)},
         {"closeLevels", "closeMenu"},
         levels,
         {false, true, false, false}},
        {"close menu from packs", {op(&MenuAnimatorController::CloseMenu)}, {"closePacks", "closeMenu"}, packs, {}},
        {"close menu from credits",
         {op(&MenuAnimatorController::CloseMenu)},
         {"closeCredits", "closeMenu"},
         credits,
         {}},
        {"close a closed menu", {op(&MenuAnimatorController::CloseMenu)}, {}, {}, {}},
        {"open an open menu", {op(&MenuAnimatorController::OpenMenu)}, {}, main, main},
        {"selected level", {op(&MenuAnimatorController::openSelectedLevel)}, {"openSelectedLevel"}, levels, levels},
        {"current level", {op(&MenuAnimatorController::openCurrentLevel)}, {"openCurrentLevel"}, main, main},
    };
    MenuAnimatorController* d = MakeDriver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFlags(*d, c.before);
        for (const auto& o : c.ops) o(*d);
        EXPECT_EQ(TakeTriggers(), c.fired);
        EXPECT_EQ(FlagsOf(*d), c.after);
    }
    d->DisableSpeedUp();
    EXPECT_FALSE(d->canSpeedUp);
    d->EnableSpeedUp();
    EXPECT_TRUE(d->canSpeedUp);
    EXPECT_TRUE(TakeTriggers().empty()) << "the speed-up switches fire nothing";
}

// A finger resting on the screen plays the menu at the speed-up speed while
// allowed; lifting it, or the system cancelling it, plays it at speed 1.
TEST_F(MenuAnimatorTest, AHeldFingerSpeedsTheMenuUp) {
    struct Case {
        const char* touch;
        std::vector<engine::TouchPhase> events;  // one frame each; the last is the one looked at
        bool canSpeedUp;
        float speed;
    };
    constexpr float kBefore = 1.5f;  // neither 1 nor 2: "unchanged" shows
    using P = engine::TouchPhase;
    const Case cases[] = {
        {"no touch", {}, true, kBefore},
        {"no touch", {}, false, kBefore},
        {"began", {P::Began}, true, 2.f},
        {"began", {P::Began}, false, kBefore},
        {"held", {P::Began, P::Moved}, true, 2.f},
        {"ended", {P::Began, P::Ended}, true, 1.f},
        {"ended", {P::Began, P::Ended}, false, 1.f},
        {"cancelled", {P::Began, P::Canceled}, true, 1.f},
        {"cancelled", {P::Began, P::Canceled}, false, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.touch) + (c.canSpeedUp ? ", may speed up" : ", may not"));
        enginetest::StartCaseAfresh();
        engine::Input::CancelAll();
        Frame(2);  // no finger left from the case before
        MenuAnimatorController* d = MakeDriver();
        Frame();  // started: the menu opens
        d->canSpeedUp = c.canSpeedUp;
        animator->speed = kBefore;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            // Speed set back before the last frame, so only that frame counts.
            if (i + 1 == c.events.size()) animator->speed = kBefore;
            engine::Input::Inject(0, c.events[i], At({0, -800 + 10.f * i}));
            Frame();
        }
        if (c.events.empty()) Frame();
        EXPECT_FLOAT_EQ(animator->speed, c.speed);
    }
}

// The run's first menu plays its special opening; a menu loaded again (back
// from a level) plays the plain one. The driver opens the menu by itself.
TEST_F(MenuAnimatorTest, TheFirstOpeningOfTheRunIsTheSpecialOne) {
    MenuAnimatorController* first = MakeDriver();
    Frame();
    EXPECT_TRUE(first->menuOn);
    EXPECT_EQ(animator->currentStateName(), "OpenSpecial");

    engine::World::Get().Destroy(&first->gameObject());
    Frame();
    MakeDriver();
    Frame();
    EXPECT_EQ(animator->currentStateName(), "Open");
}

}  // namespace

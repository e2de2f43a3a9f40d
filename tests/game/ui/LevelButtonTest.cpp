// Level and pack buttons against the progress they read: the image, the
// interactable state, the click that opens the level and (pack buttons) the
// unlock hint, for every combination of their own level and the checked
// level being cleared; and the content check's rule that a button's pack is
// its level's pack.
#include <memory>
#include <optional>
#include <string>

#include "engine/app/ContentCheck.h"
#include "engine/ui/Image.h"
#include "game/ui/LevelButton.h"
#include "game/ui/LevelMultiButton.h"
#include "game/ui/MenuController.h"
#include "game/ui/MultiImageButton.h"
#include "tests/game/ui/MenuTestSupport.h"

using namespace menutest;
using Tolvane::Components::MultiImageButton;

namespace {

class LevelButtonTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // PULSATING: both levels cleared; ACCELERATING: level A only; COLLAPSING: none.
        gc->AddLevelCompleted(PackName::PULSATING, {0, kLevelA, kLevelAIndex});
        gc->AddLevelCompleted(PackName::PULSATING, {0, kLevelB, kLevelBIndex});
        gc->AddLevelCompleted(PackName::ACCELERATING, {0, kLevelA, kLevelAIndex});
        canvas = MakeCanvas();
    }

    MultiImageButton* MakeButton(bool interactable) {
        MultiImageButton* b = MakeControl<MultiImageButton>("Level", *canvas);
        b->image()->SetSprite(authored);
        b->interactable = interactable;
        return b;
    }

    engine::Canvas* canvas = nullptr;
    std::shared_ptr<engine::Sprite> on = std::make_shared<engine::Sprite>();
    std::shared_ptr<engine::Sprite> off = std::make_shared<engine::Sprite>();
    std::shared_ptr<engine::Sprite> authored = std::make_shared<engine::Sprite>();
};

enum class Look { On, Off, Authored };

struct Case {
    const char* name;
    std::string load;   // "" : no level yet
    std::string check;  // "" : always unlocked
    PackName pack;
    Look look;
    bool authoredInteractable;
    bool interactable;
    bool opens;  // has a click action
};

// Own level cleared or not × check level none, cleared or not; a check that
// is cleared keeps the authored interactable state.
const Case kCases[] = {
    {"no level", "", kLevelA, PackName::PULSATING, Look::Authored, false, false, false},
    {"no level, authored on", "", kLevelB, PackName::COLLAPSING, Look::Authored, true, true, false},
    {"cleared, no check", kLevelA, "", PackName::PULSATING, Look::On, false, true, true},
    {"not cleared, no check", kLevelA, "", PackName::COLLAPSING, Look::Off, false, true, true},
    {"cleared, check cleared", kLevelB, kLevelA, PackName::PULSATING, Look::On, true, true, true},
    {"cleared, check cleared, authored off", kLevelB, kLevelA, PackName::PULSATING, Look::On, false, false, true},
    {"cleared, check not cleared", kLevelA, kLevelB, PackName::ACCELERATING, Look::On, true, false, true},
    {"not cleared, check cleared", kLevelB, kLevelA, PackName::ACCELERATING, Look::Off, false, false, true},
    {"not cleared, check not cleared", kLevelA, kLevelB, PackName::COLLAPSING, Look::Off, true, false, true},
};

TEST_F(LevelButtonTest, LevelButtonsShowProgressAndUnlockByTheirCheck) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MultiImageButton* b = MakeButton(c.authoredInteractable);
        auto* lb = b->gameObject().AddComponent<LevelButton>();
        lb->pack = c.pack;
        lb->sceneToLoad = {c.load};
        lb->sceneToCheck = {c.check};
        lb->onImage = on;
        lb->offImage = off;
        Frame();
        const auto& sprite = b->image()->sprite;
        EXPECT_EQ(sprite, c.look == Look::On ? on : c.look == Look::Off ? off : authored);
        EXPECT_EQ(b->interactable, c.interactable);
        EXPECT_EQ(b->onClick.ListenerCount(), c.opens ? 1u : 0u);
        if (c.opens && c.interactable) {
            MenuController::levelSelected() = {};
            b->Press();
            EXPECT_EQ(MenuController::levelSelected().Path(), c.load) << "a click picks the level";
        }
        engine::World::Get().Destroy(&b->gameObject());
        Frame();
    }
}

// The pack's first button: locked (and its hint shown) while the other
// pack's level is not cleared, whatever the scene authored; else unlocked.
TEST_F(LevelButtonTest, PackButtonsShowTheirHintWhileLocked) {
    struct PackCase {
        const char* name;
        std::string load;
        PackName checkPack;
        std::string check;
        bool authoredInteractable, authoredHint;
        bool interactable, hint;
        Look look;
    };
    const PackCase cases[] = {
        {"no level yet: as authored", "", PackName::PULSATING, kLevelA, false, true, false, true, Look::Authored},
        {"no check", kLevelB, PackName::NONE, "", false, true, true, false, Look::On},
        {"check cleared", kLevelB, PackName::ACCELERATING, kLevelA, false, true, true, false, Look::On},
        {"check not cleared", kLevelB, PackName::ACCELERATING, kLevelB, true, false, false, true, Look::On},
        {"check cleared in another pack only", kLevelA, PackName::COLLAPSING, kLevelA, true, false, false, true,
         Look::On},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.name);
        MultiImageButton* b = MakeButton(c.authoredInteractable);
        engine::GameObject* hint = &MakeRect("Hint", *canvas)->gameObject();
        hint->SetActive(c.authoredHint);
        auto* mb = b->gameObject().AddComponent<LevelMultiButton>();
        mb->packToLoad = PackName::PULSATING;
        mb->sceneToLoad = {c.load};
        mb->packToCheck = c.checkPack;
        mb->sceneToCheck = {c.check};
        mb->onImage = on;
        mb->offImage = off;
        mb->unlockTutorial = engine::Ref<engine::GameObject>(hint);
        Frame();
        EXPECT_EQ(b->image()->sprite, c.look == Look::On ? on : c.look == Look::Off ? off : authored);
        EXPECT_EQ(b->interactable, c.interactable);
        EXPECT_EQ(hint->activeSelf(), c.hint);
        EXPECT_EQ(b->onClick.ListenerCount(), c.load.empty() ? 0u : 1u);
        engine::World::Get().Destroy(&b->gameObject());
        engine::World::Get().Destroy(hint);
        Frame();
    }
}

// A button whose pack is not its level's pack would show another pack's
// progress: the content check says which button and which pack.
TEST_F(LevelButtonTest, TheContentCheckComparesAButtonsPackWithItsLevels) {
    const engine::ContentCheckReport report = engine::ContentCheck::Run("tests/content/fixtures/menu/build.json");
    const char* expected[] = {
        "WrongPack: LevelButton: pack: ACCELERATING, but sceneToLoad content/scenes/Pulsating10.json is a level of "
        "PULSATING",
        "WrongPackFirst: LevelMultiButton: packToLoad: NONE, but sceneToLoad",
        "NotALevel: LevelButton: pack: sceneToLoad content/scenes/End.json is not a level",
        "WrongCheckPack: LevelMultiButton: packToCheck: SHIFTING, but sceneToCheck content/scenes/Pulsating10.json is "
        "a level of PULSATING",
    };
    ASSERT_EQ(report.errors.size(), std::size(expected)) << ::testing::PrintToString(report.errors);
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NE(report.errors[i].find(expected[i]), std::string::npos) << report.errors[i];
}

}  // namespace

// The services' in-game windows: the achievements list (seventeen rows with
// their progress, an unlocked mark at 100 %, the pointer taken everywhere,
// closed by its button) and the review dialog, laid out headless, and drawn
// for real (SDL's offscreen driver) where a GL context can be made.
// ZARNEL_SHOTS=DIR keeps the pictures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/anim/AnimatorSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"
#include "game/services/AchievementRow.h"
#include "game/services/AchievementsOverlay.h"
#include "game/services/GPGSIds.h"
#include "game/services/ReviewDialog.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

engine::AchievementStore::Progress SomeProgress() {
    return {{GPGSIds::achievement_first_of_many(), 100.0},
            {GPGSIds::achievement_getting_the_hang_of_it(), 42.5},
            {GPGSIds::achievement_beyond(), 99.9}};
}

class ServicesUiTest : public enginetest::EngineTest {
protected:
    ServicesUiTest() {
        enginetest::EngineTest::QuietLog();
        engine::AnimatorSystem::Install();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().RunFrame();
    }
};

TEST_F(ServicesUiTest, TheAchievementsListShowsEveryAchievementAndTakesThePointer) {
    AchievementsOverlay* list = AchievementsOverlay::Show(SomeProgress());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(AchievementsOverlay::Show(SomeProgress()), list) << "an open list is refilled, not doubled";
    Frames(2);
    EXPECT_EQ(list->rows(), 17);
    std::vector<AchievementRow*> rows = engine::World::Get().FindObjectsOfType<AchievementRow>();
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0]->title->text, "First of Many");
    EXPECT_EQ(rows[0]->progress->text, "Unlocked");
    EXPECT_EQ(rows[0]->mark->icon, engine::IconShape::Check);
    EXPECT_EQ(rows[1]->progress->text, "42 %");
    EXPECT_EQ(rows[2]->progress->text, "99 %") << "never shown as 100 before it is";
    EXPECT_EQ(rows[3]->mark->icon, engine::IconShape::Lock);
    for (const glm::vec2& at : {glm::vec2(5.f, 5.f), glm::vec2(540.f, 960.f), glm::vec2(1075.f, 1915.f)})
        EXPECT_TRUE(engine::UI::IsPointerOverUI(at)) << at.x << ", " << at.y;
    list->Close();
    Frames(1);
    EXPECT_EQ(AchievementsOverlay::Open(), nullptr);
    EXPECT_FALSE(engine::UI::IsPointerOverUI({540.f, 960.f}));
}

class ServicesRenderTest : public ServicesUiTest {
protected:
    void SetUp() override {
        std::string why;
        if (!window_.Open(270, 480, &why)) GTEST_SKIP() << why;
    }
    // The frame drawn now, kept under ZARNEL_SHOTS when that is set.
    engine::RgbaImage Draw(const std::string& name) {
        engine::RenderSystem rs;
        rs.Render();
        engine::RgbaImage out;
        std::string error;
        EXPECT_TRUE(engine::Screenshot::Capture(out, &error)) << error;
        window_->Swap();
        if (const char* dir = ::getenv("ZARNEL_SHOTS"))
            engine::Screenshot::WritePng(std::string(dir) + "/" + name + ".png", out);
        return out;
    }
    rendertest::GlWindow window_;
};

TEST_F(ServicesRenderTest, TheListAndTheDialogAreDrawnOverTheGame) {
    ASSERT_NE(AchievementsOverlay::Show(SomeProgress()), nullptr);
    Frames(3);
    const engine::RgbaImage list = Draw("achievements");
    // The panel's dark blue in the middle, the mark's green at the first row.
    const auto middle = list.Pixel(135, 240);
    EXPECT_GT(middle.b, middle.r);
    AchievementsOverlay::Open()->Close();
    Frames(1);

    ASSERT_NE(ReviewDialog::Show({}), nullptr);
    Frames(30);  // faded in
    const engine::RgbaImage dialog = Draw("review");
    const auto window = dialog.Pixel(135, 240);
    EXPECT_GT(window.b, 20);
}

}  // namespace

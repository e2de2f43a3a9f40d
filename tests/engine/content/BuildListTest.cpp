// The shipped build list and every scene in it load cleanly.
#include "tests/engine/content/ContentTestFixture.h"

using engine::SceneManager;

class ShippedContent : public ContentTest {};

TEST_F(ShippedContent, EverySceneInTheBuildListChecksClean) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadBuildList(SceneManager::kBuildListPath, &error)) << error;
    ASSERT_GE(SceneManager::SceneCount(), 1);
    // The layout docs/content.md states: the build indices the save file and the menu's fallbacks use.
    EXPECT_EQ(SceneManager::PathOf(0), "content/scenes/Start.json")
        << "a start without arguments opens the start-up scene";
    EXPECT_EQ(SceneManager::PathOf(1), "content/scenes/MainMenu.json");
    EXPECT_EQ(SceneManager::PathOf(2), "content/scenes/Pulsating01.json");
    EXPECT_EQ(SceneManager::PathOf(SceneManager::SceneCount() - 1), "content/scenes/End.json");
    EXPECT_LT(SceneManager::BuildIndexOf("content/scenes/Demo.json"), 0) << "the demo scenes are not shipped";
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        const std::string& path = SceneManager::PathOf(i);
        EXPECT_TRUE(path.starts_with("content/scenes/")) << path;
        const std::vector<std::string> errors = SceneManager::CheckScene(path);
        EXPECT_TRUE(errors.empty()) << path << ":\n" << ::testing::PrintToString(errors);
    }
}

// The demo scenes have a build list of their own.
TEST_F(ShippedContent, TheDemoSceneLoadsByBuildIndex) {
    ASSERT_TRUE(SceneManager::LoadBuildList("tests/content/fixtures/demo/build.json"));
    const int index = SceneManager::BuildIndexOf("content/scenes/Demo.json");
    ASSERT_GE(index, 0);
    SceneManager::LoadScene(index);
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().path, "content/scenes/Demo.json");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, index);
    EXPECT_FALSE(engine::World::Get().Objects().empty());
    EXPECT_NE(engine::World::Get().FindWithTag("Player"), nullptr);
}

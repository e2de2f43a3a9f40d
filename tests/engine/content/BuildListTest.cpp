// The shipped build list and every scene in it load cleanly.
#include "tests/engine/content/ContentTestFixture.h"

using engine::SceneManager;

class ShippedContent : public ContentTest {};

// ContentTest::SetUp has already installed the fixture scenes as the build list, so the load here
// has to replace them. If it failed and the test went on, the loop would check fixture scenes,
// which lie under tests/ and include broken ones on purpose.
TEST_F(ShippedContent, EverySceneInTheBuildListChecksClean) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadBuildList(SceneManager::kBuildListPath, &error)) << error;
    ASSERT_GE(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::PathOf(0), "content/scenes/Pulsating01.json") << "a start without arguments opens level 1";
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        const std::string& path = SceneManager::PathOf(i);
        EXPECT_TRUE(path.starts_with("content/scenes/")) << path;
        const std::vector<std::string> errors = SceneManager::CheckScene(path);
        EXPECT_TRUE(errors.empty()) << path << ":\n" << ::testing::PrintToString(errors);
    }
}

TEST_F(ShippedContent, TheDemoSceneLoadsByBuildIndex) {
    ASSERT_TRUE(SceneManager::LoadBuildList());
    const int index = SceneManager::BuildIndexOf("content/scenes/Demo.json");
    ASSERT_GE(index, 0);
    // The load is deferred: it takes place during the Frame call below, so the active scene can
    // only be compared after that.
    SceneManager::LoadScene(index);
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().path, "content/scenes/Demo.json");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, index);
    EXPECT_FALSE(engine::World::Get().Objects().empty());
    EXPECT_NE(engine::World::Get().FindWithTag("Player"), nullptr);
}

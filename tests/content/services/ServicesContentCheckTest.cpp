// The content check's rules for the services (the shipped build passes them
// in content.check): a level without the achievement rules, one with two,
// and a build whose levels have rules but no services configuration are
// refused, each named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/app/ContentCheck.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/SceneManager.h"

namespace {

namespace fs = std::filesystem;

// Builds a small content tree in a temporary folder, points the content root at it and runs the
// content check there, so a test sees the errors for files it wrote itself. A test calls Write for
// each file, then Check, which returns the error texts to search. The content root is shared by
// the whole process, so the destructor sets it back to the source tree before deleting the folder.
class ServicesContentCheck : public ::testing::Test {
protected:
    ~ServicesContentCheck() override {
        engine::ContentPaths::SetRoot(ZARNEL_SOURCE_DIR);
        fs::remove_all(root_);
    }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Check reads it.
        std::ofstream(root_ / path) << text;
    }
    std::vector<std::string> Check() {
        engine::ContentPaths::SetRoot(root_.string());
        return engine::ContentCheck::Run(engine::SceneManager::kBuildListPath).errors;
    }
    static std::string Level(int rules) {
        std::string objects = R"({"name": "Level", "components": [{"type": "BasicLevelController"}]})";
        // The controller object always comes first, so each added object can start with a comma:
        // Level(0) holds the controller alone, Level(2) three objects.
        for (int i = 0; i < rules; ++i)
            objects += R"(, {"name": "Rules", "components": [{"type": "AchievementMananger"}]})";
        return R"({"objects": [)" + objects + "]}";
    }
    // The process id keeps test processes running at once out of each other's folders.
    fs::path root_ = fs::temp_directory_path() / ("zarnel-services-check-" + std::to_string(::getpid()));
};

TEST_F(ServicesContentCheck, EveryLevelHoldsExactlyOneRuleSetAndTheIdsAreThere) {
    Write("content/scenes/build.json",
          R"({"scenes": ["content/scenes/None.json", "content/scenes/One.json", "content/scenes/Two.json"]})");
    Write("content/scenes/None.json", Level(0));
    Write("content/scenes/One.json", Level(1));
    Write("content/scenes/Two.json", Level(2));
    const std::vector<std::string> errors = Check();
    auto count = [&](const std::string& text) {
        // Matches part of an error's text, case included, so "One.json" does not match
        // "None.json".
        return std::count_if(errors.begin(), errors.end(),
                             [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("content/scenes/None.json: a level scene holds exactly one AchievementMananger (found 0)"), 1);
    EXPECT_EQ(count("content/scenes/Two.json: a level scene holds exactly one AchievementMananger (found 2)"), 1);
    EXPECT_EQ(count("One.json"), 0);
    // Never written above; reported once although two scenes hold rules.
    EXPECT_EQ(count("content/settings/GameServices.json: no such file"), 1) << "the rules need the ids";
}

}  // namespace

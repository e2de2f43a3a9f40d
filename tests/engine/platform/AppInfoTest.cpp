/*
 * Moves the version and the development-run flag away from their defaults and back; both are
 * static state shared by the process, so the test leaves each at its default for whatever runs
 * next.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/platform/AppInfo.h"

namespace engine {
namespace {

TEST(AppInfo, VersionComesFromTheBuildAndRunsAreThePlayersUnlessTheAppSaysOtherwise) {
    EXPECT_EQ(AppInfo::version(), ZARNEL_VERSION);
    EXPECT_TRUE(std::regex_match(AppInfo::version(), std::regex(R"(\d+(\.\d+)*)"))) << AppInfo::version();
    AppInfo::OverrideVersion("1.2");
    EXPECT_EQ(AppInfo::version(), "1.2");
    AppInfo::OverrideVersion("");
    EXPECT_EQ(AppInfo::version(), ZARNEL_VERSION);

    EXPECT_FALSE(AppInfo::developmentRun());
    AppInfo::SetDevelopmentRun(true);
    EXPECT_TRUE(AppInfo::developmentRun());
    AppInfo::SetDevelopmentRun(false);
}

}  // namespace
}  // namespace engine

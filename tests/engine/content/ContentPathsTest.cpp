/*
 * Checks which strings count as content paths, where the root folder comes from, and that reading
 * JSON applies the path rule before it opens anything under that root. The root and the
 * environment variable belong to the whole process and outlive a test, so a test that depends on
 * the root sets it first.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"

using engine::ContentPaths;

TEST(ContentPaths, OnlyCanonicalRelativePathsAreContentPaths) {
    struct Case {
        const char* path;
        bool ok;
    };
    // Refused are the empty string, a leading slash, "." and ".." segments, empty segments and
    // backslashes. "content/./scenes/Demo.json" would stay inside the root and is refused all the
    // same.
    const Case cases[] = {
        {"content/scenes/Demo.json", true},
        {"content/prefabs/Goal.json", true},
        {"a.json", true},
        {"", false},
        {"/etc/passwd", false},
        {"../secret.json", false},
        {"content/../../secret.json", false},
        {"content/./scenes/Demo.json", false},
        {"content//scenes/Demo.json", false},
        {"content/scenes/", false},
        {"content\\scenes\\Demo.json", false},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an earlier reason can't stand in for a missing one.
        std::string why;
        EXPECT_EQ(ContentPaths::IsCanonical(c.path, &why), c.ok) << "'" << c.path << "' " << why;
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.path;
        }
    }
}

TEST(ContentPaths, TheRootIsTheSetterThenTheEnvironmentThenTheSourceTree) {
    // An empty root clears the setter, letting the lower choices show.
    ContentPaths::SetRoot("");
    ::unsetenv("ZARNEL_CONTENT_ROOT");
    EXPECT_EQ(ContentPaths::Root(), std::filesystem::path(ZARNEL_SOURCE_DIR));
    ::setenv("ZARNEL_CONTENT_ROOT", "/tmp/zarnel-env-root", 1);
    EXPECT_EQ(ContentPaths::Root(), std::filesystem::path("/tmp/zarnel-env-root"));
    // The variable is still set, so this shows the setter winning over it.
    ContentPaths::SetRoot("/tmp/zarnel-set-root");
    EXPECT_EQ(ContentPaths::Root(), std::filesystem::path("/tmp/zarnel-set-root"));
    EXPECT_EQ(ContentPaths::Resolve("content/a.json"), std::filesystem::path("/tmp/zarnel-set-root/content/a.json"));
    ::unsetenv("ZARNEL_CONTENT_ROOT");
}

TEST(ContentPaths, ReadJsonRefusesPathsThatLeaveTheRoot) {
    ContentPaths::SetRoot(std::string(ZARNEL_SOURCE_DIR) + "/tests/content/fixtures/scenes");
    engine::LoadContext ctx;
    ctx.file = "content/scenes/Owner.json";
    // The last path leads to basic.json, which reads fine below, so its spelling alone gets it
    // refused.
    for (const char* path : {"../prefabs/Gadget.json", "/etc/hostname", "broken/../basic.json"}) {
        try {
            engine::AssetCache::ReadJson(path, ctx);
            ADD_FAILURE() << path << " was read";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("bad content path"), std::string::npos) << e.what();
            // rfind from position 0 tests the prefix: the message starts with the file in the
            // context, not the path asked for.
            EXPECT_EQ(std::string(e.what()).rfind("content/scenes/Owner.json: ", 0), 0u) << e.what();
        }
    }
    EXPECT_TRUE(engine::AssetCache::ReadJson("basic.json", ctx).contains("objects"));
    EXPECT_THROW(engine::AssetCache::ReadJson("broken", ctx), engine::ContentError) << "a folder is not a file";
}

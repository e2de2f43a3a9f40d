/*
 * Tests which links may leave the program and how they are handed to the desktop. The rule tests
 * call IsAllowed and PercentEncode directly, while the fixture tests install an opener with
 * UrlOpener::Use, call Open through UrlOpener::Get and then look at what reached the opener and
 * what was logged. The log buffer and the main thread queue are shared by the whole process, so
 * the fixture clears them around its tests. The last tests also start real programs through
 * DesktopUrlOpener::Spawn.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/UrlOpener.h"

namespace engine {
namespace {

TEST(UrlOpenerRules, OnlyHttpsPagesAndMailtoAddressesAreHandedOn) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"https://www.youtube.com/@maker?tab=videos#top", true},
        {"HTTPS://example.com/", true},  // schemes are case-insensitive
        {"mailto:support@example.com?subject=Zarnel%20-%20Issue%20Report%20(V1.2)", true},
        {"MailTo:support@example.com", true},
        {"https://example.com/a?q=$(rm%20-rf)&x=`id`;y|z", true},  // harmless without a shell
        {"http://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"--help", false},
        {"", false},
        {"https:", false},
        {"https:example.com", false},
        {"https:///path", false},
        {"https://?q", false},
        {"mailto:", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {std::string("https://example.com/\0x", 21), false},
        {"https://example.com/\x7f", false},
        {"https://ex\xc3\xa4mple.com", false},
        {"https://example.com\\@evil.com", false},
        {"https://example.com/" + std::string(UrlOpener::kMaxUrlLength, 'a'), false},
        {"https://e.com/" + std::string(UrlOpener::kMaxUrlLength - 14, 'a'), true},
    };
    for (const Case& c : cases) {
        std::string why;
        // The URL is cut to 60 characters so that a failure on the over-long rows stays readable.
        EXPECT_EQ(UrlOpener::IsAllowed(c.url, &why), c.allowed) << '"' << c.url.substr(0, 60) << "\" " << why;
        if (!c.allowed) {
            EXPECT_FALSE(why.empty()) << c.url.substr(0, 60);
        }
    }
}

TEST(UrlOpenerRules, PercentEncodingKeepsOnlyUnreservedCharacters) {
    // Encoding goes byte by byte, so a two-byte UTF-8 letter becomes two escapes, and a percent
    // sign is itself escaped.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"1.2", "1.2"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"Zarnel - Issue Report (V1.2)", "Zarnel%20-%20Issue%20Report%20%28V1.2%29"},
        {"a+b&c=d?e#f/g:h@i", "a%2Bb%26c%3Dd%3Fe%23f%2Fg%3Ah%40i"},
        {"100%", "100%25"},
        {"\xc3\xa4", "%C3%A4"},
        {std::string("\0\n\x7f\xff", 4), "%00%0A%7F%FF"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(PercentEncode(text), encoded) << text;
}

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests search the log by substring, so a message left by an earlier test could satisfy or
        // break a check.
        Log::ClearBuffer();
        MainThreadQueue::Get().Clear();
    }
    void TearDown() override { MainThreadQueue::Get().Clear(); }
};

TEST_F(UrlOpenerTest, RefusedLinksAreLoggedAndNeverReachTheBackend) {
    // Ownership passes to UrlOpener in the next line; the raw pointer is kept to read the recorded
    // links.
    auto* recorder = new RecordingUrlOpener();
    UrlOpener::Use(std::unique_ptr<UrlOpener>(recorder));
    EXPECT_FALSE(UrlOpener::Get().Open("file:///home/player/.ssh/id_rsa"));
    EXPECT_TRUE(Log::Contains("not opening link \"file:///home/player/.ssh/id_rsa\": only https: and mailto:"));
    EXPECT_TRUE(UrlOpener::Get().Open("https://example.com/page"));
    // Comparing the whole list shows both that the refused link was not recorded and that the
    // allowed one arrived unchanged.
    EXPECT_EQ(recorder->opened, std::vector<std::string>{"https://example.com/page"});
}

TEST_F(UrlOpenerTest, TheDesktopOpenerRunsXdgOpenWithTheLinkAsOneArgument) {
    std::vector<std::vector<std::string>> spawned;
    UrlOpener::Use(std::make_unique<DesktopUrlOpener>([&](const std::vector<std::string>& argv, std::string*) {
        spawned.push_back(argv);
        // A positive result counts as a started launcher, so Open returns true without running a
        // process.
        return 4242;
    }));
    // The characters ; & and $( ) would mean something to a shell; the link must arrive whole as a
    // single argument.
    const std::string tricky = "https://example.com/?q=a;touch%20/tmp/x&b=$(id)";
    EXPECT_TRUE(UrlOpener::Get().Open(tricky));
    EXPECT_TRUE(UrlOpener::Get().Open("mailto:support@example.com?subject=Hi"));
    EXPECT_FALSE(UrlOpener::Get().Open("ssh://example.com"));
    // Two spawns from three calls: the ssh link is refused before the launcher is asked. This must
    // be an ASSERT, as the next lines index the list.
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", tricky}));
    EXPECT_EQ(spawned[1], (std::vector<std::string>{"xdg-open", "mailto:support@example.com?subject=Hi"}));
}

TEST_F(UrlOpenerTest, ALauncherThatCannotStartIsReportedNotCrashed) {
    UrlOpener::Use(std::make_unique<DesktopUrlOpener>([](const std::vector<std::string>&, std::string* error) {
        *error = "cannot start xdg-open: No such file or directory";
        return -1;
    }));
    EXPECT_FALSE(UrlOpener::Get().Open("https://example.com"));
    EXPECT_TRUE(Log::Contains("cannot open link \"https://example.com\": cannot start xdg-open"));

    // The real spawn, with programs that are not a browser.
    std::string error;
    // A missing program is reported by Spawn itself, through -1 and the error text, not later
    // through the log.
    EXPECT_EQ(DesktopUrlOpener::Spawn({"zarnel-no-such-program-here", "https://example.com"}, &error), -1);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST_F(UrlOpenerTest, ALauncherThatFailsIsLoggedOnTheMainThread) {
    std::string error;
    // Both programs start, so Spawn succeeds for each; that "false" exits with status 1 is learnt
    // only after it ends.
    ASSERT_GT(DesktopUrlOpener::Spawn({"false"}, &error), 0) << error;
    ASSERT_GT(DesktopUrlOpener::Spawn({"true"}, &error), 0) << error;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The message appears only once the queue is drained on this thread, so the loop must keep
    // calling Drain; the time limit keeps a lost message from hanging the test.
    while (!Log::Contains("opening a link: false exited with status 1") && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        MainThreadQueue::Get().Drain();
    }
    EXPECT_TRUE(Log::Contains("opening a link: false exited with status 1"));
    // The loop may stop before "true" has been dealt with, so a short wait and one more Drain give
    // a wrongly queued message the chance to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MainThreadQueue::Get().Drain();
    EXPECT_FALSE(Log::Contains("opening a link: true")) << "a launcher that succeeds says nothing";
}

}  // namespace
}  // namespace engine

// Events: listeners of destroyed owners are skipped, a raise goes over the
// listeners as they were when it began, and a listener may raise again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

class Events : public CoreTest {};

TEST_F(Events, AListenerWhoseOwnerIsDestroyedIsSkippedAtOnceAndDropped) {
    engine::Event<int> died;
    std::vector<std::pair<std::string, int>> heard;
    auto* keeper = Make("keeper");
    auto* doomed = Make("doomed");
    died.AddListener([&](int n) { heard.emplace_back("keeper", n); }, keeper->Id());
    died.AddListener([&](int n) { heard.emplace_back("doomed", n); }, doomed->Id());
    died.AddListener([&](int n) { heard.emplace_back("anyone", n); });
    died.Invoke(1);
    W().Destroy(doomed);  // still in memory until the end of the frame, but gone
    died.Invoke(2);
    using P = std::pair<std::string, int>;
    EXPECT_THAT(heard, ElementsAre(P{"keeper", 1}, P{"doomed", 1}, P{"anyone", 1}, P{"keeper", 2}, P{"anyone", 2}));
    EXPECT_EQ(died.ListenerCount(), 2u);
}

TEST_F(Events, ChangesDuringARaiseShowFromTheNextRaise) {
    engine::Event<> reset;
    std::vector<std::string> heard;
    engine::ListenerId second = 0;
    bool changed = false;
    reset.AddListener([&] {
        heard.push_back("first");
        if (changed) return;
        changed = true;
        reset.RemoveListener(second);
        reset.AddListener([&] { heard.push_back("added"); });
    });
    second = reset.AddListener([&] { heard.push_back("second"); });
    reset.Invoke();
    EXPECT_THAT(heard, ElementsAre("first", "second"));
    heard.clear();
    reset.Invoke();
    EXPECT_THAT(heard, ElementsAre("first", "added"));
}

TEST_F(Events, AListenerDestroyedDuringARaiseIsSkippedInThatRaise) {
    engine::Event<> won;
    std::vector<std::string> heard;
    auto* later = Make("later");
    won.AddListener([&] {
        heard.push_back("killer");
        W().Destroy(later);
    });
    won.AddListener([&] { heard.push_back("later"); }, later->Id());
    won.Invoke();
    EXPECT_THAT(heard, ElementsAre("killer"));
}

TEST_F(Events, ANestedRaiseReachesEveryListenerAndTheOuterOneCarriesOn) {
    engine::Event<int> ev;
    std::vector<std::pair<char, int>> heard;
    ev.AddListener([&](int depth) {
        heard.emplace_back('a', depth);
        if (depth == 0) ev.Invoke(1);
    });
    ev.AddListener([&](int depth) { heard.emplace_back('b', depth); });
    ev.Invoke(0);
    using P = std::pair<char, int>;
    EXPECT_THAT(heard, ElementsAre(P{'a', 0}, P{'a', 1}, P{'b', 1}, P{'b', 0}));
    heard.clear();
    ev.Invoke(5);
    EXPECT_THAT(heard, ElementsAre(P{'a', 5}, P{'b', 5}));
}

TEST_F(Events, RemoveAllListenersSilencesTheEvent) {
    engine::Event<> ev;
    int calls = 0;
    ev.AddListener([&] { ++calls; });
    ev.RemoveAllListeners();
    ev.Invoke();
    EXPECT_EQ(calls, 0);
}

// The process-wide listener count a soak compares between menu visits: every
// way a listener comes or goes moves it by exactly that many, so an event
// copied, moved, emptied, pruned or destroyed leaves it where it began.
TEST_F(Events, TheLiveListenerCountFollowsEveryWayListenersComeAndGo) {
    const std::int64_t before = engine::LiveListeners();
    auto* doomed = Make("doomed");
    {
        engine::Event<> a;
        a.AddListener([] {});
        const engine::ListenerId gone = a.AddListener([] {});
        a.AddListener([] {}, doomed->Id());
        EXPECT_EQ(engine::LiveListeners() - before, 3);
        a.RemoveListener(gone);
        a.RemoveListener(gone);  // a second removal finds nothing
        EXPECT_EQ(engine::LiveListeners() - before, 2);
        W().Destroy(doomed);
        a.Invoke();  // drops the dead owner's listener
        EXPECT_EQ(engine::LiveListeners() - before, 1);

        engine::Event<> copy(a);
        EXPECT_EQ(engine::LiveListeners() - before, 2);
        engine::Event<> moved(std::move(copy));
        EXPECT_EQ(engine::LiveListeners() - before, 2);
        engine::Event<> assigned;
        assigned.AddListener([] {});
        assigned = a;  // its own listener goes, a copy of a's comes
        EXPECT_EQ(engine::LiveListeners() - before, 3);
        assigned = std::move(moved);
        EXPECT_EQ(engine::LiveListeners() - before, 2);
        a.RemoveAllListeners();
        EXPECT_EQ(engine::LiveListeners() - before, 1);
    }
    EXPECT_EQ(engine::LiveListeners(), before) << "destroyed events hold no listeners";
}

}  // namespace
}  // namespace coretest

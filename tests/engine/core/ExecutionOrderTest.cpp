// Every per-frame call (Start, FixedUpdate, Update, LateUpdate) runs in the
// registered execution order of the component types, lower first, and in
// creation order among equals, whatever order the components became active in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

class ExecutionOrder : public CoreTest {};

TEST_F(ExecutionOrder, EveryFrameCallFollowsTypeOrderThenCreationOrder) {
    engine::Time::SetFixedDeltaTime(1.f / 64.f);
    // Created in a scrambled order, spread over objects, and the first early
    // one switched on last so that activation order differs from creation order.
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c", a);
    auto* sleeper = Make("sleeper");
    sleeper->SetActive(false);
    AddProbe<CoreProbeEarly>(*sleeper, "E1");
    AddProbe<CoreProbeLate>(*a, "L1");
    AddProbe(*b, "D1");
    AddProbe<CoreProbeEarly>(*c, "E2");
    AddProbe<CoreProbeLate>(*b, "L2");
    AddProbe(*a, "D2");
    sleeper->SetActive(true);
    Journal().clear();
    Frames(2);
    const std::vector<std::string> expected{"E1", "E2", "D1", "D2", "L1", "L2"};
    EXPECT_EQ(Calls("Start"), expected);
    const std::vector<std::string> twice = [&] {
        auto v = expected;
        v.insert(v.end(), expected.begin(), expected.end());
        return v;
    }();
    EXPECT_EQ(Calls("Update"), twice);
    EXPECT_EQ(Calls("LateUpdate"), twice);
    EXPECT_EQ(Calls("FixedUpdate"), expected);  // the first frame's steps come before Start
}

TEST_F(ExecutionOrder, ComponentsAddedLaterJoinInTheirTypesPlace) {
    auto* go = Make("go");
    AddProbe(*go, "D1");
    Frames(1);
    AddProbe<CoreProbeEarly>(*go, "E1");
    AddProbe<CoreProbeLate>(*go, "L1");
    Journal().clear();
    Frames(2);
    EXPECT_THAT(Calls("Update"), ElementsAre("E1", "D1", "L1", "E1", "D1", "L1"));
}

}  // namespace
}  // namespace coretest

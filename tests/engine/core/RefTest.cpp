// Going through a Ref whose target is gone names the type it was meant to
// reach, and inside a component call only that call stops.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

// Not an Object: a Ref to it can only name it by its C++ name.
struct Pushable {
    virtual ~Pushable() = default;
    virtual void Push() = 0;
};

class RefTest : public CoreTest {};

// Each case kills or omits the target, then goes through the Ref; the message must match in full,
// type name included.
TEST_F(RefTest, DereferencingADeadRefThrowsNamingTheTargetType) {
    struct Case {
        const char* what;
        std::function<void()> dereference;
        std::string expected;
    };
    const Case cases[] = {
        {"a destroyed component through ->",
         [this] {
             engine::Ref<CoreProbe> ref(AddProbe(*Make("owner"), "P"));
             // No frame runs between this and the access, so the Ref has to count as dead as soon
             // as Destroy is called.
             W().Destroy(ref.Get());
             ref->label = "unreachable";
         },
         "Ref<CoreProbe>"},
        {"a destroyed component through *",
         [this] {
             engine::Ref<CoreProbe> ref(AddProbe(*Make("owner"), "P"));
             W().DestroyImmediate(ref.Get());
             (*ref).label = "unreachable";
         },
         "Ref<CoreProbe>"},
        {"an unset GameObject", [] { (void)engine::Ref<engine::GameObject>()->name; }, "Ref<GameObject>"},
        {"an interface no object implements", [] { engine::Ref<Pushable>()->Push(); },
         "Ref<coretest::(anonymous namespace)::Pushable>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.dereference();
            // Reached only when the dereference did not throw. An exception of another type passes
            // the catch below and fails the test, skipping the remaining cases.
            ADD_FAILURE() << "no exception";
        } catch (const engine::DeadRefError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected + ": dereferenced a destroyed or unset object");
        }
    }
}

TEST_F(RefTest, ADeadRefInAComponentCallIsLoggedWithTheObjectAndTheFrameGoesOn) {
    CoreProbe* reacher = AddProbe(*Make("reacher"), "R");
    // This probe has to update after the reacher: its "A" in the journal shows that the throw did
    // not stop the frame.
    AddProbe<CoreProbeLate>(*Make("after"), "A");
    engine::Ref<CoreProbe> gone(AddProbe(*Make("gone"), "G"));
    W().DestroyImmediate(gone.Get());
    // Captures `gone` by reference, which holds because the hook runs inside Frames(1) below,
    // while the local is alive.
    reacher->onUpdate = [&] { gone->label = "unreachable"; };
    Frames(1);
    EXPECT_TRUE(
        engine::Log::Contains("Exception in CoreProbe.Update of 'reacher': Ref<CoreProbe>: dereferenced a "
                              "destroyed or unset object"));
    // "R" is expected although its Update threw, since the call had already begun.
    EXPECT_EQ(Calls("Update"), (std::vector<std::string>{"R", "A"}));
    // The reacher still gets its LateUpdate: the exception costs it the rest of one call, not its
    // later ones.
    EXPECT_EQ(Calls("LateUpdate"), (std::vector<std::string>{"R", "A"}));
}

}  // namespace
}  // namespace coretest

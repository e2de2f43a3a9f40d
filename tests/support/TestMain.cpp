// The main of every test binary: each test runs in an engine session of its
// own, opened before its fixture is made and ended after the fixture is
// gone, so a test starts from nothing whether or not it asks for a fixture,
// and leaves nothing behind for the next one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SessionState.h"

namespace {

class FreshSessionPerTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { scope_ = std::make_unique<engine::SessionState::Scope>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { scope_.reset(); }

private:
    std::unique_ptr<engine::SessionState::Scope> scope_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSessionPerTest);
    return RUN_ALL_TESTS();
}

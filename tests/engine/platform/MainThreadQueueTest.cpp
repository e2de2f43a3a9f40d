/*
 * Checks that callbacks posted from any thread run later, on the thread that drains the queue.
 * Drain runs what is waiting and returns how many callbacks it ran. The first two tests call it by
 * hand; the last adds the queue to the engine as a system and lets a frame do it. All tests share
 * the one queue behind Get(), so the fixture empties it before and after each.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {
namespace {

// Needs no atomic: the callback that sets it runs in the main thread's drain, not on the posting
// thread. Nothing resets it, so only one test can rely on it.
bool delivered = false;

class QueueProbe final : public Component {
    ZARNEL_COMPONENT(QueueProbe)
public:
    bool sawDelivery = false;
    // Copies the flag at the moment of Update, so the probe records whether delivery came first.
    void Update() override { sawDelivery = delivered; }
};
ZARNEL_REGISTER(QueueProbe, "MainThreadQueueProbe") {}

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue_.Clear();
        Log::ClearBuffer();
    }
    // Callbacks left over hold references to the ended test's locals and must not run in a later
    // test.
    void TearDown() override { queue_.Clear(); }
    MainThreadQueue& queue_ = MainThreadQueue::Get();
};

TEST_F(MainThreadQueueTest, CallbacksFromOtherThreadsRunOnTheDrainingThreadInPostingOrder) {
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                queue_.Post([&, t, i] {
                    // No lock is needed, because only the draining thread touches seen and ranOn.
                    seen[t].push_back(i);
                    ranOn.push_back(std::this_thread::get_id());
                });
        });
    std::size_t ran = 0;
    // Drain while the workers are still posting: nothing may be lost or run twice.
    while (ran < static_cast<std::size_t>(kThreads * kEach)) ran += queue_.Drain();
    for (auto& w : workers) w.join();
    EXPECT_EQ(queue_.Drain(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t << " out of order";
    }
    for (auto id : ranOn) ASSERT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainThreadQueueTest, APostFromACallbackWaitsForTheNextDrainAndAThrowDoesNotStopTheRest) {
    std::vector<std::string> order;
    // A named string pushed by copy, not a temporary made from the literal:
    // GCC 12 in Release warns that moving that temporary into the vector
    // copies past its 32 bytes (-Warray-bounds), not seeing that a string of
    // 21 characters is on the heap (GCC bug 105329).
    const std::string posted = "posted while draining";
    queue_.Post([&] {
        order.push_back("first");
        queue_.Post([&] { order.push_back(posted); });
    });
    queue_.Post([] { throw std::runtime_error("service gone"); });
    queue_.Post([&] { order.push_back("after the throw"); });
    // The throwing callback counts as run; the one posted during the drain does not.
    EXPECT_EQ(queue_.Drain(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "after the throw"}));
    EXPECT_TRUE(Log::Contains("main thread callback failed: service gone"));
    EXPECT_EQ(queue_.pending(), 1u);
    EXPECT_EQ(queue_.Drain(), 1u);
    EXPECT_EQ(order.back(), "posted while draining");
}

TEST_F(MainThreadQueueTest, AsAFrameSystemItDrainsBeforeThatFramesUpdate) {
    Time::UseClock(std::make_shared<SimulatedClock>());
    auto* probe = World::Get().CreateGameObject("Probe")->AddComponent<QueueProbe>();
    Engine::Get().AddSystem(&queue_);
    // Joined before the frame starts, so the callback is certain to be waiting.
    std::thread([&] { queue_.Post([&] { delivered = true; }); }).join();
    Engine::Get().RunFrame();
    Engine::Get().RemoveSystem(&queue_);
    EXPECT_TRUE(probe->sawDelivery) << "the callback ran at the start of the frame, before Update";
}

}  // namespace
}  // namespace engine

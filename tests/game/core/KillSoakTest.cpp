// Kill -9 soak of the game's real write paths: a child saves the game and
// the settings in a loop, acknowledging each finished write on a pipe; the
// parent kills it with SIGKILL at seeded random moments spread over whole
// write cycles and then loads every file as the game does at start. Not one
// kill may leave a damaged file, lose an acknowledged write or leave a
// temporary behind after the next start's clean-up.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/SaveSystem.h"

using namespace Tolvane::Utils;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCounterKey = "soakCounter";

// One acknowledgement: which file, and the number it now holds.
struct Ack {
    std::int32_t file;  // 0 save, 1 settings
    std::int32_t value;
};

// Each file counts on from the number it holds, one write at a time.
[[noreturn]] void RunWriter(int ackFd, std::int32_t nextSave, std::int32_t nextSettings) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::SettingsStore& store = engine::SettingsStore::Get();
    store.Open(engine::Folders::Config());
    for (std::int32_t n = nextSave, m = nextSettings;; ++n, ++m) {
        SaveData d = DefaultSaveData(0);
        d.currentLevel = n;
        d.achievements.numberOfBounces = n;
        d.levelsCleared[PackName::PULSATING]["content/scenes/Pulsating" + std::to_string(n % 10) + ".json"] = true;
        if (SaveSystem::SaveGame(d)) {
            const Ack a{0, n};
            if (::write(ackFd, &a, sizeof a) != sizeof a) _exit(3);
        }
        store.SetInt(kCounterKey, m);
        if (store.Save()) {
            const Ack a{1, m};
            if (::write(ackFd, &a, sizeof a) != sizeof a) _exit(3);
        }
    }
}

int CountLeftovers(const fs::path& dir, const char* fragment) {
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        n += it->path().filename().string().find(fragment) != std::string::npos;
    return n;
}

TEST(KillSoak, AThousandKillsDuringSavesLoseAndDamageNothing) {
    const fs::path root = fs::temp_directory_path() / ("zarnel-killsoak-" + std::to_string(::getpid()));
    fs::remove_all(root);
    engine::Folders::SetRoot(root);
    engine::Log::SetEcho(false);

    constexpr int kKills = 1000;
    std::mt19937 rng(20261231);    // seeded: a failure repeats
    std::array<int, 10> spread{};  // kills by tenth of a write cycle
    std::int32_t acked[2] = {-1, -1};
    double cycleUs = 0;  // a full cycle (save and settings), measured as we go
    std::int64_t cycles = 0, usTotal = 0;
    int kills = 0, damaged = 0, lost = 0, stale = 0;
    std::string firstFault;
    const auto start = std::chrono::steady_clock::now();
    for (; kills < kKills && std::chrono::steady_clock::now() - start < std::chrono::seconds(240); ++kills) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The first kill waits out a few cycles to measure one; the rest
        // fall anywhere in the first two cycles of their child.
        const double pause = cycleUs == 0 ? 20000.0 : std::uniform_real_distribution<double>(0, 2 * cycleUs)(rng);
        const auto born = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(fds[0]);
            RunWriter(fds[1], acked[0] + 1, acked[1] + 1);
        }
        ASSERT_GT(pid, 0);
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(pause));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const auto lived =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - born);
        Ack a{};
        std::int32_t done = 0;
        while (::read(fds[0], &a, sizeof a) == sizeof a) {
            acked[a.file] = a.value;
            done += a.file == 1;
        }
        ::close(fds[0]);
        if (done > 0) {
            usTotal += lived.count();
            cycles += done;
            cycleUs = static_cast<double>(usTotal) / static_cast<double>(cycles);
        }
        if (cycleUs > 0) ++spread[static_cast<std::size_t>(std::fmod(pause, cycleUs) / cycleUs * 10) % 10];

        // The next start: clear temporaries, load both files.
        for (const fs::path& dir : {engine::Folders::Data(), engine::Folders::Config()})
            engine::AtomicFile::RemoveStaleTemporaries(dir);
        const SaveData loaded = SaveSystem::LoadGame(-1);
        engine::SettingsStore& store = engine::SettingsStore::Get();
        store.Reset();
        store.Open(engine::Folders::Config());
        const std::int32_t counter = store.GetInt(kCounterKey, -1);
        store.Reset();
        damaged +=
            CountLeftovers(engine::Folders::Data(), ".corrupt") + CountLeftovers(engine::Folders::Config(), ".corrupt");
        stale += CountLeftovers(engine::Folders::Data(), ".tmp") + CountLeftovers(engine::Folders::Config(), ".tmp");
        // Each file holds the last acknowledged write or the one after it
        // (written, not yet acknowledged).
        const bool saveOk = loaded.currentLevel == acked[0] || loaded.currentLevel == acked[0] + 1 ||
                            (acked[0] < 0 && loaded.currentLevel == -1);
        const bool settingsOk = counter == acked[1] || counter == acked[1] + 1 || (acked[1] < 0 && counter == -1);
        if (saveOk && loaded.currentLevel >= 0) acked[0] = loaded.currentLevel;
        if (settingsOk && counter >= 0) acked[1] = counter;
        if (!saveOk || !settingsOk) {
            ++lost;
            if (firstFault.empty())
                firstFault = "kill " + std::to_string(kills) + ": save " + std::to_string(loaded.currentLevel) +
                             " settings " + std::to_string(counter) + ", acknowledged " + std::to_string(acked[0]) +
                             " and " + std::to_string(acked[1]);
        }
    }
    engine::Log::SetEcho(true);
    fs::remove_all(root);

    std::string shown;
    for (int n : spread) shown += " " + std::to_string(n);
    std::printf("kill soak: %d kills in %.1f s, a write cycle %.0f us, kills by tenth of a cycle:%s\n", kills,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cycleUs,
                shown.c_str());
    EXPECT_GE(kills, kKills) << "too few kills in the time allowed";
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(lost, 0) << firstFault;
    EXPECT_EQ(stale, 0);
    EXPECT_GT(acked[1], kills / 4) << "the writers rarely finished a write: the kills proved little";
}

}  // namespace

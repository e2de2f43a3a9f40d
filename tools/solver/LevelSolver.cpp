#include "tools/solver/LevelSolver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "tools/solver/Geometry.h"

namespace solver {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kRestSpeed = 0.05f;          // world units / s: the ball counts as at rest below it
constexpr std::int64_t kMinShotSpacing = 5;  // frames between two clear-shot release frames of one prefix
constexpr int kMaxShotTimes = 4;
constexpr float kDiversityDegrees = 4.f;
// The press comes 2 frames before the release, after the last release.
constexpr std::int64_t kFlingGap = 3;
// Last flings one child plays from a shared start at most: enough to pay
// for the level's load many times over, few enough that the children a win
// cuts short have not done much.
constexpr std::size_t kBranchesPerChild = 16;

// A prefix to extend: a plan of the depth before, and its flight after the last release.
struct Prefix {
    Plan plan;
    const Outcome* outcome = nullptr;  // null: the empty prefix of depth 1
};

struct ReleaseTime {
    std::int64_t frame = 0;
    glm::vec2 ball{0.f};  // where the ball is expected at the release
};

// The aims of one pass for a ball at `ball`; empty when the pass has none.
std::vector<Aim> AimsOfPass(int pass, glm::vec2 ball, const LevelInfo& info, int finestSweep) {
    std::vector<Aim> aims;
    std::vector<GoalInfo> goals = info.goals;
    std::stable_sort(goals.begin(), goals.end(), [&](const GoalInfo& a, const GoalInfo& b) {
        return glm::distance(ball, a.position) < glm::distance(ball, b.position);
    });
    switch (pass) {
        case 0:
            for (const GoalInfo& g : goals) aims.push_back(Aim::TowardPoint(g.position));
            return aims;
        case 1:
            // A goal half hidden behind a shape is open at its rim.
            for (const GoalInfo& g : goals) {
                const glm::vec2 to = g.position - ball;
                const float d = glm::length(to);
                if (d < 1e-4f) continue;
                const glm::vec2 side = glm::vec2(-to.y, to.x) / d * (g.reach * 0.6f);
                aims.push_back(Aim::TowardPoint(g.position + side));
                aims.push_back(Aim::TowardPoint(g.position - side));
            }
            return aims;
        case 2: {
            std::vector<std::pair<float, glm::vec2>> mirrors;
            for (const GoalInfo& g : goals)
                for (const Face& f : info.bounceFaces) {
                    const glm::vec2 image = MirrorAcross(g.position, f, info.ballRadius);
                    if (const std::optional<glm::vec2> hit = BouncePoint(ball, image, f, info.ballRadius))
                        mirrors.push_back({glm::distance(ball, *hit) + glm::distance(*hit, g.position), image});
                }
            std::stable_sort(mirrors.begin(), mirrors.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& m : mirrors) aims.push_back(Aim::TowardPoint(m.second));
            return aims;
        }
        default: {
            // Sweep level k: 16 << k directions, the ones no coarser level had.
            const int level = pass - 3;
            const int count = 16 << level;
            if (count > finestSweep) return aims;
            for (int i = 0; i < count; ++i) {
                if (level > 0 && i % 2 == 0) continue;
                aims.push_back(Aim::AtAngle(2.f * kPi * static_cast<float>(i) / static_cast<float>(count)));
            }
            return aims;
        }
    }
}

int PassCount(int finestSweep) {
    int levels = 0;
    for (int n = 16; n <= finestSweep; n <<= 1) ++levels;
    return 3 + levels;
}

// Release frames of the next fling after `prefix`, most promising first.
std::vector<ReleaseTime> ReleaseTimes(const Prefix& prefix, const LevelInfo& info, const Hints& hints) {
    std::vector<ReleaseTime> times;
    if (!prefix.outcome) {
        const std::int64_t first = std::max<std::int64_t>(info.freeFrame, kFlingGap - 1);
        const int extra = info.moving ? kMovingTimes : 0;
        std::set<std::int64_t> taken;
        for (int k = 0; k <= extra; ++k) {
            const std::int64_t frame = first + static_cast<std::int64_t>(k) * kMovingStep;
            taken.insert(frame);
            times.push_back({frame, info.ballStart});
        }
        for (std::int64_t frame : hints.firstReleases)
            if (frame >= first && taken.insert(frame).second) times.push_back({frame, info.ballStart});
        return times;
    }
    const std::int64_t earliest = prefix.plan.back().release + kFlingGap;
    std::vector<const Sample*> free;
    for (const Sample& s : prefix.outcome->samples)
        if (s.free && s.frame >= earliest) free.push_back(&s);
    if (free.empty()) return times;
    std::set<std::int64_t> taken;
    auto add = [&](const Sample& s) {
        if (static_cast<int>(times.size()) >= kTimesPerPrefix || !taken.insert(s.frame).second) return;
        times.push_back({s.frame, s.position});
    };
    for (const Sample* s : free)
        if (glm::length(s->velocity) < kRestSpeed) {
            add(*s);
            break;
        }
    std::vector<const Sample*> shots;
    for (const Sample* s : free)
        if (s->clearShot >= 0.f) shots.push_back(s);
    std::stable_sort(shots.begin(), shots.end(),
                     [](const Sample* a, const Sample* b) { return a->clearShot < b->clearShot; });
    std::vector<std::int64_t> picked;
    for (const Sample* s : shots) {
        if (static_cast<int>(picked.size()) >= kMaxShotTimes) break;
        const bool near = std::any_of(picked.begin(), picked.end(),
                                      [&](std::int64_t f) { return std::llabs(f - s->frame) < kMinShotSpacing; });
        if (near) continue;
        picked.push_back(s->frame);
        add(*s);
    }
    const int spread = kTimesPerPrefix - static_cast<int>(times.size());
    for (int i = 0; i < spread; ++i) {
        const std::size_t at = free.size() * static_cast<std::size_t>(i) / static_cast<std::size_t>(spread);
        add(*free[at]);
    }
    return times;
}

// How promising a plan is to build on: a clear shot at a goal at some free
// frame (nearer is better), then the closest approach, then search order.
struct PrefixRank {
    bool noShot = true;
    float shot = 0.f;
    float closest = 0.f;
    std::size_t order = 0;
    bool operator<(const PrefixRank& o) const {
        return std::tie(noShot, shot, closest, order) < std::tie(o.noShot, o.shot, o.closest, o.order);
    }
};

class Search {
public:
    Search(ForkPool& pool, const Setup& setup, const LevelInfo& info, SearchLimits limits, SolveResult& result)
        : pool_(pool), setup_(setup), info_(info), limits_(limits), result_(result), start_(Clock::now()) {}

    void Run() {
        const int maxDepth = result_.maxDepth;
        std::vector<std::pair<Plan, Outcome>> previous;
        for (int depth = 1; depth <= maxDepth; ++depth) {
            result_.depthReached = depth;
            std::vector<Prefix> prefixes = depth == 1 ? std::vector<Prefix>{Prefix{}} : Beam(previous);
            if (prefixes.empty()) break;
            const bool samples = depth < maxDepth;
            if (depth == 1 && limits_.firstFling) {
                // A fixed first fling: its one run is the whole first depth.
                std::vector<std::pair<Plan, Outcome>> evaluated;
                if (Evaluate({Plan{*limits_.firstFling}}, samples, evaluated)) {
                    result_.verdict = SolveResult::Verdict::Solved;
                    return;
                }
                previous = std::move(evaluated);
                continue;
            }
            std::vector<std::vector<ReleaseTime>> times;
            times.reserve(prefixes.size());
            for (const Prefix& p : prefixes) times.push_back(ReleaseTimes(p, info_, limits_.hints));
            std::vector<std::pair<Plan, Outcome>> evaluated;
            // Pass -1: the author's first directions, for the first fling only.
            const int firstPass = depth == 1 && !limits_.hints.firstAngles.empty() ? -1 : 0;
            for (int pass = firstPass; pass < PassCount(kFinestSweep); ++pass) {
                std::vector<Plan> plans;
                for (std::size_t i = 0; i < prefixes.size(); ++i)
                    for (std::size_t k = 0; k < times[i].size(); ++k) {
                        // The finest sweep only for the first fling at its first
                        // release frame; the later frames of a moving level and
                        // the flights of later flings make up for coarser aims.
                        const ReleaseTime& t = times[i][k];
                        const int finest = depth > 1 ? kFinestDeepSweep : k == 0 ? kFinestSweep : kFinestWaitSweep;
                        std::vector<Aim> aims;
                        if (pass < 0)
                            for (float a : limits_.hints.firstAngles) aims.push_back(Aim::AtAngle(a));
                        else
                            aims = AimsOfPass(pass, t.ball, info_, finest);
                        for (const Aim& aim : aims) {
                            Plan plan = prefixes[i].plan;
                            plan.push_back({t.frame, aim});
                            plans.push_back(std::move(plan));
                        }
                    }
                if (Evaluate(plans, samples, evaluated)) {
                    result_.verdict = SolveResult::Verdict::Solved;
                    return;
                }
                if (TimedOut()) {
                    result_.verdict = SolveResult::Verdict::TimedOut;
                    return;
                }
            }
            previous = std::move(evaluated);
        }
        result_.verdict = SolveResult::Verdict::Unsolvable;
    }

private:
    bool TimedOut() const {
        return limits_.timeLimit > 0.0 &&
               std::chrono::duration<double>(Clock::now() - start_).count() >= limits_.timeLimit;
    }

    // Simulates `plans` and takes their outcomes in order until one wins and
    // is confirmed; true then (the result holds it). Every other outcome is
    // kept in `evaluated` for the next depth. Plans next to each other that
    // differ only in their last fling go to one child, which plays their
    // shared part once (SimulateBranches).
    bool Evaluate(const std::vector<Plan>& plans, bool samples, std::vector<std::pair<Plan, Outcome>>& evaluated) {
        std::vector<std::pair<std::size_t, std::size_t>> groups;  // first plan, count; by task
        std::size_t nextPlan = 0;
        bool found = false;
        pool_.Stream(
            [&](ForkPool::Task& task) {
                if (nextPlan >= plans.size() || TimedOut()) return false;
                const std::size_t first = nextPlan, limit = GroupSize();
                std::size_t count = 1;
                while (first + count < plans.size() && count < limit && Branches(plans[first], plans[first + count]))
                    ++count;
                nextPlan += count;
                ++groupsMade_;
                groups.push_back({first, count});
                result_.simulations += static_cast<std::int64_t>(count);
                task = [this, &plans, first, count, samples] {
                    const Plan prefix(plans[first].begin(), plans[first].end() - 1);
                    std::vector<Fling> lasts;
                    for (std::size_t k = first; k < first + count; ++k) lasts.push_back(plans[k].back());
                    json out = json::array();
                    for (const Outcome& o : SimulateBranches(setup_, prefix, lasts, samples)) out.push_back(o.ToJson());
                    return out.dump();
                };
                return true;
            },
            [&](std::size_t g, std::string&& text) {
                const json results = json::parse(text, nullptr, false);
                const auto [first, count] = groups[g];
                for (std::size_t k = 0; k < count; ++k) {
                    Outcome o = results.is_array() && k < results.size() ? ParseOutcome(results[k].dump())
                                                                         : ParseOutcome(std::string());
                    ++result_.candidates;
                    if (o.ok && o.won && Confirm(plans[first + k], o)) {
                        found = true;
                        return false;
                    }
                    evaluated.emplace_back(plans[first + k], std::move(o));
                }
                return true;
            });
        return found;
    }

    // Last flings per child: one at first, so that a win among the first
    // candidates (the usual case) costs a run or two; then more and more,
    // until each child shares one load of the level among kBranchesPerChild.
    std::size_t GroupSize() const {
        const std::size_t doublings = groupsMade_ / static_cast<std::size_t>(pool_.jobs());
        return doublings >= 8 ? kBranchesPerChild
                              : std::min<std::size_t>(kBranchesPerChild, std::size_t{1} << doublings);
    }

    // Whether `b` is `a` with another last fling released on the same frame.
    static bool Branches(const Plan& a, const Plan& b) {
        if (a.size() != b.size() || a.back().release != b.back().release) return false;
        for (std::size_t i = 0; i + 1 < a.size(); ++i) {
            const Fling &x = a[i], &y = b[i];
            if (x.release != y.release || x.aim.kind != y.aim.kind || x.aim.angle != y.aim.angle ||
                x.aim.point != y.aim.point)
                return false;
        }
        return true;
    }

    // Records the winning plan from a clean start (the recorded run must win
    // too) and, when the replay is to be shipped, plays the recording back
    // from a clean start as the tests will.
    bool Confirm(const Plan& plan, const Outcome& outcome) {
        const std::string recorded = pool_.RunOne([this, plan] {
            std::string error;
            std::optional<engine::Replay> replay = Record(setup_, plan, &error);
            return replay ? replay->ToJson() : std::string();
        });
        ++result_.simulations;
        std::string error;
        std::optional<engine::Replay> replay = engine::Replay::FromJson(recorded, &error);
        if (!replay) {
            result_.notes.push_back("a win of the search did not win when recorded again: " + PlanText(plan));
            return false;
        }
        if (limits_.playBack) {
            const std::string played = pool_.RunOne([this, &replay] {
                const PlayBackResult r = PlayBack(setup_, *replay);
                return json{{"won", r.won}}.dump();
            });
            ++result_.simulations;
            const json verdict = json::parse(played, nullptr, false);
            if (!verdict.is_object() || !verdict.value("won", false)) {
                result_.notes.push_back("a recorded win did not win when played back: " + PlanText(plan));
                return false;
            }
        }
        result_.plan = plan;
        result_.outcome = outcome;
        result_.replay = std::move(replay);
        return true;
    }

    std::vector<Prefix> Beam(const std::vector<std::pair<Plan, Outcome>>& previous) const {
        std::vector<std::pair<PrefixRank, std::size_t>> ranked;
        for (std::size_t i = 0; i < previous.size(); ++i) {
            const auto& [plan, o] = previous[i];
            if (!o.ok || o.won) continue;
            const std::int64_t earliest = plan.back().release + kFlingGap;
            PrefixRank rank;
            rank.order = i;
            rank.closest = o.closest;
            bool usable = false;
            for (const Sample& s : o.samples) {
                if (!s.free || s.frame < earliest) continue;
                usable = true;
                if (s.clearShot >= 0.f && (rank.noShot || s.clearShot < rank.shot)) {
                    rank.noShot = false;
                    rank.shot = s.clearShot;
                }
            }
            if (usable) ranked.push_back({rank, i});
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Prefix> beam;
        std::set<std::pair<std::int64_t, long>> seen;
        for (const auto& [rank, i] : ranked) {
            if (static_cast<int>(beam.size()) >= kBeam) break;
            const auto& [plan, o] = previous[i];
            const float angle = o.flightAngles.empty() ? 0.f : o.flightAngles.back();
            const long bucket = std::lround(angle * 180.f / kPi / kDiversityDegrees);
            if (!seen.insert({plan.back().release, bucket}).second) continue;
            beam.push_back({plan, &o});
        }
        return beam;
    }

    ForkPool& pool_;
    const Setup& setup_;
    const LevelInfo& info_;
    SearchLimits limits_;
    SolveResult& result_;
    Clock::time_point start_;
    std::size_t groupsMade_ = 0;  // children handed plans so far, in this level
};

}  // namespace

std::string PlanText(const Plan& plan) { return PlanToJson(plan).dump(); }

const char* VerdictName(SolveResult::Verdict v) {
    switch (v) {
        case SolveResult::Verdict::Solved:
            return "solved";
        case SolveResult::Verdict::Unsolvable:
            return "unsolvable";
        case SolveResult::Verdict::TimedOut:
            return "timeout";
        case SolveResult::Verdict::NotALevel:
            return "error";
    }
    return "error";
}

LevelInfo ProbeInChild(ForkPool& pool, const Setup& setup) {
    const std::string text = pool.RunOne([&setup] { return Probe(setup).ToJson().dump(); });
    const json j = json::parse(text, nullptr, false);
    if (j.is_object()) {
        try {
            return LevelInfo::FromJson(j);
        } catch (const std::exception&) {
        }
    }
    LevelInfo info;
    info.scene = setup.scene;
    info.pack = "NONE";
    info.error = "the probe ended without a result (it crashed)";
    return info;
}

Difficulty MeasureDifficulty(ForkPool& pool, const Setup& setup, const LevelInfo& info, int samples,
                             SearchLimits limits) {
    const Clock::time_point start = Clock::now();
    Difficulty d;
    d.samples = samples;
    limits.playBack = false;
    const std::int64_t first = std::max<std::int64_t>(info.freeFrame, kFlingGap - 1);
    for (int i = 0; i < samples; ++i) {
        limits.firstFling = Fling{first, Aim::AtAngle(2.f * kPi * static_cast<float>(i) / static_cast<float>(samples))};
        const SolveResult r = LevelSolver(pool, setup, limits).Solve(info);
        if (r.verdict == SolveResult::Verdict::Solved) {
            ++d.winnable;
            if (r.plan.size() == 1) ++d.oneFling;
        }
        if (r.verdict == SolveResult::Verdict::TimedOut) ++d.timedOut;
    }
    d.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return d;
}

LevelSolver::LevelSolver(ForkPool& pool, Setup setup, SearchLimits limits)
    : pool_(pool), setup_(std::move(setup)), limits_(limits) {}

SolveResult LevelSolver::Solve(std::optional<LevelInfo> probed) {
    const Clock::time_point start = Clock::now();
    SolveResult result;
    result.info = probed ? std::move(*probed) : ProbeInChild(pool_, setup_);
    result.simulations = probed ? 0 : 1;
    if (!result.info.isLevel) {
        result.verdict = SolveResult::Verdict::NotALevel;
        result.error = result.info.error.empty() ? "not a level" : result.info.error;
    } else {
        result.maxDepth = result.info.maxMoves < 0 ? kUnlimitedDepth : result.info.maxMoves;
        Search(pool_, setup_, result.info, limits_, result).Run();
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

}  // namespace solver

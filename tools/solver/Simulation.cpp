#include "tools/solver/Simulation.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <stdexcept>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/core/GameController.h"
#include "game/core/GameTypes.h"
#include "game/level/GoalObjective.h"
#include "game/level/LevelController.h"
#include "game/player/PlayerCircle.h"
#include "game/player/PlayerMovement.h"
#include "tools/solver/ForkPool.h"
#include "tools/solver/Geometry.h"
#include "tools/solver/LevelScan.h"

namespace solver {
namespace {

using engine::TouchPhase;

glm::vec2 XY(const glm::vec3& v) { return {v.x, v.y}; }

// One level session and what the solver watches in it.
class LevelRun {
public:
    LevelRun(const Setup& setup, bool record) : setup_(setup) {
        engine::HeadlessOptions options;
        options.width = setup.width;
        options.height = setup.height;
        options.seed = setup.seed;
        options.buildList = setup.buildList;
        options.persistent = setup.persistent;
        runner_ = std::make_unique<engine::HeadlessRunner>(options);
        if (record) runner_->StartRecording();
    }

    bool Load(std::string* error) {
        if (!runner_->LoadScene(setup_.scene, error)) return false;
        scene_ = engine::World::Get().ActiveScene().path;
        if (LevelController* level = LevelController::Instance()) {
            level_ = level;
            level->playerWon.AddListener([this] { MarkWon(); });
            level->playerDied.AddListener([this] {
                if (diedFrame_ < 0) diedFrame_ = runner_->Frame();
            });
        }
        if (engine::GameObject* ball = engine::World::Get().FindWithTag("Player")) {
            ballObject_ = ball;
            movement_ = ball->GetComponent<PlayerMovement>();
            circle_ = ball->GetComponent<PlayerCircle>();
            if (PlayerMovement* m = movement_.Get()) {
                body_ = m->body.Get();
                m->onMove.AddListener([this] { ++flings_; });
            }
        }
        return true;
    }

    engine::HeadlessRunner& runner() { return *runner_; }
    std::int64_t Frame() const { return runner_->Frame(); }
    LevelController* level() const { return level_.Get(); }
    PlayerMovement* movement() const { return movement_.Get(); }
    PlayerCircle* circle() const { return circle_.Get(); }
    engine::Rigidbody2D* body() const { return body_.Get(); }
    engine::GameObject* ballObject() const { return ballObject_.Get(); }

    void Step() {
        runner_->Step();
        // A win goes on to the next scene: its loading counts even if the
        // event was missed (a controller replaced mid-run).
        if (wonFrame_ < 0 && engine::World::Get().ActiveScene().path != scene_) MarkWon();
    }

    bool won() const { return wonFrame_ >= 0; }
    std::int64_t wonFrame() const { return wonFrame_; }
    bool died() const { return diedFrame_ >= 0; }
    std::int64_t diedFrame() const { return diedFrame_; }
    int flings() const { return flings_; }

    // Free to fling at the next input step.
    bool BallFree() const {
        const PlayerMovement* m = movement();
        const PlayerCircle* c = circle();
        return m && m->canMove && (!c || !c->isDead());
    }

    int GoalsReached() const {
        int n = 0;
        for (engine::GameObject* go : engine::World::Get().FindGameObjectsWithTag("Goal"))
            if (const GoalObjective* goal = go->GetComponent<GoalObjective>(); goal && goal->HasCompletedWinCondition())
                ++n;
        return n;
    }

    // Goals not yet reached: centre and the centre distance of a touch.
    std::vector<GoalInfo> OpenGoals() const {
        std::vector<GoalInfo> out;
        const float ball = BallRadius();
        for (engine::GameObject* go : engine::World::Get().FindGameObjectsWithTag("Goal")) {
            const GoalObjective* goal = go->GetComponent<GoalObjective>();
            if (!goal || goal->HasCompletedWinCondition()) continue;
            out.push_back({XY(go->transform().position()), GoalReach(*go) + ball});
        }
        return out;
    }

    float BallRadius() const {
        const engine::GameObject* ball = ballObject();
        return ball ? BallColliderRadius(*ball) : 0.25f;
    }

    // Where the ball will be when the input step of the frame `framesAhead`
    // frames from now runs (after that frame's physics steps), if nothing
    // touches it on the way: the same integration as the physics world
    // (velocity damped by 1 / (1 + h·drag) each step, then moved by h·v).
    glm::vec2 PredictBall(int framesAhead) const {
        const engine::Rigidbody2D* b = body();
        if (!b) return {0.f, 0.f};
        glm::vec2 p = b->position(), v = b->velocity();
        if (engine::HasFlag(b->constraints(), engine::RigidbodyConstraints2D::FreezePosition)) return p;
        const double h = engine::Time::fixedDeltaTime();
        if (!(h > 0.0)) return p;
        double pending = engine::Time::time() - engine::Time::fixedTime();
        const double frame = engine::Replay::kDefaultFrameTime * engine::Time::timeScale();
        const glm::vec2 g = engine::Physics2D::gravity() * b->gravityScale;
        const float hf = static_cast<float>(h);
        for (int f = 0; f < framesAhead; ++f) {
            pending += frame;
            int steps = static_cast<int>(std::floor(pending / h + 1e-9));
            steps = std::min(steps, engine::Time::kMaxFixedStepsPerFrame);
            pending = std::max(0.0, pending - steps * h);
            for (int s = 0; s < steps; ++s) {
                v += g * hf;
                v *= 1.f / (1.f + hf * b->linearDrag);
                p += v * hf;
            }
        }
        return p;
    }

private:
    void MarkWon() {
        if (wonFrame_ < 0) wonFrame_ = runner_->Frame();
    }

    Setup setup_;
    std::unique_ptr<engine::HeadlessRunner> runner_;
    std::string scene_;
    engine::Ref<LevelController> level_;
    engine::Ref<engine::GameObject> ballObject_;
    engine::Ref<PlayerMovement> movement_;
    engine::Ref<PlayerCircle> circle_;
    engine::Ref<engine::Rigidbody2D> body_;
    std::int64_t wonFrame_ = -1, diedFrame_ = -1;
    int flings_ = 0;
};

// Turns a plan's flings into touches, frame by frame, from the live level.
class TouchDriver {
public:
    TouchDriver(LevelRun& run, Plan plan) : run_(run), plan_(std::move(plan)), touches_(plan_.size()) {}

    // A fling after the others, added before its press frame.
    void Add(const Fling& fling) {
        plan_.push_back(fling);
        touches_.emplace_back();
    }
    const Plan& plan() const { return plan_; }

    // Before the frame Frame() runs. False (with `error`) when a fling has no
    // touch points that keep to the screen's rules.
    bool Inject(std::string* error) {
        const std::int64_t f = run_.Frame();
        for (std::size_t i = 0; i < plan_.size(); ++i) {
            const std::int64_t r = plan_[i].release;
            if (f == r - 2) {
                std::optional<FlingTouches> t = TouchesNow(plan_[i], 3);
                if (!t) {
                    if (error) *error = "fling " + std::to_string(i + 1) + " has no touch points inside the play area";
                    return false;
                }
                touches_[i] = *t;
                run_.runner().InjectTouch(0, TouchPhase::Began, t->press);
            } else if (f == r - 1) {
                Refresh(i, 2);
                run_.runner().InjectTouch(0, TouchPhase::Moved, touches_[i].release);
            } else if (f == r) {
                Refresh(i, 1);
                run_.runner().InjectTouch(0, TouchPhase::Ended, touches_[i].release);
            }
        }
        return true;
    }

private:
    // With relative aim the flight leaves along the line from the ball's
    // screen point to the release: the release again, from where the ball
    // is now expected to be at the lift. The press is down already and only
    // has to stay a drag's length away. Without relative aim the line runs
    // from the press, which the ball's moving does not shift.
    void Refresh(std::size_t i, int framesAhead) {
        if (!RelativeAim()) return;
        std::optional<FlingTouches> t = TouchesNow(plan_[i], framesAhead);
        if (!t) return;  // keep the last good point: the ball has moved but a little
        if (glm::distance(t->release, touches_[i].press) >= MinDragPixels()) touches_[i].release = t->release;
    }

    static const GameController* Controller() { return engine::World::Get().FindObjectOfType<GameController>(true); }
    // The movement reads the options from the game controller, and without
    // one aims neither inverted nor from the ball.
    static bool RelativeAim() {
        const GameController* gc = Controller();
        return gc && gc->relativeAim;
    }
    static bool InverseAim() {
        const GameController* gc = Controller();
        return gc && gc->inverseAim;
    }

    float MinDragPixels() const {
        const PlayerMovement* m = run_.movement();
        const float threshold = m && m->movSettings ? m->movSettings->minDistanceToShoot : 0.15f;
        // Half as much again: the camera's fling zoom changes the scale a little.
        return threshold * PixelsPerUnit() * 1.5f + 1.f;
    }

    static float PixelsPerUnit() {
        const engine::Camera* cam = engine::Camera::main();
        if (!cam) return 0.f;
        return glm::distance(XY(cam->WorldToScreenPoint({0.f, 0.f, 0.f})),
                             XY(cam->WorldToScreenPoint({1.f, 0.f, 0.f})));
    }

    std::optional<FlingTouches> TouchesNow(const Fling& fling, int framesAhead) const {
        const engine::Camera* cam = engine::Camera::main();
        if (!cam) return std::nullopt;
        const glm::vec2 ball = run_.PredictBall(framesAhead);
        glm::vec2 dir = fling.aim.kind == Aim::Kind::Angle
                            ? glm::vec2(std::cos(fling.aim.angle), std::sin(fling.aim.angle))
                            : fling.aim.point - ball;
        const float length = glm::length(dir);
        if (!(length > 1e-6f)) return std::nullopt;
        dir /= length;
        const glm::vec2 ballScreen = XY(cam->WorldToScreenPoint({ball, 0.f}));
        const glm::vec2 ahead = XY(cam->WorldToScreenPoint({ball + dir, 0.f}));
        const glm::vec2 pull = (ahead - ballScreen) * (InverseAim() ? -1.f : 1.f);
        return TouchesFor(ballScreen, pull, RelativeAim(), TouchArea(engine::Screen::width(), engine::Screen::height()),
                          MinDragPixels());
    }

    LevelRun& run_;
    Plan plan_;
    std::vector<FlingTouches> touches_;
};

float AngleOf(glm::vec2 v) { return std::atan2(v.y, v.x); }

// Nearest open goal the ball reaches in a straight line without touching a
// shape; -1 when none does.
float ClearShot(glm::vec2 ball, float radius, const std::vector<GoalInfo>& goals,
                const std::vector<LevelShape>& shapes) {
    float best = -1.f;
    for (const GoalInfo& g : goals) {
        const float d = glm::distance(ball, g.position);
        if (best >= 0.f && d >= best) continue;
        // The path ends where the ball first touches the goal's trigger.
        const glm::vec2 to = d > g.reach ? g.position + (ball - g.position) * (g.reach / d) : ball;
        if (PathClear(ball, to, radius, shapes)) best = d;
    }
    return best;
}

}  // namespace

LevelInfo Probe(const Setup& setup) {
    LevelInfo info;
    info.scene = setup.scene;
    info.pack = std::string(PackNameToString(PackName::NONE));
    LevelRun run(setup, false);
    if (!run.Load(&info.error)) return info;
    info.loaded = true;
    const LevelController* level = run.level();
    if (level) {
        info.pack = std::string(PackNameToString(level->pack));
        info.levelNumber = level->levelNumber;
    }
    const PlayerMovement* movement = run.movement();
    if (!level || !movement || !run.body()) {
        info.error =
            !level ? "no level controller" : "no ball (an object tagged Player with PlayerMovement and a body)";
        return info;
    }
    info.maxMoves = movement->GetMaxMoves();
    if (info.maxMoves == 0) {
        info.error = "the ball's move budget is 0: it can never be flung";
        return info;
    }
    // The ball is held through the start effects; find the first input step
    // that sees it free.
    while (!run.BallFree() && run.Frame() < kMaxStartFrames) run.Step();
    if (!run.BallFree()) {
        info.error = "the level never frees the ball (waited " + std::to_string(kMaxStartFrames) + " frames)";
        return info;
    }
    info.freeFrame = run.Frame();
    info.ballStart = run.body()->position();
    info.ballRadius = run.BallRadius();
    info.goals = run.OpenGoals();
    if (info.goals.empty()) {
        info.error = "no goal (an active object tagged Goal)";
        return info;
    }
    const std::vector<LevelShape> before = ScanShapes(run.ballObject());
    for (const LevelShape& s : before)
        if (s.bounces)
            for (const Face& f : FacesOf(s)) info.bounceFaces.push_back(f);
    // Moving hazards, idle loops and beats (a blinking block's tag, a
    // blinking changer's colour): any change of the shapes over the next few
    // seconds, looked at as they go, so a loop that is back in place at the
    // end or a phase that first switches late is still seen.
    for (int i = 1; i <= kMotionWatchFrames && run.BallFree() && !info.moving; ++i) {
        run.Step();
        if (i % kMotionWatchStep == 0) info.moving = !SameShapes(before, ScanShapes(run.ballObject()));
    }
    info.isLevel = true;
    return info;
}

namespace {

// Plays a plan frame by frame and keeps its outcome. The plan may grow at a
// branch: run to the press frame of a last fling shared by many candidates,
// fork, and add each candidate's fling in its own child; up to that frame
// the run is the same as a run of the whole plan from the start.
class PlanPlayer {
public:
    // `lastRelease`: the release frame of the plan's last fling, known before
    // that fling is (the branch's), from which the flight is watched.
    PlanPlayer(LevelRun& run, Plan plan, std::int64_t lastRelease, bool samples)
        : run_(run), driver_(run, std::move(plan)), last_(lastRelease), samples_(samples) {}

    void Add(const Fling& fling) { driver_.Add(fling); }
    std::int64_t End() const { return last_ + engine::Replay::kTailFrames + 1; }
    bool Over() const { return over_; }

    // Runs frames until Frame() reaches `frame` or the run is decided (a
    // win, a death, a fling that could not be made).
    void RunTo(std::int64_t frame) {
        const Plan& plan = driver_.plan();
        while (!over_ && run_.Frame() < frame) {
            if (!driver_.Inject(&out_.error)) {
                Stop(false);
                return;
            }
            run_.Step();
            const std::int64_t ran = run_.Frame() - 1;
            // Each release must have flung: a refused touch is a plan that cannot be played.
            while (nextCheck_ < plan.size() && ran >= plan[nextCheck_].release) {
                if (run_.flings() < static_cast<int>(nextCheck_) + 1) {
                    out_.error = "fling " + std::to_string(nextCheck_ + 1) + " was not made";
                    Stop(false);
                    return;
                }
                const engine::Rigidbody2D* body = run_.body();
                out_.flightAngles.push_back(body ? AngleOf(body->velocity()) : 0.f);
                ++nextCheck_;
            }
            if (run_.won() || run_.died()) {
                Stop(true);
                return;
            }
            if (ran >= last_) Watch(ran);
        }
        if (run_.Frame() >= End()) Stop(true);
    }

    Outcome Result() {
        if (!over_) Stop(true);
        return out_;
    }

private:
    void Watch(std::int64_t ran) {
        const engine::Rigidbody2D* body = run_.body();
        if (!body) return;
        const glm::vec2 at = body->position();
        const std::vector<GoalInfo> goals = run_.OpenGoals();
        for (const GoalInfo& g : goals)
            out_.closest = std::min(out_.closest, std::max(0.f, glm::distance(at, g.position) - g.reach));
        if (!samples_) return;
        Sample s;
        s.frame = ran;
        s.position = at;
        s.velocity = body->velocity();
        s.free = run_.BallFree();
        if (s.free) s.clearShot = ClearShot(at, run_.BallRadius(), goals, ScanShapes(run_.ballObject()));
        out_.samples.push_back(s);
    }

    void Stop(bool ok) {
        over_ = true;
        out_.ok = ok;
        if (!ok) return;
        out_.won = run_.won();
        out_.wonFrame = run_.wonFrame();
        out_.died = run_.died() && !run_.won();
        out_.diedFrame = run_.diedFrame();
        out_.goalsReached = run_.GoalsReached();
    }

    LevelRun& run_;
    TouchDriver driver_;
    std::int64_t last_;
    bool samples_;
    bool over_ = false;
    std::size_t nextCheck_ = 0;
    Outcome out_;
};

}  // namespace

Outcome Simulate(const Setup& setup, const Plan& plan, bool samples) {
    Outcome out;
    if (plan.empty()) {
        out.error = "an empty plan";
        return out;
    }
    LevelRun run(setup, false);
    if (!run.Load(&out.error)) return out;
    PlanPlayer player(run, plan, plan.back().release, samples);
    player.RunTo(player.End());
    return player.Result();
}

std::vector<Outcome> SimulateBranches(const Setup& setup, const Plan& prefix, const std::vector<Fling>& lasts,
                                      bool samples) {
    std::vector<Outcome> outcomes;
    if (lasts.empty()) return outcomes;
    const std::int64_t release = lasts.front().release;
    for (const Fling& f : lasts)
        if (f.release != release)
            throw std::logic_error("SimulateBranches: the branches differ in their release frame");
    LevelRun run(setup, false);
    Outcome failed;
    if (!run.Load(&failed.error)) return std::vector<Outcome>(lasts.size(), failed);
    PlanPlayer player(run, prefix, release, samples);
    // The last fling's press comes 2 frames before its release.
    player.RunTo(release - 2);
    if (player.Over()) return std::vector<Outcome>(lasts.size(), player.Result());
    ForkPool branches(1);
    // This process's stderr is already what the solver asked for.
    branches.KeepChildStderr(true);
    std::vector<ForkPool::Task> tasks;
    for (const Fling& f : lasts)
        tasks.push_back([&player, f] {
            player.Add(f);
            player.RunTo(player.End());
            return player.Result().ToJson().dump();
        });
    for (const std::string& text : branches.Run(tasks)) outcomes.push_back(ParseOutcome(text));
    return outcomes;
}

Outcome ParseOutcome(const std::string& text) {
    Outcome o;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        o.error = "the simulation ended without a result (it crashed)";
        return o;
    }
    try {
        return Outcome::FromJson(j);
    } catch (const std::exception& e) {
        o.error = std::string("unreadable simulation result: ") + e.what();
        return o;
    }
}

std::optional<engine::Replay> Record(const Setup& setup, const Plan& plan, std::string* error) {
    LevelRun run(setup, true);
    if (!run.Load(error)) return std::nullopt;
    TouchDriver driver(run, plan);
    const std::int64_t end =
        plan.empty() ? engine::Replay::kTailFrames : plan.back().release + engine::Replay::kTailFrames + 1;
    while (run.Frame() < end) {
        if (!driver.Inject(error)) return std::nullopt;
        run.Step();
    }
    if (!run.won()) {
        if (error) *error = "the recorded run did not win";
        return std::nullopt;
    }
    return run.runner().Recorded();
}

PlayBackResult PlayBack(const Setup& setup, const engine::Replay& replay) {
    PlayBackResult result;
    Setup s = setup;
    if (s.scene.empty()) s.scene = replay.scene;
    s.width = replay.width;
    s.height = replay.height;
    s.seed = replay.seed;
    LevelRun run(s, false);
    if (!run.Load(&result.error)) return result;
    result.loaded = true;
    run.runner().Play(replay);
    const std::int64_t length = replay.PlaybackLength();
    while (run.Frame() < length) run.Step();
    result.won = run.won();
    result.wonFrame = run.wonFrame();
    result.hashMatch = run.runner().HashMatch();
    return result;
}

}  // namespace solver

#pragma once
// PlayerAchievements: the achievement rules the ball reports to right after
// it has counted a fling, a bounce, a death or a colour change. The scene's
// achievement rules component implements it.
//
// Find() gives the scene's rules through their class-wide instance
// (GameHooks::Find), the one the level flow and the air fields reach too; a
// scene without them (a test, a demo) has none and the report is skipped.
// The counting itself (GameController) never depends on it. Main thread only.
class PlayerAchievements {
public:
    virtual ~PlayerAchievements() = default;
    // After a fling is counted.
    virtual void UnlockAchievementBeyond() = 0;
    // After a bounce is counted, in this order.
    virtual void UnlockAchievementBouncingAround() = 0;
    virtual void UnlockAchievementGettingDizzy() = 0;
    // After a death is counted, in this order.
    virtual void UnlockAchievementFirstOfMany() = 0;
    virtual void UnlockAchievementGettingTheHangOfIt() = 0;
    // After a colour change is counted, in this order.
    virtual void UnlockAchievementshifter() = 0;
    virtual void UnlockAchievementMasterCamouflage() = 0;

    static PlayerAchievements* Find();
};

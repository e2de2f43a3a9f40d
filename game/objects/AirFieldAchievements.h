#pragma once
// AirFieldAchievements: the achievement rules an air field reports to right
// after it has counted a push. The scene's achievement rules component
// implements it.
//
// Find() gives the scene's rules through their class-wide instance
// (GameHooks::Find), the one the level flow and the ball reach too; a scene
// without them (a test, a demo) has none and the report is skipped. The
// counting itself (GameController) never depends on it. Main thread only.
class AirFieldAchievements {
public:
    virtual ~AirFieldAchievements() = default;
    // After a speed pad's push is counted, in this order.
    virtual void UnlockAchievementWindy() = 0;
    virtual void UnlockAchievementSpeedIsKey() = 0;
    // After a black hole's pull is counted, in this order.
    virtual void UnlockAchievementBeatifulAndDangerous() = 0;
    virtual void UnlockAchievementCantPullMe() = 0;

    static AirFieldAchievements* Find();
};

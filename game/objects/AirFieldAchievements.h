#pragma once
// AirFieldAchievements: the achievement rules an air field reports to right
// after it has counted a push. The scene's achievement rules component
// implements it.
//
// Find() looks the scene's rules up at each call and keeps the one found
// until its object is gone; a scene without them (a test, a demo) has none
// and the report is skipped. The counting itself (GameController) never
// depends on it. Inactive objects count. Main thread only.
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

#pragma once
// GoalObjective: what the level's win test asks of each goal. A level is won
// once every active object tagged "Goal" answers true.
class GoalObjective {
public:
    virtual ~GoalObjective() = default;
    virtual bool HasCompletedWinCondition() const = 0;
};

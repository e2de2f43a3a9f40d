#pragma once
// Goal: the base of a level's goals, a circle shape (layer 8) that the win
// test reads through GoalObjective. A goal's condition, once met, stays met
// for the rest of the scene: no death or reload clears it.
#include <string_view>

#include "game/level/GoalObjective.h"
#include "game/objects/Circle.h"

class Goal : public Circle, public GoalObjective {
    ZARNEL_COMPONENT(Goal)
public:
    static constexpr std::string_view goalTag = "Goal";

    Goal() { overrideAlpha = true; }

    bool winCondition = false;
};

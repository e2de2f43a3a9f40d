/*
 * Counts an end only once its half-second wait has run out.
 */
#include "tests/game/support/SlowEndLevel.h"

ZARNEL_REGISTER(SlowEndLevel, "SlowEndLevel") { b.Base<LevelController>(); }

engine::Routine SlowEndLevel::EndLevel() {
    co_await engine::WaitForSeconds(kEndSeconds);
    ++endsFinished;
}

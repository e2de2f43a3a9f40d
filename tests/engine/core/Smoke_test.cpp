/*
 * Creates an object in a freshly reset world and expects non-null, then resets again.
 */
#include <gtest/gtest.h>
#include "engine/core/World.h"
TEST(Smoke, Builds) { engine::World::Reset(); EXPECT_NE(engine::World::Get().CreateGameObject("a"), nullptr); engine::World::Reset(); }

// The look-at scene of the level objects (tests/content/fixtures/objects,
// rendered for docs/screenshots/objects.png) loads from the shipped prefabs
// and runs without a message: portals linked to each other, fields with
// their effectors, the rounded shape built.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/tween/Tweens.h"
#include "game/objects/AirThingController.h"
#include "game/objects/MeshBuilder.h"
#include "game/objects/PortalController.h"
#include "game/objects/Rotate.h"
#include "tests/support/EngineTest.h"

namespace {

// The check, the build list and the load all use this one path, so the scene that is loaded is the
// one that was checked and listed.
const std::string kScene = "tests/content/fixtures/objects/Objects.json";

class ObjectsScene : public enginetest::QuietEngineTest {
protected:
};

// The content check is an EXPECT, so its messages are reported and the load is still tried. The
// build list and the load are ASSERTs, because nothing after them means anything without a scene.
TEST_F(ObjectsScene, LoadsAndRunsQuietly) {
    EXPECT_EQ(engine::SceneManager::CheckScene(kScene), std::vector<std::string>{});
    std::string error;
    ASSERT_TRUE(engine::SceneManager::SetBuildList({kScene}, &error)) << error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kScene, &error)) << error;
    // Thirty frames make the half second that the spin check below counts on, which is 1/60 s a
    // frame.
    for (int i = 0; i < 30; ++i) engine::Engine::Get().RunFrame();

    engine::World& world = engine::World::Get();
    const auto portals = world.FindObjectsOfType<PortalController>();
    // The count is an ASSERT because the next lines index both portals. Their order doesn't
    // matter, as the link is checked in both directions.
    ASSERT_EQ(portals.size(), 2u);
    EXPECT_EQ(portals[0]->connectedPortal.Get(), portals[1]);
    EXPECT_EQ(portals[1]->connectedPortal.Get(), portals[0]);

    const auto fields = world.FindObjectsOfType<AirThingController>();
    ASSERT_EQ(fields.size(), 2u);
    for (const AirThingController* f : fields) {
        EXPECT_TRUE(f->col);
        EXPECT_TRUE(f->GetComponent<engine::AreaEffector2D>());
    }

    const auto shapes = world.FindObjectsOfType<MeshBuilder>();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_GT(shapes[0]->area, 1.9f);
    EXPECT_GT(shapes[0]->GetComponent<engine::PolygonCollider2D>()->shapeCount(), 0);

    ASSERT_EQ(world.FindObjectsOfType<Rotate>().size(), 1u);
    // Passing 40 within half a second takes a rate above 80 a second.
    EXPECT_GT(world.FindObjectsOfType<Rotate>()[0]->angle.y, 40.f) << "half a second of spin";

    // Entries of any level fail the test, not just errors. The loop stands last so that it also
    // sees what the load and the thirty frames logged.
    for (const engine::LogEntry& e : engine::Log::Buffer()) ADD_FAILURE() << e.text;
}

}  // namespace

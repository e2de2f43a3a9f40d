/*
 * Follows a prefab from the component field that names it to the copies made from it. The tests
 * load a fixture scene, take the prefab from a Probe's spawn field and instantiate it, then use
 * the journal's counts to see which creation calls ran and when. Pointers into the copies show
 * where inner references land. The last two tests check that a failed read leaves no cache entry
 * and that reading content adds nothing to a type's own list of instances.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/content/Prefab.h"
#include "engine/core/Transform.h"
#include "tests/engine/content/ContentTestFixture.h"
#include "tests/support/EngineTest.h"

using engine::GameObject;
using engine::World;
using scenetest::CountOf;
using scenetest::Other;
using scenetest::Probe;

class PrefabAsset : public ContentTest {};

TEST_F(PrefabAsset, AFieldLoadsItOnceAndSharesIt) {
    Load(Scene("spawner.json"));
    Probe* spawner = Object("Spawner")->GetComponent<Probe>();
    ASSERT_NE(spawner->spawn, nullptr);
    EXPECT_EQ(spawner->spawn->path(), Prefab("Gadget.json"));
    EXPECT_EQ(spawner->spawn->name(), "Gadget");
    // The two are Spawner and Holder.
    EXPECT_EQ(World::Get().Objects().size(), 2u) << "naming a prefab builds nothing";

    engine::LoadContext ctx;
    // A fresh context still gets the same pointer, so the asset is shared by type and path, not
    // per context.
    EXPECT_EQ(engine::AssetCache::Load<engine::Prefab>(Prefab("Gadget.json"), ctx), spawner->spawn);
}

TEST_F(PrefabAsset, InstantiateRunsTheCreationCallsAtOnceAndWiresTheCopy) {
    Load(Scene("spawner.json"));
    Frame();
    const auto& gadget = *Object("Spawner")->GetComponent<Probe>()->spawn;
    GameObject* holder = Object("Holder");
    // Moved away from the origin so that a position taken as local would show: under an unturned,
    // unscaled holder the copy would land at x = 101 instead of 1.
    holder->transform().SetPosition({100, 0, 0});

    const glm::quat turn = engine::Transform::FromEuler({0, 0, 90});
    GameObject* a = engine::Instantiate(gadget, {1, 2, 0}, turn, &holder->transform());
    EXPECT_EQ(CountOf("Gadget.Awake"), 1) << "Awake ran before Instantiate returned";
    EXPECT_EQ(CountOf("Knob.OnEnable"), 1);
    // Start waits for a frame: still 0 here, and 2 after the Frame below, one for each copy.
    EXPECT_EQ(CountOf("Gadget.Start"), 0);
    EXPECT_EQ(a->transform().parent(), &holder->transform());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a->transform().position(), glm::vec3(1, 2, 0), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a->transform().eulerAngles(), glm::vec3(0, 0, 90), 1e-3f)));

    GameObject* b = gadget.Instantiate();
    EXPECT_EQ(b->transform().parent(), nullptr);
    // With two copies alive, a reference that led to the other copy or to the prefab itself would
    // fail here.
    for (GameObject* copy : {a, b}) {
        GameObject* knob = &copy->transform().Find("Knob")->gameObject();
        EXPECT_EQ(copy->GetComponent<Probe>()->targetObject.Get(), knob) << "inner references land on the copy";
        EXPECT_EQ(knob->GetComponent<Probe>()->partner.Get(), copy->GetComponent<Probe>());
        EXPECT_EQ(copy->transform().Find("Knob/Tip")->gameObject().GetComponent<Other>()->value, 1);
        EXPECT_EQ(copy->scene(), World::Get().ActiveScene().handle);
    }
    Frame();
    EXPECT_EQ(CountOf("Gadget.Start"), 2);
}

TEST_F(PrefabAsset, InsideABatchTheCopyWaitsForTheBatchEnd) {
    Load(Scene("spawner.json"));
    const auto& gadget = *Object("Spawner")->GetComponent<Probe>()->spawn;
    World::Get().BeginBatch();
    gadget.Instantiate();
    EXPECT_EQ(CountOf("Gadget.Awake"), 0);
    World::Get().EndBatch();
    EXPECT_EQ(CountOf("Gadget.Awake"), 1);
}

TEST_F(PrefabAsset, ABrokenPrefabIsReportedAndNotCached) {
    std::vector<std::string> errors;
    // Read returns null and lists the faults, while AssetCache::Load further down throws a
    // ContentError for the same file.
    EXPECT_EQ(engine::Prefab::Read(Prefab("BrokenInner.json"), errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 can match only at the start, so the message has to open with the
    // location.
    EXPECT_EQ(
        errors[0].rfind(Prefab("BrokenInner.json") + ", object 'Inner', component SceneTestProbe, field nope: ", 0), 0u)
        << errors[0];

    engine::LoadContext ctx;
    ctx.file = "caller.json";
    EXPECT_THROW(engine::AssetCache::Load<engine::Prefab>(Prefab("BrokenInner.json"), ctx), engine::ContentError);
    EXPECT_EQ(engine::AssetCache::Find(typeid(engine::Prefab), Prefab("BrokenInner.json")), nullptr);
}

TEST_F(PrefabAsset, ReadingContentLeavesNoInstanceBehind) {
    // Only components on objects of the World may sit in a type's own list
    // of instances; the check's instances and a held prefab's must not.
    auto& listed = scenetest::Listed::All();
    Load(Scene("listed.json"));
    // The prefab held by Maker has a Listed component too, yet only the scene's own is counted.
    // The variable is a reference, so each later size is that of the live list.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], Object("Here")->GetComponent<scenetest::Listed>());

    EXPECT_FALSE(engine::SceneManager::LoadSceneNow(Broken("listed_broken.json"), nullptr));
    EXPECT_EQ(listed.size(), 1u);

    GameObject* copy = Object("Maker")->GetComponent<Probe>()->spawn->Instantiate();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1], copy->GetComponent<scenetest::Listed>());
    // Both entries, the scene's and the copy's, have to leave the list when their objects go.
    enginetest::StartCaseAfresh();
    EXPECT_TRUE(listed.empty());
}

/*
 * Loads scene files and checks what stands in the World afterwards: authored values, resolved
 * references, and prefab instances with their overrides. Broken files go through LoadSceneNow,
 * CheckScene or both, and the faults must be reported with file, object, component and field as
 * far as these are known. The large table of faults runs on top of a sound scene, so that a
 * refused load can be seen to leave its objects, journal and handle alone. Asset files go through
 * AssetCache::Load, which reports a fault by throwing.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/content/SceneLoader.h"
#include "engine/core/Transform.h"
#include "tests/engine/content/ContentTestFixture.h"

using engine::GameObject;
using engine::World;
using scenetest::Other;
using scenetest::Probe;

namespace {

// Each component may be off by 1e-4, since values that pass through a rotation rarely come back
// exact.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// True when `c` is a component of an object that lives in the World (not a
// template's stand-in).
bool InWorld(const engine::Object* o) {
    for (const auto& go : World::Get().Objects()) {
        // The object itself counts as well as its components, as the references under test may
        // lead to either. The comparison is by address, so an equal copy elsewhere does not pass.
        if (go.get() == o) return true;
        for (const auto& c : go->components())
            if (c.get() == o) return true;
    }
    return false;
}

}  // namespace

class SceneLoad : public ContentTest {};

TEST_F(SceneLoad, BuildsObjectsWithTheirAuthoredValues) {
    Load(Scene("basic.json"));
    // Root, Child, Sleeper and Plain.
    EXPECT_EQ(World::Get().Objects().size(), 4u);

    GameObject* root = Object("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, "Level");
    EXPECT_EQ(root->layer, 3);
    EXPECT_TRUE(Near(root->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(root->transform().localEulerAngles(), {0, 0, 90}));
    // [x, y] scales keep z at 1.
    EXPECT_TRUE(Near(root->transform().localScale(), {2, 3, 1}));

    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "hello");
    EXPECT_EQ(probe->kind, SceneTestKind::Large);
    EXPECT_EQ(probe->offset, glm::vec2(0.5f, -1.f));
    // Colour channels are held as 0 to 1, so 128 of 255 becomes about 0.502.
    EXPECT_NEAR(probe->tint.g, 128.f / 255.f, 1e-6f);

    GameObject* child = Object("Child");
    ASSERT_NE(child, nullptr);
    // The parent link is what gives the world position checked below: (1, 0) scaled by (2, 3) is
    // (2, 0), turned 90° about z it is (0, 2), and added to the root's (1, 2, 3) it is (1, 4, 3).
    EXPECT_EQ(child->transform().parent(), &root->transform());
    // Local position [1, 0] under a parent turned 90° about z and scaled (2, 3).
    EXPECT_TRUE(Near(child->transform().position(), {1, 4, 3}));
    ASSERT_NE(child->GetComponent<Other>(), nullptr);
    // A disabled component is still built and filled, as its value of 4 shows.
    EXPECT_FALSE(child->GetComponent<Other>()->enabled());
    EXPECT_EQ(child->GetComponent<Other>()->value, 4);

    GameObject* sleeper = Object("Sleeper");
    ASSERT_NE(sleeper, nullptr);
    // Object is used for the lookup because World::Find would not see an inactive object.
    EXPECT_FALSE(sleeper->activeSelf());
    EXPECT_EQ(scenetest::CountOf("Sleeper.Awake"), 0) << "an inactive object is not awoken";
    EXPECT_EQ(scenetest::CountOf("Root.Awake"), 1);
    EXPECT_EQ(Object("Plain")->components().size(), 1u) << "a bare object has its Transform only";
}

TEST_F(SceneLoad, ReferencesResolveToTheBuiltObjectsAndComponents) {
    Load(Scene("refs.json"));
    GameObject* a = Object("A");
    GameObject* b = Object("B");
    GameObject* c = Object("C");
    ASSERT_TRUE(a && b && c);
    Probe* ap = a->GetComponent<Probe>();
    Probe* bp = b->GetComponent<Probe>();
    Probe* cp = c->GetComponent<Probe>();

    // References are written alike in the file, and the type of the field decides what an id
    // yields: the object, its Transform or one of its components.
    EXPECT_EQ(ap->targetObject.Get(), b) << "an object id gives the object";
    EXPECT_EQ(ap->targetTransform.Get(), &b->transform()) << "an object id gives its Transform";
    EXPECT_EQ(ap->partner.Get(), bp) << "a component id gives the component";
    // A and B point at each other, so whichever is read first names something not read yet.
    // References can therefore be resolved only once both exist.
    EXPECT_EQ(bp->partner.Get(), ap) << "references may go both ways";
    EXPECT_EQ(ap->other.Get(), b->GetComponent<Other>()) << "an object id gives its component of the wanted type";
    EXPECT_EQ(cp->targetTransform.Get(), &Object("CChild")->transform());
    EXPECT_TRUE(cp->partner.IsUnset()) << "null is an empty reference";

    // A null entry keeps its place, so the list has three entries with the middle one unset, and
    // the indexes match the file.
    ASSERT_EQ(ap->friends.size(), 3u);
    EXPECT_EQ(ap->friends[0].Get(), bp);
    EXPECT_TRUE(ap->friends[1].IsUnset());
    EXPECT_EQ(ap->friends[2].Get(), cp);

    // The same rules hold further down: in a record, in a list inside a record and in a list of
    // records.
    EXPECT_FLOAT_EQ(ap->point.weight, 2.f);
    EXPECT_EQ(ap->point.anchor.Get(), c) << "a component id gives its object when an object is wanted";
    ASSERT_EQ(ap->point.probes.size(), 1u);
    // A component may also refer to itself, here by way of its own record.
    EXPECT_EQ(ap->point.probes[0].Get(), ap);
    ASSERT_EQ(ap->points.size(), 2u);
    EXPECT_EQ(ap->points[0].anchor.Get(), a);
    EXPECT_TRUE(ap->points[1].anchor.IsUnset());
    ASSERT_EQ(ap->points[1].probes.size(), 1u);
    EXPECT_EQ(ap->points[1].probes[0].Get(), bp);

    // The casts give the braced list a single element type; without them GameObject and Probe
    // pointers would not agree and the loop would not compile.
    for (const engine::Object* target : {static_cast<const engine::Object*>(ap->targetObject.Get()),
                                         static_cast<const engine::Object*>(ap->partner.Get()),
                                         static_cast<const engine::Object*>(ap->point.anchor.Get())})
        EXPECT_TRUE(InWorld(target)) << "references point at the World's objects, never at the reader's stand-ins";

    // Authored values and references are in place before the first Awake.
    EXPECT_EQ(ap->partnerCountAtAwake, 2);
    // Each of the two looked at the other, so the one that awoke first read a partner that had not
    // awoken yet. Both numbers can be right only if the values of all objects are set before any
    // Awake runs.
    EXPECT_EQ(bp->partnerCountAtAwake, 1);
}

TEST_F(SceneLoad, PrefabInstancesTakeTheirOverridesAndKeepTheirOwnIds) {
    Load(Scene("prefabs.json"));
    std::vector<GameObject*> gadgets;
    // Collected by both names, since the second instance is renamed by an override while the first
    // keeps the prefab's name.
    for (const auto& go : World::Get().Objects())
        if (go->name == "Gadget" || go->name == "Gadget Two") gadgets.push_back(go.get());
    ASSERT_EQ(gadgets.size(), 2u);
    // The order of the two in the World is not relied on; the name tells them apart.
    GameObject* g1 = gadgets[0]->name == "Gadget" ? gadgets[0] : gadgets[1];
    GameObject* g2 = gadgets[0]->name == "Gadget" ? gadgets[1] : gadgets[0];

    // A plain instance: the prefab as authored, placed by the instance.
    Probe* core1 = g1->GetComponent<Probe>();
    GameObject* knob1 = &g1->transform().Find("Knob")->gameObject();
    EXPECT_EQ(g1->tag, "Gadget");
    EXPECT_TRUE(Near(g1->transform().position(), {10, 0, 0}));
    EXPECT_EQ(core1->count, 1);
    EXPECT_EQ(core1->label, "stock");
    // Both instances contain the same inner ids, so a scope shared across the scene would be
    // ambiguous. Each instance looks its ids up among its own objects.
    EXPECT_EQ(core1->targetObject.Get(), knob1) << "inner ids resolve inside their own instance";
    EXPECT_EQ(core1->partner.Get(), knob1->GetComponent<Probe>());
    EXPECT_EQ(knob1->GetComponent<Probe>()->partner.Get(), core1);

    // Overrides: replaced fields change, the others stay as the prefab has them.
    Probe* core2 = g2->GetComponent<Probe>();
    GameObject* knob2 = &g2->transform().Find("Knob")->gameObject();
    EXPECT_EQ(g2->tag, "Special");
    EXPECT_TRUE(Near(g2->transform().localEulerAngles(), {0, 0, 90}));
    EXPECT_EQ(core2->count, 5);
    EXPECT_EQ(core2->label, "stock");
    // Ball is an object of the scene and unknown to the prefab. The other side of this rule is the
    // override_unknown_ref case below, where an override that uses a bare inner id is refused.
    EXPECT_EQ(core2->targetObject.Get(), Object("Ball")) << "an override's reference is read in the scene's scope";
    EXPECT_EQ(core2->partner.Get(), knob2->GetComponent<Probe>()) << "each instance references its own objects";
    // This override is aimed at a child, while those above change the root of the instance.
    EXPECT_TRUE(Near(knob2->transform().localPosition(), {0, 2, 0}));
    EXPECT_EQ(knob2->GetComponent<Probe>()->label, "overridden");
    EXPECT_EQ(knob2->GetComponent<Probe>()->count, 10);
    EXPECT_FALSE(g2->transform().Find("Knob/Tip")->gameObject().activeSelf());
    // The first instance keeps its Tip active, so the override changed one instance and not the
    // prefab they share.
    EXPECT_TRUE(g1->transform().Find("Knob/Tip")->gameObject().activeSelf());
    ASSERT_NE(g2->GetComponent<Other>(), nullptr) << "an instance may add components";
    EXPECT_EQ(g2->GetComponent<Other>()->value, 77);
    EXPECT_NE(g2->transform().Find("Extra"), nullptr) << "an instance may add children";

    // A prefab holding an instance of another: the outer override wins.
    GameObject* rack = Object("Rack");
    ASSERT_NE(rack, nullptr);
    GameObject* slot = &rack->transform().Find("Slot")->gameObject();
    EXPECT_EQ(slot->GetComponent<Probe>()->count, 20);
    EXPECT_EQ(slot->GetComponent<Probe>()->label, "outer wins");
    EXPECT_EQ(slot->transform().Find("Knob/Tip")->gameObject().GetComponent<Other>()->value, 2);
    // The rack's own reference leads into the instance nested in it, and lands on the object that
    // was built with the overrides applied.
    EXPECT_EQ(rack->GetComponent<Probe>()->partner.Get(), slot->GetComponent<Probe>());

    // "instance/inner" reaches into instances from outside.
    Probe* ball = Object("Ball")->GetComponent<Probe>();
    ASSERT_EQ(ball->friends.size(), 3u);
    // All three entries are Probes in different instances. The inner ids repeat from one instance
    // to the next, so only the instance named in front makes each of them unique.
    EXPECT_EQ(ball->friends[0].Get(), core1);
    EXPECT_EQ(ball->friends[1].Get(), knob2->GetComponent<Probe>());
    // This one goes two levels deep, through Rack to the instance in its Slot.
    EXPECT_EQ(ball->friends[2].Get(), slot->GetComponent<Probe>());
}

struct BrokenCase {
    const char* file;
    // Gives the file that holds the fault, which need not be the scene being loaded: for a fault
    // inside a prefab it is the prefab's file. It is a std::string because the rows put it
    // together from a folder and a name.
    std::string location;  // "file, object, component, field" exactly
    const char* message;   // a part of what follows the location
};

class BrokenScenes : public ContentTest {};

// Runs every broken file through a load and a check on top of the same sound scene, and compares
// the scene with its state before the first case. No case may change anything, so the rows do not
// depend on their order.
TEST_F(BrokenScenes, AreRefusedWholeWithTheFaultsLocation) {
    // Locations start with one of these two folders: f for faults in the scene file itself, p for
    // faults in a prefab that the scene uses.
    const std::string f = std::string(kFixtures) + "scenes/broken/";
    const std::string p = std::string(kFixtures) + "prefabs/";
    // A new row needs a file with exactly one fault, because the loop asserts a single error and a
    // failed assertion ends the test with the later rows not run. The number rows fail at
    // different stages: 1e400 is beyond a double (about 1.8e308), so parsing stops and only the
    // file can be named, while 1e300 parses but is beyond a float (about 3.4e38), so it is refused
    // at the field with the full location.
    const std::vector<BrokenCase> cases = {
        {"unknown_component.json", f + "unknown_component.json, object 'ball', component SceneTestNope",
         "unknown component type"},
        {"unknown_field.json", f + "unknown_field.json, object 'ball', component SceneTestProbe, field sped",
         "unknown field of SceneTestProbe (it has count, speed,"},
        {"unknown_enum.json", f + "unknown_enum.json, object 'ball', component SceneTestProbe, field kind",
         "unknown name \"Huge\" (expected one of Small, Large)"},
        {"wrong_type.json", f + "wrong_type.json, object 'ball', component SceneTestProbe, field speed",
         "expected a number, found a string \"fast\""},
        {"wrong_type_nested.json",
         f + "wrong_type_nested.json, object 'ball', component SceneTestProbe, field points[1].weight",
         "expected a number, found a boolean true"},
        {"unknown_ref.json", f + "unknown_ref.json, object 'ball', component SceneTestProbe, field partner",
         "reference to unknown id \"nobody\""},
        {"unknown_ref_in_list.json",
         f + "unknown_ref_in_list.json, object 'ball', component SceneTestProbe, field friends[1]",
         "reference to unknown id \"nobody\""},
        {"ref_wrong_type.json", f + "ref_wrong_type.json, object 'ball', component SceneTestProbe, field other",
         "\"b\" names object 'b', which has no SceneTestOther component"},
        {"ref_wrong_type_component.json",
         f + "ref_wrong_type_component.json, object 'ball', component SceneTestProbe, field other",
         "\"bProbe\" names SceneTestProbe component of object 'b', which is not a SceneTestOther"},
        {"ref_malformed.json", f + "ref_malformed.json, object 'ball', component SceneTestProbe, field partner",
         "expected a reference {\"ref\": \"id\"} or null, found a string \"b\""},
        {"duplicate_id.json", f + "duplicate_id.json, object 'Second', component SceneTestProbe",
         "duplicate id \"ball\" (already used by object 'ball')"},
        {"bad_id.json", f + "bad_id.json, object 'a/b', field id", "may hold only letters"},
        {"bad_prefab_path.json", f + "bad_prefab_path.json, object 'm', field prefab",
         "no content file tests/content/fixtures/prefabs/Missing.json"},
        {"prefab_escape.json", f + "prefab_escape.json, object 'm', field prefab",
         "bad content path \"../outside.json\""},
        {"prefab_cycle.json", p + "CycleB.json, object 'a', field prefab",
         "prefab cycle tests/content/fixtures/prefabs/CycleA.json -> tests/content/fixtures/prefabs/CycleB.json -> "
         "tests/content/fixtures/prefabs/CycleA.json"},
        {"unknown_object_key.json", f + "unknown_object_key.json, object 'Box', field postion",
         "unknown key of an object"},
        {"layer_out_of_range.json", f + "layer_out_of_range.json, object 'Box', field layer",
         "a layer is 0 to 31, not 40"},
        {"transform_component.json", f + "transform_component.json, object 'Box', component Transform",
         "every object has its Transform"},
        {"record_as_component.json", f + "record_as_component.json, object 'Box', component SceneTestPoint",
         "is a record type, not a component"},
        {"override_missing_child.json", f + "override_missing_child.json, object 'g', field overrides[\"Nope\"]",
         "the prefab has no child object \"Nope\""},
        {"override_missing_component.json",
         f + "override_missing_component.json, object 'g/Knob', component SceneTestReceiver",
         "object 'g/Knob' has no SceneTestReceiver component to override"},
        {"override_unknown_field.json",
         f + "override_unknown_field.json, object 'g', component SceneTestProbe, field nope",
         "unknown field of SceneTestProbe"},
        // Inner ids are reached from outside as "g/knobProbe" only.
        {"override_unknown_ref.json",
         f + "override_unknown_ref.json, object 'g', component SceneTestProbe, field partner",
         "reference to unknown id \"knobProbe\""},
        {"prefab_broken_inside.json", p + "BrokenInner.json, object 'Inner', component SceneTestProbe, field nope",
         "unknown field of SceneTestProbe"},
        {"asset_prefab_missing.json",
         f + "asset_prefab_missing.json, object 'ball', component SceneTestProbe, field spawn",
         "no content file tests/content/fixtures/prefabs/Missing.json"},
        {"asset_prefab_self.json", f + "asset_prefab_self.json, object 'ball', component SceneTestProbe, field spawn",
         "names itself as an asset"},
        {"bad_json.json", f + "bad_json.json", "not valid JSON"},
        // Numbers that fit no field, and text no file of ours looks like.
        {"number_overflow.json", f + "number_overflow.json", "field \"speed\": number overflow parsing '1e400'"},
        {"float_out_of_range.json", f + "float_out_of_range.json, object 'ball', component SceneTestProbe, field speed",
         "value 1e+300 is out of range"},
        {"int_out_of_range.json", f + "int_out_of_range.json, object 'ball', component SceneTestProbe, field count",
         "value 3000000000.0 is out of range"},
        {"too_deep.json", f + "too_deep.json", "nested deeper than 128"},
        {"not_a_scene.json", f + "not_a_scene.json", "expected a scene {\"objects\": [...]}"},
    };

    // Something has to be loaded for a refusal to be able to damage it; in an empty World the
    // counts below would be 0 before and after in any case.
    Load(Scene("order_a.json"));
    // Objects, journal length and scene handle together mark the current state. The journal grows
    // when a test component records a call, so it would give away an Awake run by a load that was
    // later refused.
    const std::size_t objects = World::Get().Objects().size();
    const std::size_t journal = scenetest::Journal().size();
    const int handle = World::Get().ActiveScene().handle;

    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        // The load comes before the check, and the World is compared after both, so neither of
        // them may touch it.
        EXPECT_FALSE(engine::SceneManager::LoadSceneNow(Broken(c.file), &error));
        const std::vector<std::string> errors = engine::SceneManager::CheckScene(Broken(c.file));
        // Has to be an assertion that stops the test, since the lines below read errors[0].
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_EQ(error, errors[0]) << "a load and a check report the same";
        // The extra two characters take in the ": " after the location, so it must end there.
        // Without them an expected "field speed" would also accept a longer field name that starts
        // the same way.
        EXPECT_EQ(errors[0].substr(0, c.location.size() + 2), c.location + ": ") << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];

        // Refused whole: the current scene stays and no component code ran.
        EXPECT_EQ(World::Get().Objects().size(), objects);
        EXPECT_EQ(scenetest::Journal().size(), journal);
        EXPECT_EQ(World::Get().ActiveScene().handle, handle);
    }
}

TEST_F(BrokenScenes, CheckReportsEveryFaultItFinds) {
    const std::vector<std::string> errors = engine::SceneManager::CheckScene(Broken("many_faults.json"));
    const std::string f = Broken("many_faults.json");
    // Five faults in four objects. Two of them are fields of the same component in 'two', so
    // reading goes on after a fault even within one component.
    ASSERT_EQ(errors.size(), 5u) << ::testing::PrintToString(errors);
    // Looks for a start anywhere in the list, so the order of the reports is left open. The five
    // starts used below differ and none begins another, so with exactly five errors each is
    // matched by one of its own.
    auto has = [&](const std::string& start) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.starts_with(start); });
    };
    EXPECT_TRUE(has(f + ", object 'one', component SceneTestNope: "));
    EXPECT_TRUE(has(f + ", object 'two', component SceneTestProbe, field speed: "));
    EXPECT_TRUE(has(f + ", object 'two', component SceneTestProbe, field kind: "));
    EXPECT_TRUE(has(f + ", object 'three', component SceneTestProbe, field partner: "));
    EXPECT_TRUE(has(f + ", object 'Four', component SceneTestOther: duplicate id \"two\""));
    // No scene was loaded in this test, so an empty World shows that the check built nothing in
    // it.
    EXPECT_TRUE(World::Get().Objects().empty());
}

TEST_F(BrokenScenes, AReferenceToAFaultyObjectIsNotReportedTwice) {
    // Only the unknown component is a fault; the reference to its id is not another.
    const std::vector<std::string> errors = engine::SceneManager::CheckScene(Broken("ref_to_faulty.json"));
    // A second error would mean that the id of the unknown component had been forgotten, making
    // the sound reference to it look like one to an unknown id.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("unknown component type"), std::string::npos);
}

TEST_F(BrokenScenes, AMissingSceneFileIsAnError) {
    const std::vector<std::string> errors = engine::SceneManager::CheckScene("tests/content/fixtures/scenes/none.json");
    // A missing file comes back as an entry in the list like other faults, so callers of
    // CheckScene need no separate way to handle it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no content file tests/content/fixtures/scenes/none.json"), std::string::npos);
}

// Asset files are read as strictly as scenes: a misspelt "fields" would
// otherwise load an asset of defaults without a word.
TEST_F(BrokenScenes, AssetFilesRefuseKeysTheyDoNotHave) {
    engine::LoadContext ctx;
    // A sound file of the same type goes first, to show that the type and the folder work before
    // the two files with wrong keys are tried.
    EXPECT_FLOAT_EQ(engine::AssetCache::Load<scenetest::Point>(Fixture("assets/", "point_good.json"), ctx)->weight,
                    2.f);
    for (const char* key : {"feilds", "bogus"}) {
        // The key is compared as a std::string, by its characters; two const char pointers would
        // be compared by address.
        const std::string file =
            Fixture("assets/", key == std::string("feilds") ? "point_misspelt.json" : "point_bogus.json");
        SCOPED_TRACE(file);
        // A try block instead of EXPECT_THROW, because the text of the exception is checked as
        // well as its type.
        try {
            engine::AssetCache::Load<scenetest::Point>(file, ctx);
            // Reached only when the load did not throw. It records the failure and lets the loop
            // go on to the next key.
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            const std::string what = e.what();
            // The message has to begin with the asset's own path, so that the faulty file is named
            // even when something else asked for it.
            EXPECT_EQ(what.rfind(file, 0), 0u) << what;
            EXPECT_NE(what.find(std::string("field ") + key + ": unknown key"), std::string::npos) << what;
        }
    }
}

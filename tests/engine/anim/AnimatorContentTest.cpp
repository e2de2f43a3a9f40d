// Controller and clip content: curve evaluation, and faults in authored
// files reported with the file and the field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "tests/engine/anim/AnimatorTestSupport.h"

namespace animtest {
namespace {

// Covers two sides of animation content: the value a curve gives at a time, and the loading of
// controller and clip JSON. Curve tests build curves in code and compare them with hand-worked
// values. Fault tests load broken text, keep the message of the ContentError and search it for the
// file, the field path and a telling phrase. The fixture writes real files into a temporary
// content root, so that loads by path, sharing and faults in nested files run through the asset
// cache.
engine::AnimationCurve Curve(engine::CurveInterpolation mode, std::initializer_list<std::pair<float, float>> keys) {
    engine::AnimationCurve c;
    c.interpolation = mode;
    for (auto [t, v] : keys) c.keys.push_back({t, v, 0.f});
    // Tangents come after the last key is in, because a middle key's slope is worked out from the
    // keys on both sides of it.
    if (mode == engine::CurveInterpolation::Smooth) c.ComputeTangents();
    return c;
}

TEST(AnimationCurve, EvaluatesEachInterpolation) {
    using M = engine::CurveInterpolation;
    struct Row {
        M mode;
        float time, expected;
    };
    // Keys (0, 0), (1, 10), (3, 10).
    const Row rows[] = {
        {M::Linear, -1.f, 0.f},
        {M::Linear, 0.25f, 2.5f},
        {M::Linear, 2.f, 10.f},
        {M::Linear, 9.f, 10.f},
        {M::Step, 0.99f, 0.f},
        {M::Step, 1.f, 10.f},
        // Flat at the first key: smoothstep shape, 10 * (3u^2 - 2u^3) plus the
        // middle key's slope (10 - 0) / 3 per second.
        {M::Smooth, 0.5f, 5.f + 10.f / 3.f * (0.125f - 0.25f)},
        {M::Smooth, 0.f, 0.f},
        {M::Smooth, 1.f, 10.f},
    };
    for (const Row& r : rows) {
        const auto c = Curve(r.mode, {{0.f, 0.f}, {1.f, 10.f}, {3.f, 10.f}});
        EXPECT_NEAR(c.Evaluate(r.time), r.expected, 1e-5f) << static_cast<int>(r.mode) << " at " << r.time;
    }
    // The smooth curve overshoots past the middle key (its slope carries on), the
    // linear one never does.
    EXPECT_GT(Curve(M::Smooth, {{0.f, 0.f}, {1.f, 10.f}, {3.f, 10.f}}).Evaluate(1.5f), 10.f);
}

// One row is a complete controller text with a single fault in it, so the message can be tied to
// that fault.
struct BadContent {
    const char* name;
    const char* text;
    const char* field;     // where the message must point
    const char* fragment;  // what it must say
};

// Field paths count from zero and name the element at fault, not its neighbour: with keys at 0,
// 0.5 and 0.2 the fault is keys[2]. When something is absent the path names what lacks it, so a
// transition with neither trigger nor exitTime is reported as transitions[0]. For two states of
// one name, the second is blamed.
TEST(AnimatorContent, FaultsNameFileAndField) {
    const BadContent rows[] = {
        {"unknown property",
         R"({"states": [{"name": "S", "clip": {"curves": [{"property": "alpah", "keys": [[0, 1]]}]}}]})",
         "field states[0].clip.curves[0].property", "unknown property \"alpah\""},
        {"keys out of order",
         R"({"states": [{"name": "S", "clip": {"curves": [{"property": "localScale.x", "keys": [[0, 1], [0.5, 2], [0.2, 3]]}]}}]})",
         "field states[0].clip.curves[0].keys[2]", "does not come after"},
        {"key not a pair",
         R"({"states": [{"name": "S", "clip": {"curves": [{"property": "localScale.x", "keys": [[0, "big"]]}]}}]})",
         "field states[0].clip.curves[0].keys[0]", "expected a value"},
        {"no keys", R"({"states": [{"name": "S", "clip": {"curves": [{"property": "localScale.x", "keys": []}]}}]})",
         "field states[0].clip.curves[0].keys", "non-empty list of keys"},
        {"blended active flag",
         R"({"states": [{"name": "S", "clip": {"curves": [{"property": "active", "interpolation": "smooth", "keys": [[0, 1]]}]}}]})",
         "field states[0].clip.curves[0].interpolation", "use \"step\""},
        {"unknown interpolation",
         R"({"states": [{"name": "S", "clip": {"curves": [{"property": "localScale.x", "interpolation": "cubic", "keys": [[0, 1]]}]}}]})",
         "field states[0].clip.curves[0].interpolation", "unknown interpolation \"cubic\""},
        {"unknown event method",
         R"({"states": [{"name": "S", "clip": {"events": [{"time": 0, "component": "Animator", "method": "Explode"}]}}]})",
         "field states[0].clip.events[0].method", "Animator has no callable method \"Explode\""},
        {"unknown event component",
         R"({"states": [{"name": "S", "clip": {"events": [{"time": 0, "component": "Nobody", "method": "Play"}]}}]})",
         "field states[0].clip.events[0].component", "unknown component type \"Nobody\""},
        {"event argument of the wrong type",
         R"({"states": [{"name": "S", "clip": {"events": [{"time": 0, "component": "Animator", "method": "Play", "argument": 4}]}}]})",
         "field states[0].clip.events[0].argument", "string"},
        {"length before the last key",
         R"({"states": [{"name": "S", "clip": {"length": 0.5, "curves": [{"property": "localScale.x", "keys": [[0, 1], [1, 2]]}]}}]})",
         "field states[0].clip.length", "ends before the last key"},
        {"undeclared trigger", R"({"states": [{"name": "S"}], "transitions": [{"to": "S", "trigger": "go"}]})",
         "field transitions[0].trigger", "trigger \"go\" is not in the controller's triggers"},
        {"unknown target state",
         R"({"triggers": ["go"], "states": [{"name": "S"}], "transitions": [{"to": "T", "trigger": "go"}]})",
         "field transitions[0].to", "no state named \"T\""},
        {"transition with no condition",
         R"({"states": [{"name": "S"}, {"name": "T"}], "transitions": [{"from": "S", "to": "T"}]})",
         "field transitions[0]", "needs a trigger or an exitTime"},
        {"unknown default state", R"({"states": [{"name": "S"}], "defaultState": "X"})", "field defaultState",
         "no state named \"X\""},
        {"two states of one name", R"({"states": [{"name": "S"}, {"name": "S"}]})", "field states[1].name",
         "a second state"},
        {"unknown key", R"({"states": [{"name": "S", "looping": true}]})", "field states[0].looping", "unknown key"},
    };
    for (const BadContent& r : rows) {
        // Declared outside the try block so that it stays empty when nothing is thrown; the
        // searches below then fail, and a fault that loads without complaint fails the test.
        std::string message;
        try {
            // The returned controller is dropped, since only the exception matters here.
            ControllerFrom(r.text);
        } catch (const engine::ContentError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(kFile), std::string::npos) << r.name << ": " << message;
        EXPECT_NE(message.find(r.field), std::string::npos) << r.name << ": " << message;
        // The field and the phrase are searched for separately, which leaves the wording between
        // them free to change.
        EXPECT_NE(message.find(r.fragment), std::string::npos) << r.name << ": " << message;
    }
}

// A controller named by a component field loads through the asset cache,
// and a fault in a clip file it names reports the clip file.
class AnimatorAssetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of this process's own: ctest runs the cases of this
        // fixture side by side, and one's clean-up must not take the other's files.
        std::string pattern = (std::filesystem::temp_directory_path() / "zarnel-anim-XXXXXX").string();
        // mkdtemp creates the folder and overwrites the X's in the string it is given, so it needs
        // a writable buffer and root can be taken from the pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // An output file stream does not create missing folders, so this one must exist before the
        // first Write.
        std::filesystem::create_directories(root / "content/anim");
        // From here on, paths such as content/anim/Pop.json are looked up under the temporary
        // folder.
        engine::ContentPaths::SetRoot(root.string());
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The path is relative to root and its folder must exist. The stream is a temporary, so the
    // file is flushed and closed by the end of the statement and a load on the next line sees the
    // whole text.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    std::filesystem::path root;
};

// Two animators read the same controller path through the reflected field, and equal pointers show
// that the second read got the object the first one loaded. The state names its clip by path where
// other tests write it inline, which covers the second form of that field.
TEST_F(AnimatorAssetFiles, ControllerFieldLoadsSharedControllerAndClipFiles) {
    Write("content/anim/Pop.json",
          R"({"curves": [{"property": "localScale.x", "interpolation": "smooth", "keys": [[0, 0], [0.2, 1]]}]})");
    Write("content/anim/Pop.controller.json",
          R"({"type": "AnimatorController", "states": [{"name": "Pop", "clip": "content/anim/Pop.json"}]})");
    const engine::FieldInfo* field = engine::Animator::StaticType().FindField("controller");
    ASSERT_NE(field, nullptr);
    engine::Animator a1, a2;
    engine::LoadContext ctx;
    // Menu.json is never written; it only stands as the file in which the controller field is said
    // to be.
    ctx.file = "content/scenes/Menu.json";
    field->read(&a1, nlohmann::json("content/anim/Pop.controller.json"), ctx);
    field->read(&a2, nlohmann::json("content/anim/Pop.controller.json"), ctx);
    ASSERT_TRUE(a1.controller);
    EXPECT_EQ(a1.controller, a2.controller);
    ASSERT_TRUE(a1.controller->states[0].clip);
    // No length is authored, so the clip lasts until its last key, at 0.2 s.
    EXPECT_FLOAT_EQ(a1.controller->states[0].length(), 0.2f);
}

// The load asks for Uses.json, which is well formed, and the fault surfaces while its clip is
// followed. The key at time 0 comes after the one at time 1, so keys[1] is the one reported.
TEST_F(AnimatorAssetFiles, FaultInAClipFileNamesTheClipFile) {
    Write("content/anim/Broken.json", R"({"curves": [{"property": "localScale.x", "keys": [[1, 0], [0, 1]]}]})");
    Write("content/anim/Uses.json", R"({"states": [{"name": "S", "clip": "content/anim/Broken.json"}]})");
    engine::LoadContext ctx;
    std::string message;
    try {
        engine::AssetCache::Load<engine::AnimatorController>("content/anim/Uses.json", ctx);
    } catch (const engine::ContentError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("content/anim/Broken.json"), std::string::npos) << message;
    // The path is searched from curves onwards because Broken.json holds the clip at its top
    // level, with no states around it.
    EXPECT_NE(message.find("curves[0].keys[1]"), std::string::npos) << message;
}

TEST(AnimatorShippedContent, DemoControllerLoads) {
    engine::LoadContext ctx;
    auto c = engine::AssetCache::Load<engine::AnimatorController>("content/anim/DemoPanel.json", ctx);
    ASSERT_TRUE(c);
    // Lookups return an index, so 0 is a valid answer and only a negative one means the name is
    // absent.
    EXPECT_GE(c->FindState("Open"), 0);
    EXPECT_GE(c->FindTrigger("openPause"), 0);
}

}  // namespace
}  // namespace animtest

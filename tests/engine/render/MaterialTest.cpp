#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/content/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::AssetCache;
using engine::Color;
using engine::LoadContext;
using engine::Material;
using engine::SpriteRenderer;
using engine::SpriteShape;
using engine::World;

namespace {

class MaterialTest : public rendertest::RenderFixture {
protected:
    // A content root of its own with one material file.
    void WriteMaterial(const std::string& name, const std::string& body) {
        root = std::filesystem::temp_directory_path() / ("zarnel-material-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "content/materials");
        std::ofstream(root / "content/materials" / (name + ".json")) << body;
        engine::ContentPaths::SetRoot(root.string());
    }
    void TearDown() override {
        if (!root.empty()) std::filesystem::remove_all(root);
        RenderFixture::TearDown();
    }
    static std::shared_ptr<Material> Load(const std::string& path) {
        LoadContext ctx;
        ctx.file = "test";
        return AssetCache::Load<Material>(path, ctx);
    }
    std::filesystem::path root;
};

// The fade of one object (its own instance) never changes another user of
// the same shared material, nor the asset; a change to the asset shows on
// every user still drawing with it.
TEST_F(MaterialTest, InstanceIsolatesAndSharedChangesReachEveryUser) {
    WriteMaterial("Tint", R"({"shader": "sprite", "color": [1, 0, 0, 1], "floats": {"_rotation": 45}})");
    auto shared = Load("content/materials/Tint.json");
    ASSERT_TRUE(shared);
    EXPECT_EQ(Load("content/materials/Tint.json"), shared) << "one asset per path";

    SpriteRenderer* a = MakeSprite("a", SpriteShape::Square, {0, 0, 0});
    SpriteRenderer* b = MakeSprite("b", SpriteShape::Square, {1, 0, 0});
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    a->material().SetColor(a->material().color().WithAlpha(0.25f));  // a fade step on a
    EXPECT_FLOAT_EQ(a->drawMaterial().color().a, 0.25f);
    EXPECT_FLOAT_EQ(b->drawMaterial().color().a, 1.f) << "b keeps its look";
    EXPECT_FLOAT_EQ(shared->color().a, 1.f) << "the asset keeps its look";
    EXPECT_FLOAT_EQ(a->material().GetFloat("_rotation"), 45.f) << "the instance starts as a copy";

    shared->SetFloat("_rotation", 10.f);  // a tween of the shared material
    EXPECT_FLOAT_EQ(b->drawMaterial().GetFloat("_rotation"), 10.f);
    EXPECT_FLOAT_EQ(a->drawMaterial().GetFloat("_rotation"), 45.f) << "a has its own instance now";

    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->HasOwnMaterial());
    EXPECT_FLOAT_EQ(a->drawMaterial().GetFloat("_rotation"), 10.f);
}

// A renderer with no material draws with the default one, and asking for
// its instance never changes the default that every other renderer uses.
TEST_F(MaterialTest, DefaultMaterialIsNeverChangedThroughARenderer) {
    SpriteRenderer* a = MakeSprite("a", SpriteShape::Circle, {0, 0, 0});
    SpriteRenderer* b = MakeSprite("b", SpriteShape::Circle, {0, 0, 0});
    a->material().SetColor(Color(0, 1, 0, 0.5f));
    EXPECT_EQ(&b->drawMaterial(), Material::Default().get());
    EXPECT_EQ(Material::Default()->color(), Color::White());
}

// A copy of an object (pool, Instantiate) shares the shared material but
// owns a copy of the original's instance.
TEST_F(MaterialTest, InstantiatedRendererOwnsACopyOfTheInstance) {
    auto shared = std::make_shared<Material>();
    SpriteRenderer* original = MakeSprite("orig", SpriteShape::Ring, {0, 0, 0});
    original->SetSharedMaterial(shared);
    original->material().SetFloat("_scale", 2.f);

    engine::GameObject* copyObject = World::Get().Instantiate(original->gameObject());
    auto* copy = copyObject->GetComponent<SpriteRenderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sharedMaterial(), shared);
    ASSERT_TRUE(copy->HasOwnMaterial());
    EXPECT_FLOAT_EQ(copy->material().GetFloat("_scale"), 2.f);
    copy->material().SetFloat("_scale", 7.f);
    EXPECT_FLOAT_EQ(original->material().GetFloat("_scale"), 2.f);
}

TEST_F(MaterialTest, ParametersByNameAndUnsetOnesReadZero) {
    Material m("line_dots");
    m.SetVector("_tiling", {4.f, 1.f, 0.f, 0.f});
    m.SetColor("_effectColor", Color(0.5f, 0.25f, 1.f, 1.f));
    m.SetColor("_Color", Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(m.GetVector("_tiling"), glm::vec4(4.f, 1.f, 0.f, 0.f));
    EXPECT_EQ(m.GetColor("_effectColor"), Color(0.5f, 0.25f, 1.f, 1.f));
    EXPECT_EQ(m.color(), Color(0.f, 0.f, 1.f, 1.f)) << "_Color is the main colour";
    EXPECT_EQ(m.GetVector("_Offset"), glm::vec4(0.f));
    EXPECT_FLOAT_EQ(m.GetFloat("_missing"), 0.f);
    EXPECT_FALSE(m.HasProperty("_Offset"));
    EXPECT_EQ(m.shader(), "line_dots");
}

// Bad material files are refused with the file and the key in the message.
TEST_F(MaterialTest, BadMaterialFilesAreContentErrors) {
    struct Case {
        const char* body;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"shader": "sprite", "colour": [1, 0, 0]})", "colour"},
        {R"({"blend": "Multiply"})", "Multiply"},
        {R"({"floats": {"_x": "big"}})", "_x"},
        {R"({"vectors": {"_tiling": [1]}})", "_tiling"},
        {R"([1, 2])", "material object"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string name = "Bad" + std::to_string(n++);
        WriteMaterial(name, c.body);
        try {
            Load("content/materials/" + name + ".json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(name + ".json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST_F(MaterialTest, ShippedAimLineMaterialLoads) {
    auto aim = Load("content/materials/AimLine.json");
    ASSERT_TRUE(aim);
    EXPECT_EQ(aim->shader(), "line_dots");
    EXPECT_TRUE(aim->HasProperty("_tiling"));
}

// Sprites that differ only in colour share a batch; a different parameter
// value, shader or mask mode starts a new one.
TEST_F(MaterialTest, BatchesBreakOnlyWhereTheLookDiffers) {
    MakeCamera(5.f);
    for (int i = 0; i < 10; ++i)
        MakeSprite("s", SpriteShape::Circle, {0.1f * i, 0, 0}, Color(0.1f * i, 0.f, 1.f, 1.f), 0)
            ->material()
            .SetColor(Color(1.f, 1.f, 1.f, 0.5f + 0.05f * i));
    SpriteRenderer* tiled = MakeSprite("tiled", SpriteShape::Square, {0, 0, 0}, Color::White(), 1);
    tiled->material().SetVector("_tiling", {2.f, 1.f, 0.f, 0.f});
    SpriteRenderer* masked = MakeSprite("masked", SpriteShape::Square, {0, 0, 0}, Color::White(), 2);
    masked->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;

    engine::RenderSystem rs;
    rs.Render();
    const auto& cmds = rs.lastFrame().commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].indexCount, 60u) << "ten sprites, one batch";
    EXPECT_EQ(cmds[2].stencil, engine::StencilMode::VisibleInside);
}

}  // namespace

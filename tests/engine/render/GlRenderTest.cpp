// Real drawing through OpenGL on SDL's offscreen video driver (EGL on Mesa's
// software renderer; no X server needed). Skips only when no GL context
// can be made at all.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentPaths.h"
#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/ScopedAtlasBudget.h"

using engine::Color;
using Image = engine::RgbaImage;
using engine::Screenshot;
using engine::SpriteShape;
using engine::World;

namespace {

constexpr int kWidth = 108, kHeight = 192;  // drawable pixels, 9:16

class GlRenderTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!window.Open(kWidth, kHeight, &why)) GTEST_SKIP() << why;
        ASSERT_EQ(engine::Screen::width(), kWidth);
        ASSERT_EQ(engine::Screen::height(), kHeight);
    }

    // Renders one frame, saves it as a PNG beside the build and reads it back.
    Image RenderAndSave(const std::string& name) {
        engine::RenderSystem rs;
        rs.Render();
        const std::string path = std::string(ZARNEL_BINARY_DIR) + "/" + name;
        std::string error;
        EXPECT_TRUE(Screenshot::Save(path, &error)) << error;
        window->Swap();
        Image image;
        EXPECT_TRUE(Screenshot::ReadPng(path, image, &error)) << error;
        EXPECT_EQ(image.width, kWidth);
        EXPECT_EQ(image.height, kHeight);
        return image;
    }

    // The pixel (from the bottom-left) of a world point through the main camera.
    static glm::ivec2 PixelOf(glm::vec3 world) {
        const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    rendertest::GlWindow window;
};

::testing::AssertionResult Near(const Image& img, glm::ivec2 p, int r, int g, int b, int tolerance = 24) {
    const Image::Rgba c = img.Pixel(p.x, p.y);
    if (std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p.x << ", " << p.y << ") is (" << int(c.r) << ", " << int(c.g)
                                         << ", " << int(c.b) << "), expected (" << r << ", " << g << ", " << b << ")";
}

// Known shapes at known places: a red circle in the middle, a green square
// in the bottom-left corner, a white square turned half about y (drawn
// mirrored, not culled) in the top-right, on a blue clear colour.
TEST_F(GlRenderTest, KnownShapesLandOnKnownPixels) {
    engine::Camera* cam = MakeCamera(5.f);
    cam->backgroundColor = Color(0.f, 0.f, 1.f);
    const float halfWidth = 5.f * kWidth / kHeight;

    MakeSprite("circle", SpriteShape::Circle, {0.f, 0.f, 0.f}, Color(1.f, 0.f, 0.f))
        ->transform()
        .SetLocalScale({2.f, 2.f, 1.f});
    MakeSprite("square", SpriteShape::Square, {-halfWidth + 0.5f, -4.5f, 0.f}, Color(0.f, 1.f, 0.f));
    auto* turned = MakeSprite("turned", SpriteShape::Square, {halfWidth - 0.5f, 4.5f, 0.f}, Color::White());
    turned->transform().SetEulerAngles({0.f, 180.f, 0.f});

    const Image img = RenderAndSave("render-known-shapes.png");
    EXPECT_TRUE(Near(img, PixelOf({0.f, 0.f, 0.f}), 255, 0, 0)) << "circle centre";
    EXPECT_TRUE(Near(img, PixelOf({0.f, 0.8f, 0.f}), 255, 0, 0)) << "inside the circle's rim";
    EXPECT_TRUE(Near(img, PixelOf({0.85f, 0.85f, 0.f}), 0, 0, 255)) << "the circle's square corner is empty";
    EXPECT_TRUE(Near(img, {3, 3}, 0, 255, 0)) << "bottom-left corner";
    EXPECT_TRUE(Near(img, {kWidth - 4, kHeight - 4}, 255, 255, 255)) << "mirrored square still drawn";
    EXPECT_TRUE(Near(img, {kWidth / 2, kHeight - 4}, 0, 0, 255)) << "clear colour";
    // Anti-aliased rim: around the circle's edge (radius ~19 px) most pixels
    // are a blend of red and blue; an aliased edge has none.
    int blended = 0;
    const glm::ivec2 lo = PixelOf({-1.2f, -1.2f, 0.f}), hi = PixelOf({1.2f, 1.2f, 0.f});
    for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x) {
            const Image::Rgba c = img.Pixel(x, y);
            blended += c.r > 30 && c.r < 225 && c.b > 30;
        }
    EXPECT_GT(blended, 40);
}

// A sprite visible only inside a circular mask; rings and sliced borders
// keep their holes; the aim line's dots alternate with gaps.
TEST_F(GlRenderTest, MasksRingsBordersAndDottedLine) {
    engine::Camera* cam = MakeCamera(5.f);
    cam->backgroundColor = Color(0.f, 0.f, 0.f);

    auto* mask = World::Get().CreateGameObject("mask")->AddComponent<engine::SpriteMask>();
    mask->sprite = engine::Sprite::Builtin(SpriteShape::Circle);
    mask->transform().SetPosition({0.f, -3.f, 0.f});
    mask->transform().SetLocalScale({1.5f, 1.5f, 1.f});
    auto* inside = MakeSprite("inside", SpriteShape::Square, {0.f, -3.f, 0.f}, Color(1.f, 1.f, 0.f));
    inside->transform().SetLocalScale({2.f, 2.f, 1.f});
    inside->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;

    auto* ring = MakeSprite("ring", SpriteShape::Ring, {-1.4f, 0.5f, 0.f}, Color(1.f, 0.f, 1.f));
    ring->transform().SetLocalScale({2.f, 2.f, 1.f});
    ring->sprite = std::make_shared<engine::Sprite>(*ring->sprite);
    ring->sprite->thickness = 0.3f;

    auto* border = MakeSprite("border", SpriteShape::SlicedBorder, {1.4f, 0.5f, 0.f}, Color(0.f, 1.f, 1.f));
    border->drawMode = engine::SpriteDrawMode::Sliced;
    border->size = {2.f, 3.f};
    border->sprite = std::make_shared<engine::Sprite>(*engine::Sprite::Builtin(SpriteShape::SlicedBorder));
    border->sprite->thickness = 0.3f;

    auto* line = World::Get().CreateGameObject("aim")->AddComponent<engine::LineRenderer>();
    engine::LoadContext ctx;
    line->SetSharedMaterial(engine::AssetCache::Load<engine::Material>("content/materials/AimLine.json", ctx));
    line->positions = {{-2.f, 3.5f, 0.f}, {2.f, 3.5f, 0.f}};
    line->widthMultiplier = 0.5f;
    line->material().SetColor(Color::White());
    line->material().SetVector("_tiling", {4.f / 0.5f, 1.f, 0.f, 0.f});

    const Image img = RenderAndSave("render-masks-lines.png");
    EXPECT_TRUE(Near(img, PixelOf({0.f, -3.f, 0.f}), 255, 255, 0)) << "inside the mask";
    EXPECT_TRUE(Near(img, PixelOf({0.9f, -3.9f, 0.f}), 0, 0, 0)) << "the square's corner lies outside the mask";
    EXPECT_TRUE(Near(img, PixelOf({-1.4f, 0.5f, 0.f}), 0, 0, 0)) << "the ring's hole";
    EXPECT_TRUE(Near(img, PixelOf({-1.4f, 0.5f + 0.85f, 0.f}), 255, 0, 255)) << "the ring's band";
    EXPECT_TRUE(Near(img, PixelOf({1.4f, 0.5f, 0.f}), 0, 0, 0)) << "inside the border";
    EXPECT_TRUE(Near(img, PixelOf({1.4f + 0.88f, 0.5f, 0.f}), 0, 255, 255)) << "the border band keeps 0.3 units";
    // Dot centres every 0.5 units from x = -1.75; gaps halfway between.
    EXPECT_TRUE(Near(img, PixelOf({-1.75f, 3.5f, 0.f}), 255, 255, 255, 60)) << "a dot";
    EXPECT_TRUE(Near(img, PixelOf({-1.5f, 3.5f, 0.f}), 0, 0, 0, 60)) << "a gap";
}

// Text is rasterised from the system font and drawn where it was asked.
TEST_F(GlRenderTest, TextDrawsGlyphs) {
    if (!engine::Font::Default()) GTEST_SKIP() << "no font installed";
    engine::Camera* cam = MakeCamera(5.f);
    cam->backgroundColor = Color(0.f, 0.f, 0.f);
    auto* text = World::Get().CreateGameObject("label")->AddComponent<engine::TextRenderer>();
    text->text = "HI";
    text->fontSize = 2.f;
    text->bold = true;
    const Image img = RenderAndSave("render-text.png");
    int lit = 0;
    const glm::ivec2 lo = PixelOf({-1.5f, -1.f, 0.f}), hi = PixelOf({1.5f, 1.f, 0.f});
    for (int y = lo.y; y < hi.y; ++y)
        for (int x = lo.x; x < hi.x; ++x) lit += img.Pixel(x, y).r > 200;
    EXPECT_GT(lit, 60) << "the letters' strokes";
    EXPECT_TRUE(Near(img, PixelOf({0.f, 3.f, 0.f}), 0, 0, 0)) << "nothing far from the label";
}

// An atlas the font's budget releases takes its GL texture with it on the
// next frame; the same text asked for again is rasterised afresh and draws
// the very same pixels.
TEST_F(GlRenderTest, AReleasedAtlasFreesItsTextureAndDrawsTheSameWhenMadeAgain) {
    engine::Font* font = engine::Font::Default();
    if (!font) GTEST_SKIP() << "no font installed";
    const enginetest::ScopedAtlasBudget none(*font, enginetest::ScopedAtlasBudget::kNone);
    MakeCamera(5.f)->backgroundColor = Color(0.f, 0.f, 0.2f);
    engine::GameObject* go = World::Get().CreateGameObject("label");
    auto* text = go->AddComponent<engine::TextRenderer>();
    text->text = "Ag 7\u2022";
    text->fontSize = 1.5f;
    auto frame = [&](bool shown, const char* name) {
        go->SetActive(shown);
        return RenderAndSave(name);
    };
    auto textures = [] { return engine::Renderer::Get().LastFrameStats().textures; };
    frame(false, "render-atlas-none.png");
    frame(false, "render-atlas-none.png");
    ASSERT_EQ(font->AtlasCount(), 0u);
    EXPECT_EQ(textures(), 0);
    const Image before = frame(true, "render-atlas-before.png");
    EXPECT_EQ(textures(), 1) << "the text's atlas";
    frame(false, "render-atlas-none.png");
    EXPECT_EQ(textures(), 1) << "undrawn one frame: kept";
    frame(false, "render-atlas-none.png");
    EXPECT_EQ(font->AtlasCount(), 0u);
    EXPECT_EQ(textures(), 0) << "released, and its GL texture with it";
    const Image after = frame(true, "render-atlas-after.png");
    EXPECT_EQ(textures(), 1);
    EXPECT_GT(engine::Renderer::Get().LastFrameStats().textureUploads, 0);
    int lit = 0;
    for (std::size_t i = 0; i < before.rgba.size(); i += 4) lit += before.rgba[i] > 128;
    EXPECT_GT(lit, 50) << "the text drew";
    EXPECT_TRUE(before.rgba == after.rgba) << "the same pixels from the rebuilt atlas";
}

// Every shipped shader compiles and links on a real driver: a broken file
// would otherwise only show as a logged error and a fallback look.
// The vertex and index buffers are written in turns, a region a frame, and
// grow when a frame's lists outgrow them: whatever the region and however
// the lists change in size, a frame shows its own geometry only.
TEST_F(GlRenderTest, EveryFrameDrawsItsOwnGeometryAsTheListsGrowAndShrink) {
    engine::Camera* cam = MakeCamera(5.f);
    cam->backgroundColor = Color(0.f, 0.f, 1.f);
    engine::SpriteRenderer* marker = MakeSprite("marker", SpriteShape::Square, {0.f, 0.f, 0.f}, Color(1.f, 0.f, 0.f));
    std::vector<engine::SpriteRenderer*> extras;
    engine::RenderSystem rs;
    const int extraCounts[] = {0, 40, 3, 400, 0, 7, 120, 1};
    float x = -2.f;
    for (const int count : extraCounts) {
        // Extra sprites in the bottom row, out of the marker's way.
        while (static_cast<int>(extras.size()) < count)
            extras.push_back(MakeSprite("extra", SpriteShape::Square, {0.f, -4.7f, 0.f}, Color(0.f, 1.f, 0.f)));
        while (static_cast<int>(extras.size()) > count) {
            World::Get().Destroy(&extras.back()->gameObject());
            extras.pop_back();
        }
        World::Get().EndOfFrame();
        x += 0.5f;
        marker->transform().SetPosition({x, 1.f, 0.f});
        rs.Render();
        std::vector<std::uint8_t> rgba;
        std::string error;
        ASSERT_TRUE(engine::Renderer::Get().ReadPixels(kWidth, kHeight, rgba, &error)) << error;
        window->Swap();
        Image img;
        img.width = kWidth;
        img.height = kHeight;
        img.rgba = std::move(rgba);  // rows top first, as Pixel reads them
        EXPECT_TRUE(Near(img, PixelOf({x, 1.f, 0.f}), 255, 0, 0)) << count << " extras: the marker where it is now";
        EXPECT_TRUE(Near(img, PixelOf({x - 0.5f, 1.f, 0.f}) - glm::ivec2(3, 0), 0, 0, 255))
            << count << " extras: nothing where it was";
        EXPECT_TRUE(Near(img, PixelOf({0.f, -4.7f, 0.f}), 0, count ? 255 : 0, count ? 0 : 255))
            << count << " extras in the bottom row";
    }
}

TEST_F(GlRenderTest, EveryShippedShaderCompiles) {
    MakeCamera(5.f);
    int shaders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZARNEL_SOURCE_DIR) + "/content/shaders")) {
        if (entry.path().extension() != ".frag") continue;
        ++shaders;
        auto* sr = MakeSprite(entry.path().stem().c_str(), SpriteShape::Square, {0.f, 0.f, 0.f});
        sr->material().SetShader(entry.path().stem().string());
    }
    EXPECT_GE(shaders, 2);
    RenderAndSave("render-shaders.png");
    EXPECT_FALSE(engine::Log::Contains("Shader")) << "a shader failed; see the log above";
}

// Edges ramp over about a pixel at any turn: a turned bar (sprite), a
// mesh's outline (its fringe) and a trail's sides. A scan across each edge,
// white on black, meets pixels of partial coverage, none of which a hard
// edge would have, and reaches full white within a few pixels.
TEST_F(GlRenderTest, TurnedBarsMeshesAndTrailsHaveSoftEdges) {
    engine::Camera* cam = MakeCamera(5.f);
    cam->backgroundColor = Color(0.f, 0.f, 0.f);
    auto* bar = MakeSprite("bar", SpriteShape::Square, {0.f, 2.5f, 0.f});
    bar->transform().SetLocalScale({2.4f, 0.8f, 1.f});
    bar->transform().SetEulerAngles({0.f, 0.f, 17.f});

    engine::GameObject* meshObject = World::Get().CreateGameObject("mesh");
    meshObject->transform().SetPosition({0.f, -1.f, 0.f});
    meshObject->transform().SetEulerAngles({0.f, 0.f, 23.f});
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-1.f, -0.6f, 0.f}, {1.f, -0.6f, 0.f}, {1.f, 0.6f, 0.f}, {-1.f, 0.6f, 0.f}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    meshObject->AddComponent<engine::MeshFilter>()->mesh = mesh;
    meshObject->AddComponent<engine::MeshRenderer>();

    auto* line = World::Get().CreateGameObject("line")->AddComponent<engine::LineRenderer>();
    line->positions = {{-2.f, -3.6f, 0.f}, {2.f, -3.1f, 0.f}};
    line->widthMultiplier = 0.5f;

    const Image img = RenderAndSave("render-soft-edges.png");
    // Up the column through each shape's middle: black, a ramp, white.
    auto partials = [&img](glm::ivec2 from, int steps, int* toWhite) {
        int partial = 0, first = -1, white = -1;
        for (int k = 0; k < steps; ++k) {
            const int r = img.Pixel(from.x, from.y + k).r;
            if (r > 12 && first < 0) first = k;
            if (r > 12 && r < 243) ++partial;
            if (r >= 243 && white < 0) white = k;
        }
        *toWhite = white - first;
        return partial;
    };
    struct Case {
        const char* name;
        glm::vec3 below;  // a world point just below the shape's lower edge
    };
    const Case cases[] = {
        {"turned bar", {0.f, 1.6f, 0.f}}, {"mesh", {0.f, -2.f, 0.f}}, {"trail side", {0.f, -3.75f, 0.f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int toWhite = 0;
        const int partial = partials(PixelOf(c.below), 14, &toWhite);
        EXPECT_GE(partial, 1) << "a hard step from black to white";
        EXPECT_GE(toWhite, 1);
        EXPECT_LE(toWhite, 3) << "the ramp is about a pixel, not a blur";
    }
}

// The sprite shader is built once per set of shape codes a run of a batch
// carries. Every shape, a glyph, a mask and a masked sprite, drawn
// overlapping and interleaved so a batch splits into many runs, shows the
// same bytes as the same frame drawn by the shader's every-shape form: a
// copy of its source that the renderer cannot build by shape.
TEST_F(GlRenderTest, EachShapesProgramDrawsWhatTheProgramOfEveryShapeDraws) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "zarnel-shapes-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const fs::path root = folder;
    const fs::path shaders = root / "content/shaders";
    fs::create_directories(shaders);
    const fs::path shipped = fs::path(ZARNEL_SOURCE_DIR) / "content/shaders";
    fs::copy_file(shipped / "sprite.frag", shaders / "sprite.frag");
    fs::copy_file(shipped / "sprite.vert", shaders / "sprite.vert");
    std::string source;
    {
        std::ifstream in(shipped / "sprite.frag");
        source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_NE(source.find("ZARNEL_SHAPES"), std::string::npos) << "the sprite shader is built by shape";
    for (std::size_t at; (at = source.find("ZARNEL_SHAPES")) != std::string::npos;)
        source.replace(at, std::strlen("ZARNEL_SHAPES"), "EVERY_SHAPE_MASK");
    std::ofstream(shaders / "every_shape.frag") << source;
    engine::ContentPaths::SetRoot(root.string());

    engine::Camera* cam = MakeCamera(5.f);
    cam->backgroundColor = Color(0.1f, 0.1f, 0.2f);
    std::vector<engine::RendererComponent*> drawn;
    auto sprite = [&](SpriteShape shape, glm::vec2 at, glm::vec2 scale, float turn, Color color) {
        engine::SpriteRenderer* sr = MakeSprite("shape", shape, {at.x, at.y, 0.f}, color);
        sr->transform().SetLocalScale({scale.x, scale.y, 1.f});
        sr->transform().SetEulerAngles({0.f, 0.f, turn});
        drawn.push_back(sr);
        return sr;
    };
    // Two rows of every shape, each overlapping the next, the second row in
    // another order so the runs differ.
    const SpriteShape shapes[] = {SpriteShape::Square, SpriteShape::Circle, SpriteShape::Ring,
                                  SpriteShape::RoundedSquare, SpriteShape::SoftDot};
    for (int i = 0; i < 5; ++i) {
        sprite(shapes[i], {-2.f + 0.9f * static_cast<float>(i), 3.5f}, {1.3f, 0.9f}, 11.f * static_cast<float>(i),
               Color(1.f, 0.2f * static_cast<float>(i), 0.3f, 0.85f));
        sprite(shapes[4 - i], {-2.f + 0.9f * static_cast<float>(i), 2.2f}, {1.1f, 1.1f}, -17.f * static_cast<float>(i),
               Color(0.3f, 1.f, 0.2f * static_cast<float>(i), 0.7f));
    }
    engine::SpriteRenderer* border = sprite(SpriteShape::SlicedBorder, {-1.f, 0.8f}, {1.f, 1.f}, 8.f, Color::White());
    border->drawMode = engine::SpriteDrawMode::Sliced;
    border->size = {2.f, 1.5f};
    sprite(SpriteShape::Circle, {0.f, 0.8f}, {1.2f, 1.2f}, 0.f, Color(0.f, 0.8f, 1.f, 0.6f));

    auto* line = World::Get().CreateGameObject("line")->AddComponent<engine::LineRenderer>();
    line->positions = {{-2.5f, 0.f, 0.f}, {0.5f, 1.2f, 0.f}, {2.5f, -0.3f, 0.f}};
    line->widthMultiplier = 0.4f;
    drawn.push_back(line);

    engine::GameObject* meshObject = World::Get().CreateGameObject("mesh");
    meshObject->transform().SetPosition({1.2f, -1.2f, 0.f});
    meshObject->transform().SetEulerAngles({0.f, 0.f, 23.f});
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-1.f, -0.6f, 0.f}, {1.f, -0.6f, 0.f}, {1.f, 0.6f, 0.f}, {-1.f, 0.6f, 0.f}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    meshObject->AddComponent<engine::MeshFilter>()->mesh = mesh;
    drawn.push_back(meshObject->AddComponent<engine::MeshRenderer>());

    if (engine::Font::Default()) {
        auto* text = World::Get().CreateGameObject("label")->AddComponent<engine::TextRenderer>();
        text->text = "Ag";
        text->fontSize = 1.5f;
        text->transform().SetPosition({-1.2f, -1.4f, 0.f});
        drawn.push_back(text);
    }
    auto* mask = World::Get().CreateGameObject("mask")->AddComponent<engine::SpriteMask>();
    mask->sprite = engine::Sprite::Builtin(SpriteShape::Ring);
    mask->transform().SetPosition({0.f, -3.3f, 0.f});
    mask->transform().SetLocalScale({2.f, 2.f, 1.f});
    drawn.push_back(mask);
    engine::SpriteRenderer* inside =
        sprite(SpriteShape::RoundedSquare, {0.f, -3.3f}, {2.4f, 1.2f}, 30.f, Color(1.f, 1.f, 0.f));
    inside->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;

    const Image byShape = RenderAndSave("render-by-shape.png");
    const int byShapePrograms = engine::Renderer::Get().LastFrameStats().programChanges;
    for (engine::RendererComponent* r : drawn) r->material().SetShader("every_shape");
    const Image everyShape = RenderAndSave("render-every-shape.png");
    engine::ContentPaths::SetRoot("");
    fs::remove_all(root);

    EXPECT_FALSE(engine::Log::Contains("Shader")) << "a program failed; see the log above";
    EXPECT_GT(byShapePrograms, engine::Renderer::Get().LastFrameStats().programChanges)
        << "the batches were drawn in runs by shape";
    ASSERT_EQ(byShape.rgba.size(), everyShape.rgba.size());
    int differing = 0;
    for (std::size_t i = 0; i < byShape.rgba.size(); ++i) differing += byShape.rgba[i] != everyShape.rgba[i];
    EXPECT_EQ(differing, 0) << "channels that differ; see render-by-shape.png and render-every-shape.png";
}

class NullScreenshotTest : public rendertest::RenderFixture {};

TEST_F(NullScreenshotTest, NullBackendHasNoPixelsToSave) {
    std::string error;
    EXPECT_FALSE(Screenshot::Save(std::string(ZARNEL_BINARY_DIR) + "/never.png", &error));
    EXPECT_NE(error.find("null renderer"), std::string::npos) << error;
}

}  // namespace

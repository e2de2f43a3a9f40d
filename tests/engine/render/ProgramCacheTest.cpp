// Linked programs kept between runs: the files (what is read back, what is
// refused) and, with a real GL driver, a second start that draws from the
// stored binaries, and a stored binary the driver refuses, which is compiled
// again and replaced with the picture unchanged.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/StartupTimeline.h"
#include "engine/render/Font.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string t = (fs::temp_directory_path() / "zarnel-programs-XXXXXX").string();
        path_ = mkdtemp(t.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(ProgramCache, FileNamesKeepTheShaderNameAndChangeWithDriverOrSource) {
    const fs::path dir = "/c";
    const fs::path base = ProgramCache::FileFor(dir, "sprite", "Mesa llvmpipe 4.5", "void main(){}");
    EXPECT_EQ(base.parent_path(), dir);
    EXPECT_EQ(base.filename().string().rfind("sprite-", 0), 0u) << base;
    EXPECT_EQ(base.extension(), ".bin");
    EXPECT_EQ(ProgramCache::FileFor(dir, "sprite", "Mesa llvmpipe 4.5", "void main(){}"), base) << "stable";
    EXPECT_NE(ProgramCache::FileFor(dir, "sprite", "Mesa llvmpipe 4.6", "void main(){}"), base) << "driver";
    EXPECT_NE(ProgramCache::FileFor(dir, "sprite", "Mesa llvmpipe 4.5", "void main(){ }"), base) << "source";
    // Bytes moved from the driver's text to the source's are another key.
    EXPECT_NE(ProgramCache::FileFor(dir, "sprite", "ab", "c"), ProgramCache::FileFor(dir, "sprite", "a", "bc"));
    const fs::path odd = ProgramCache::FileFor(dir, "../x y/z", "d", "s");
    EXPECT_EQ(odd.parent_path(), dir) << "a name never leaves the folder: " << odd;
    EXPECT_EQ(odd.filename().string().rfind("___x_y_z-", 0), 0u) << odd;
}

TEST(ProgramCache, ReadsBackWhatItStoredAndRefusesEveryOtherFile) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "programs" / "sprite-0.bin";
    using namespace std::string_literals;
    // A NUL and a byte above 127 among them: the bytes go through untouched.
    ProgramCache::Binary stored{0x8d64, "\0binary\xff of a program"s};
    std::string error;
    ASSERT_TRUE(ProgramCache::Store(file, stored, &error)) << error << " (the folder is made as needed)";
    std::optional<ProgramCache::Binary> back = ProgramCache::Load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format, stored.format);
    EXPECT_EQ(back->bytes, stored.bytes);
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".bak"))) << "a cache keeps no backup";

    const std::string whole = ReadAll(file);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = whole;
    flipped.back() ^= 0x01;
    std::string otherMagic = whole;
    otherMagic[0] = 'X';
    const Case refused[] = {
        {"empty", ""},
        {"the header only", whole.substr(0, 24)},
        {"cut short", whole.substr(0, whole.size() - 1)},
        {"longer than its header says", whole + "x"},
        {"a changed byte", flipped},
        {"another magic", otherMagic},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        WriteAll(file, c.bytes);
        EXPECT_FALSE(ProgramCache::Load(file));
    }
    EXPECT_FALSE(ProgramCache::Load(tmp.path() / "missing.bin"));
    EXPECT_FALSE(ProgramCache::Store(file, {1, ""}, &error)) << "nothing to store";
    EXPECT_FALSE(error.empty());
}

// The kinds of start-up work the timeline recorded for the shader `name`.
bool Recorded(const char* kind, const char* name) {
    const nlohmann::ordered_json timeline = StartupTimeline::ToJson();
    for (const auto& t : timeline["totals"])
        if (t[0] == kind && t[1] == name) return true;
    return false;
}

class ProgramCacheGlTest : public rendertest::RenderFixture {
protected:
    static constexpr int kSize = 32;

    // One start: a window on `cache`, a white square on black, the centre
    // pixel's red; the timeline says how the sprite program was made.
    int DrawOnce(const fs::path& cache) {
        rendertest::GlWindow window;
        std::string why;
        if (!window.Open(kSize, kSize, &why, cache)) {
            skipped_ = why;
            return -1;
        }
        StartupTimeline::Reset();
        MakeCamera(5.f)->backgroundColor = Color(0.f, 0.f, 0.f);
        MakeSprite("square", SpriteShape::Square, {0.f, 0.f, 0.f})->transform().SetLocalScale({4.f, 4.f, 1.f});
        RenderSystem rs;
        rs.Render();
        std::vector<std::uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(Renderer::Get().ReadPixels(kSize, kSize, rgba, &error)) << error;
        // Left closed, as the first frame leaves it, for the tests after this one.
        StartupTimeline::Close();
        const std::size_t centre = (static_cast<std::size_t>(kSize / 2) * kSize + kSize / 2) * 4;
        return rgba.size() > centre ? rgba[centre] : -1;
    }
    // One start drawing text (a program that samples the glyph atlas) beside
    // a square (its untextured twin): the lit pixels of each half.
    std::pair<int, int> DrawTextAndSquare(const fs::path& cache) {
        rendertest::GlWindow window;
        std::string why;
        if (!window.Open(kWide, kTall, &why, cache)) {
            skipped_ = why;
            return {-1, -1};
        }
        MakeCamera(5.f)->backgroundColor = Color(0.f, 0.f, 0.f);
        MakeSprite("square", SpriteShape::Square, {4.f, 0.f, 0.f})->transform().SetLocalScale({2.f, 2.f, 1.f});
        auto* text = World::Get().CreateGameObject("label")->AddComponent<TextRenderer>();
        text->text = "HI";
        text->fontSize = 3.f;
        text->bold = true;
        text->transform().SetPosition({-3.f, 0.f, 0.f});
        RenderSystem rs;
        rs.Render();
        std::vector<std::uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(Renderer::Get().ReadPixels(kWide, kTall, rgba, &error)) << error;
        std::pair<int, int> lit{0, 0};
        for (int y = 0; y < kTall; ++y)
            for (int x = 0; x < kWide; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWide + x) * 4;
                if (i < rgba.size() && rgba[i] > 200) (x < kWide / 2 ? lit.first : lit.second) += 1;
            }
        return lit;
    }
    static constexpr int kWide = 192, kTall = 64;
    std::string skipped_;
};

// The program that samples the glyph atlas and the one that does not are
// two programs of one shader: each keeps a binary of its own, so a second
// start draws the text and the square exactly as the first did.
TEST_F(ProgramCacheGlTest, TheTexturedAndThePlainProgramOfAShaderAreStoredApart) {
    if (!Font::Default()) GTEST_SKIP() << "no font installed";
    const std::pair<int, int> uncached = DrawTextAndSquare({});
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    EXPECT_GT(uncached.first, 20) << "the letters are drawn";
    EXPECT_GT(uncached.second, 20) << "the square is drawn";
    TempFolder tmp;
    const fs::path cache = tmp.path() / "programs";
    EXPECT_EQ(DrawTextAndSquare(cache), uncached) << "the start that stores the binaries";
    if (!fs::exists(cache) || fs::is_empty(cache))
        GTEST_SKIP() << "this driver offers no program binary format (Mesa with its shader cache off)";
    EXPECT_EQ(DrawTextAndSquare(cache), uncached) << "the start that loads them";
}

TEST_F(ProgramCacheGlTest, ASecondStartDrawsFromTheStoredBinaryAndARefusedOneIsCompiledAgain) {
    TempFolder tmp;
    const fs::path cache = tmp.path() / "programs";
    const int first = DrawOnce(cache);
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    EXPECT_GT(first, 200) << "the square is drawn";
    if (!fs::exists(cache) || fs::is_empty(cache))
        GTEST_SKIP() << "this driver offers no program binary format (Mesa with its shader cache off)";
    EXPECT_TRUE(Recorded("shader compile", "sprite"));

    EXPECT_EQ(DrawOnce(cache), first);
    EXPECT_TRUE(Recorded("program binary load", "sprite"));
    EXPECT_FALSE(Recorded("shader compile", "sprite")) << "nothing compiled on the second start";

    // A binary whose file is whole but which the driver refuses (another
    // driver's, say): compiled from source, the same picture, stored anew.
    fs::path sprite;
    for (const auto& entry : fs::directory_iterator(cache))
        if (entry.path().filename().string().rfind("sprite-", 0) == 0) sprite = entry.path();
    ASSERT_FALSE(sprite.empty());
    std::string error;
    ASSERT_TRUE(ProgramCache::Store(sprite, {1, "not a program"}, &error)) << error;
    EXPECT_EQ(DrawOnce(cache), first);
    EXPECT_TRUE(Recorded("shader compile", "sprite"));
    const std::optional<ProgramCache::Binary> replaced = ProgramCache::Load(sprite);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced->bytes, "not a program");
}

}  // namespace
}  // namespace engine

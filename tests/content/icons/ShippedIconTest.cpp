// The icon the build drew (zarnel-icongen): every desktop size exists,
// decodes as a square RGBA image of its size, is clear at the corners and
// solid at the centre, and a fresh run of the tool writes the same bytes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Screenshot.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256, 512};

fs::path IconFile(const fs::path& root, int size) {
    const std::string n = std::to_string(size);
    return root / (n + "x" + n) / "apps" / "zarnel.png";
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ShippedIcon, EverySizeDecodesClearAtTheCornersAndSolidAtTheCentre) {
    const fs::path root = fs::path(ZARNEL_GENERATED_DIR) / "icons" / "hicolor";
    for (int size : kSizes) {
        SCOPED_TRACE(size);
        engine::RgbaImage image;
        std::string error;
        ASSERT_TRUE(engine::Screenshot::ReadPng(IconFile(root, size).string(), image, &error)) << error;
        EXPECT_EQ(image.width, size);
        EXPECT_EQ(image.height, size);
        const int last = size - 1;
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_EQ(image.Pixel(x, y).a, 0) << "corner " << x << "," << y;
        EXPECT_EQ(image.Pixel(size / 2, size / 2).a, 255);
        // Not one flat colour: the drawing is there.
        EXPECT_NE(image.Pixel(size / 2, size / 2).r, image.Pixel(size / 4, size / 4).r);
    }
}

TEST(ShippedIcon, AFreshRunOfTheToolWritesTheSameBytes) {
    const fs::path tool = fs::path(ZARNEL_BINARY_DIR) / "zarnel-icongen";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    std::string pattern = (fs::temp_directory_path() / "zarnel-icon-XXXXXX").string();
    const fs::path out = mkdtemp(pattern.data());
    std::string toolArg = tool.string(), outArg = out.string();
    char* argv[] = {toolArg.data(), outArg.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const fs::path built = fs::path(ZARNEL_GENERATED_DIR) / "icons" / "hicolor";
    for (int size : kSizes) {
        const std::string fresh = Slurp(IconFile(out, size));
        EXPECT_FALSE(fresh.empty()) << size;
        EXPECT_TRUE(fresh == Slurp(IconFile(built, size))) << "the " << size << " px icon differs between runs";
    }
    fs::remove_all(out);
}

}  // namespace

#pragma once
// Renderer: the face of the drawing backend.
//
// Two backends sit behind it: GL (OpenGL 3.3 core through libepoxy, needs a
// current context, e.g. from Window) and null (headless runs and tests: the
// same calls, nothing drawn, nothing read back). The rest of the engine only
// ever talks to Renderer::Get(); the app picks the backend once at start-up
// with Renderer::Use and drops it (Use(nullptr)) before its window goes.
//
// Frame contract: RenderSystem builds a DrawList and calls Render, which
// clears the whole drawable (colour and stencil) and draws the list; the app
// then reads back (Screenshot) if it wants and swaps the window. Shaders are
// compiled on the first frame that draws with them. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class DrawList;

struct FrameTarget {
    int width = 0, height = 0;  // drawable pixels
    Color clearColor = Color::Black();
    float time = 0.f;          // game seconds, the shaders' _Time.x
    float unscaledTime = 0.f;  // real seconds, _Time.y
};

struct RenderStats {
    int drawCalls = 0;
    int programChanges = 0;
    int textureUploads = 0;
    int vertices = 0;
    // Textures the backend holds a copy of after the frame (its own white not counted).
    int textures = 0;
    // Seconds this frame's Render waited for the GPU to finish an older
    // frame (the cap on frames in flight).
    double gpuWaitSeconds = 0.0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // The backend in use; the null backend until the app chooses.
    static Renderer& Get();
    // Makes `backend` current (nullptr: back to the null backend). The
    // previous backend is destroyed here, while its context still exists.
    static void Use(std::unique_ptr<Renderer> backend);
    static std::unique_ptr<Renderer> CreateNull();
    // Needs a current OpenGL 3.3 core context; nullptr with `*error` filled
    // otherwise. `programCache`: the folder of linked programs kept between
    // runs (ProgramCache); empty, every program is compiled from source.
    static std::unique_ptr<Renderer> CreateGl(std::string* error, const std::filesystem::path& programCache = {});

    virtual void Render(const FrameTarget& target, const DrawList& list) = 0;
    // The back buffer as RGBA8, `width` × `height` from its bottom-left,
    // rows top first. False (with a reason) when the backend has no pixels.
    virtual bool ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba, std::string* error) = 0;
    virtual RenderStats LastFrameStats() const = 0;
};

}  // namespace engine

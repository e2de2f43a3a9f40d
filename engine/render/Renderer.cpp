/*
 * Keeps one drawing backend per session and supplies a null one that only counts what it is given.
 * Get and Use share the same session slot: the first Get with nothing chosen creates the null
 * renderer there, and it stays until Use replaces it.
 */
#include "engine/render/Renderer.h"

#include "engine/core/SessionState.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

class NullRenderer final : public Renderer {
public:
    void Render(const FrameTarget&, const DrawList& list) override {
        // No copies to free: the ids of destroyed textures (every atlas the
        // font's budget releases) are dropped, so the list never grows.
        Texture::TakeReleased();
        // The reset leaves the counters a null backend has no work for at zero; only the list's
        // sizes are filled in.
        stats_ = {};
        stats_.drawCalls = static_cast<int>(list.commands().size());
        stats_.vertices = static_cast<int>(list.vertices().size());
    }
    bool ReadPixels(int, int, std::vector<std::uint8_t>&, std::string* error) override {
        if (error) *error = "the null renderer draws nothing, so there are no pixels to read";
        return false;
    }
    RenderStats LastFrameStats() const override { return stats_; }

private:
    RenderStats stats_;
};

struct CurrentBackend {
    std::unique_ptr<Renderer> backend;
};
std::unique_ptr<Renderer>& Current() { return SessionState::Current().Get<CurrentBackend>().backend; }

}  // namespace

Renderer& Renderer::Get() {
    auto& c = Current();
    if (!c) c = CreateNull();
    return *c;
}

// The replacement exists before the assignment destroys the old backend, so a reference kept from
// an earlier Get() is invalid afterwards.
void Renderer::Use(std::unique_ptr<Renderer> backend) { Current() = backend ? std::move(backend) : CreateNull(); }

std::unique_ptr<Renderer> Renderer::CreateNull() { return std::make_unique<NullRenderer>(); }

}  // namespace engine

#pragma once
// ContentError: a fault in authored content (scene, prefab, asset file).
// Its message names the file, object, component and field, so the author can
// go straight to the line; a scene with any content error is refused whole.
#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine

#pragma once
// Helpers shared by trails and lines: a ribbon of quads through a polyline,
// facing the camera (widths are measured in the xy plane of the world).
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The unit perpendicular (in xy) of the ribbon at point `at`, from its
// neighbours `prev` and `next` (either may equal `at` at an end).
glm::vec2 RibbonNormal(const glm::vec3& prev, const glm::vec3& at, const glm::vec3& next);

}  // namespace engine

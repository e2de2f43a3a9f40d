#pragma once
// Degrees and radians: the engine speaks degrees (transforms, rigidbody
// angles, effector directions); Box2D speaks radians.

namespace engine {

inline constexpr float kRadiansPerDegree = 0.017453292519943295f;
inline constexpr float kDegreesPerRadian = 57.29577951308232f;

}  // namespace engine

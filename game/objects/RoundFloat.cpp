#include "game/objects/RoundFloat.h"

#include <cmath>

namespace Tolvane::Utils {
namespace {

bool NoGrid(float fl) { return fl == 0.f || !std::isfinite(fl); }

}  // namespace

float RoundFloat::RoundToFloat(float num, float fl) {
    if (NoGrid(fl)) return num;
    fl = std::fabs(fl);
    // nearbyint under the default rounding mode sends halves to the even integer.
    return std::nearbyint(num / fl) * fl;
}

float RoundFloat::FloorToFloat(float num, float fl) {
    if (NoGrid(fl)) return num;
    fl = std::fabs(fl);
    return std::floor(num / fl) * fl;
}

float RoundFloat::CeilToFloat(float num, float fl) {
    if (NoGrid(fl)) return num;
    fl = std::fabs(fl);
    return std::ceil(num / fl) * fl;
}

}  // namespace Tolvane::Utils

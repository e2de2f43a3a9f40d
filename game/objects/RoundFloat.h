#pragma once
// RoundFloat: snapping a value to a grid of step `fl` (0.25 → multiples of
// a quarter). Stateless; the outline editing tool's snap uses it, nothing
// in play does.
//
// The quotient num / fl is taken in float, as authors type both values as
// floats: FloorToFloat(0.7, 0.1) is 0.7, not 0.6 (the double quotient of the
// two floats falls just below 7). A grid step of 0, or one that is not a
// finite number, is no grid: the value comes back unchanged rather than as
// NaN. A negative step spans the same grid as its magnitude, so Floor stays
// the largest multiple not above the value whatever the step's sign.
namespace Tolvane::Utils {

class RoundFloat {
public:
    // Nearest multiple; a quotient exactly halfway goes to the even one
    // (RoundToFloat(0.25, 0.5) = 0, RoundToFloat(0.75, 0.5) = 1).
    static float RoundToFloat(float num, float fl);
    // Largest multiple not above num (FloorToFloat(-0.1, 0.5) = -0.5).
    static float FloorToFloat(float num, float fl);
    // Smallest multiple not below num.
    static float CeilToFloat(float num, float fl);
};

}  // namespace Tolvane::Utils

/*
 * Compares every easing function with a table of reference values, then checks the exact ends,
 * clamping of the time, the names, and reading an ease from content. kT and kPenner are joined by
 * position: value i of a row is the expected result at time kT[i]. The test of the ends walks the
 * same table, so an ease without a row would go unchecked there too, and a separate test compares
 * the table's size with the list of names to catch that.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "engine/tween/Ease.h"

namespace {

using engine::Ease;

// Apart from 0.5, the times come in pairs that add up to 1, so an In row and its Out row mirror
// each other: InQuad is 0.01 at 0.1 and OutQuad is 0.99 at 0.9. For the InOut eases they sample
// both halves and the join at 0.5. Changing a time means recomputing that column in every row.
constexpr std::array<float, 9> kT = {0.f, 0.1f, 0.25f, 0.3f, 0.5f, 0.7f, 0.75f, 0.9f, 1.f};

// One ease with its expected results in the order of kT. The rows are independent references, and
// an InOut row is not always its In row scaled down. InOutQuad at 0.25 is half of InQuad at 0.5,
// 0.125, but InOutBack at 0.25 is about -0.0997 while half of InBack at 0.5 is about -0.0438.
struct EaseRow {
    Ease ease;
    std::array<double, 9> values;
};

// Robert Penner's equations in their original (t, b, c, d) form with
// b = 0, c = 1, d = 1, evaluated in double precision, at the times of kT.
// clang-format off
const EaseRow kPenner[] = {
    {Ease::Linear, {0, 0.1, 0.25, 0.3, 0.5, 0.7, 0.75, 0.9, 1}},
    {Ease::InSine, {0, 0.0123116594049, 0.0761204674887, 0.108993475812, 0.292893218813, 0.54600950026, 0.617316567635, 0.84356553496, 1}},
    {Ease::OutSine, {0, 0.15643446504, 0.382683432365, 0.45399049974, 0.707106781187, 0.891006524188, 0.923879532511, 0.987688340595, 1}},
    {Ease::InOutSine, {0, 0.0244717418524, 0.146446609407, 0.206107373854, 0.5, 0.793892626146, 0.853553390593, 0.975528258148, 1}},
    {Ease::InQuad, {0, 0.01, 0.0625, 0.09, 0.25, 0.49, 0.5625, 0.81, 1}},
    {Ease::OutQuad, {0, 0.19, 0.4375, 0.51, 0.75, 0.91, 0.9375, 0.99, 1}},
    {Ease::InOutQuad, {0, 0.02, 0.125, 0.18, 0.5, 0.82, 0.875, 0.98, 1}},
    {Ease::InCubic, {0, 0.001, 0.015625, 0.027, 0.125, 0.343, 0.421875, 0.729, 1}},
    {Ease::OutCubic, {0, 0.271, 0.578125, 0.657, 0.875, 0.973, 0.984375, 0.999, 1}},
    {Ease::InOutCubic, {0, 0.004, 0.0625, 0.108, 0.5, 0.892, 0.9375, 0.996, 1}},
    {Ease::InQuart, {0, 0.0001, 0.00390625, 0.0081, 0.0625, 0.2401, 0.31640625, 0.6561, 1}},
    {Ease::OutQuart, {0, 0.3439, 0.68359375, 0.7599, 0.9375, 0.9919, 0.99609375, 0.9999, 1}},
    {Ease::InOutQuart, {0, 0.0008, 0.03125, 0.0648, 0.5, 0.9352, 0.96875, 0.9992, 1}},
    {Ease::InQuint, {0, 1e-05, 0.0009765625, 0.00243, 0.03125, 0.16807, 0.2373046875, 0.59049, 1}},
    {Ease::OutQuint, {0, 0.40951, 0.7626953125, 0.83193, 0.96875, 0.99757, 0.9990234375, 0.99999, 1}},
    {Ease::InOutQuint, {0, 0.00016, 0.015625, 0.03888, 0.5, 0.96112, 0.984375, 0.99984, 1}},
    {Ease::InExpo, {0, 0.001953125, 0.00552427172802, 0.0078125, 0.03125, 0.125, 0.176776695297, 0.5, 1}},
    {Ease::OutExpo, {0, 0.5, 0.823223304703, 0.875, 0.96875, 0.9921875, 0.994475728272, 0.998046875, 1}},
    {Ease::InOutExpo, {0, 0.001953125, 0.015625, 0.03125, 0.5, 0.96875, 0.984375, 0.998046875, 1}},
    {Ease::InCirc, {0, 0.00501256289338, 0.0317541634481, 0.0460607985831, 0.133974596216, 0.285857157146, 0.338562172234, 0.564110105646, 1}},
    {Ease::OutCirc, {0, 0.435889894354, 0.661437827766, 0.714142842854, 0.866025403784, 0.953939201417, 0.968245836552, 0.994987437107, 1}},
    {Ease::InOutCirc, {0, 0.0101020514434, 0.0669872981078, 0.1, 0.5, 0.9, 0.933012701892, 0.989897948557, 1}},
    {Ease::InBack, {0, -0.01431422, -0.0641365625, -0.08019954, -0.0876975, 0.09286774, 0.1825903125, 0.59117202, 1}},
    {Ease::OutBack, {0, 0.40882798, 0.8174096875, 0.90713226, 1.0876975, 1.08019954, 1.0641365625, 1.01431422, 1}},
    {Ease::InOutBack, {0, -0.037518552, -0.09968184375, -0.078833484, 0.5, 1.078833484, 1.09968184375, 1.037518552, 1}},
    {Ease::InElastic, {0, 0.001953125, -0.00552427172802, -0.00390625, -0.015625, 0.125, 0.0883883476483, -0.25, 1}},
    {Ease::OutElastic, {0, 1.25, 0.911611652352, 0.875, 1.015625, 1.00390625, 1.00552427173, 0.998046875, 1}},
    {Ease::InOutElastic, {0, 0.000339156597006, 0.0119694444237, 0.0239388888475, 0.5, 0.976061111153, 0.988030555576, 0.999660843403, 1}},
    {Ease::InBounce, {0, 0.011875, 0.02734375, 0.069375, 0.234375, 0.319375, 0.52734375, 0.924375, 1}},
    {Ease::OutBounce, {0, 0.075625, 0.47265625, 0.680625, 0.765625, 0.930625, 0.97265625, 0.988125, 1}},
    {Ease::InOutBounce, {0, 0.03, 0.1171875, 0.045, 0.5, 0.955, 0.8828125, 0.97, 1}},
};
// clang-format on

TEST(Ease, MatchesPennerEquations) {
    for (const EaseRow& row : kPenner) {
        for (std::size_t i = 0; i < kT.size(); ++i) {
            // The table's times are the float values of kT, so compare with
            // the reference at the float time a caller really passes.
            EXPECT_NEAR(engine::EaseValue(row.ease, kT[i]), row.values[i], 1e-6)
                << engine::EaseName(row.ease) << " at t = " << kT[i];
        }
    }
}

// The time is clamped, not the result: the Back and Elastic eases go below 0 or above 1 on the
// way, as OutBack does with about 1.088 at 0.5. The ends can also need a case of their own. The
// power form of InExpo, 2^(10(t - 1)), gives about 0.00098 at 0 instead of 0.
TEST(Ease, EndsAreExactAndOutOfRangeIsClamped) {
    for (const EaseRow& row : kPenner) {
        // Exactly, not nearly: a finished tween must sit on its end value.
        EXPECT_EQ(engine::EaseValue(row.ease, 0.f), 0.f) << engine::EaseName(row.ease);
        EXPECT_EQ(engine::EaseValue(row.ease, 1.f), 1.f) << engine::EaseName(row.ease);
        // Without the clamp InQuad would return 0.25 here, as if the tween had already moved.
        EXPECT_EQ(engine::EaseValue(row.ease, -0.5f), 0.f) << engine::EaseName(row.ease);
        // Past 1 the circular eases would take the square root of a negative number: InCirc would
        // need the root of 1 - 2.25 and give NaN.
        EXPECT_EQ(engine::EaseValue(row.ease, 1.5f), 1.f) << engine::EaseName(row.ease);
    }
}

TEST(Ease, TableCoversEveryEase) {
    const auto& names = engine::EnumTraits<Ease>::Values();
    // A named ease that has no row in the table makes the counts differ, so adding one to the
    // enum's names also means adding its reference values.
    EXPECT_EQ(names.size(), std::size(kPenner));
    for (const EaseRow& row : kPenner) EXPECT_NE(engine::EaseName(row.ease), "?");
}

TEST(Ease, NamesRoundTripAndDefaultIsOutQuad) {
    EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
    for (const auto& [name, value] : engine::EnumTraits<Ease>::Values()) {
        EXPECT_EQ(engine::EaseName(value), name);
        EXPECT_EQ(engine::EaseFromName(name), value);
    }
    // Lookup is case-sensitive, and an unknown or empty name gives no value. It does not fall back
    // to the default, even though "outquad" differs from the default's name in case alone.
    EXPECT_FALSE(engine::EaseFromName("outquad").has_value());
    EXPECT_FALSE(engine::EaseFromName("").has_value());
}

TEST(Ease, ReadsFromContentByName) {
    engine::LoadContext ctx;
    // Starts as an ease other than the one read, so the check proves that Read stored its result.
    Ease ease = Ease::Linear;
    engine::FieldCodec<Ease>::Read(ease, engine::json("InOutElastic"), ctx);
    EXPECT_EQ(ease, Ease::InOutElastic);
    // A misspelt name in content must stop the load with an exception and not pass as some other
    // ease.
    EXPECT_ANY_THROW(engine::FieldCodec<Ease>::Read(ease, engine::json("Smooth"), ctx));
}

}  // namespace

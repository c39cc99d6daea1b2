#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/FwTrig.h"

using namespace fw;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265358979f;

// How far a float is from the true value (the double libm's), in units of the float's last
// place. A correctly rounded float is at most 0.5 away.
double UlpsFrom(float got, double want)
{
    int exponent;
    std::frexp(static_cast<float>(want), &exponent);
    return std::fabs(got - want) / std::ldexp(1.0, exponent - 24);
}

// Same value and, for zeros, the same sign; NaN matches NaN.
void ExpectSame(float got, float want, const char* what)
{
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what << " gave " << got;
        return;
    }
    EXPECT_EQ(got, want) << what;
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << what << " has the wrong sign";
}

}  // namespace

TEST(Trig, KnownValuesAreExact)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"sin 0", FwSin(0.0f), 0.0f},
        {"sin -0", FwSin(-0.0f), -0.0f},
        {"cos 0", FwCos(0.0f), 1.0f},
        {"cos -0", FwCos(-0.0f), 1.0f},
        {"sin of a tiny angle", FwSin(1e-30f), 1e-30f},
        {"sin pi/2", FwSin(kPi / 2), 1.0f},
        {"cos pi", FwCos(kPi), -1.0f},
        {"sin -pi/2", FwSin(-kPi / 2), -1.0f},
        {"sin inf", FwSin(kInf), nan},
        {"cos nan", FwCos(nan), nan},
        {"acos 1", FwAcos(1.0f), 0.0f},
        {"acos -1", FwAcos(-1.0f), kPi},
        {"acos 0", FwAcos(0.0f), kPi / 2},
        {"acos past 1", FwAcos(1.0001f), nan},
        {"atan2 +0, +1", FwAtan2(0.0f, 1.0f), 0.0f},
        {"atan2 -0, +1", FwAtan2(-0.0f, 1.0f), -0.0f},
        {"atan2 +0, -1", FwAtan2(0.0f, -1.0f), kPi},
        {"atan2 -0, -1", FwAtan2(-0.0f, -1.0f), -kPi},
        {"atan2 +0, +0", FwAtan2(0.0f, 0.0f), 0.0f},
        {"atan2 +0, -0", FwAtan2(0.0f, -0.0f), kPi},
        {"atan2 -0, -0", FwAtan2(-0.0f, -0.0f), -kPi},
        {"atan2 +1, 0", FwAtan2(1.0f, 0.0f), kPi / 2},
        {"atan2 -1, 0", FwAtan2(-1.0f, 0.0f), -kPi / 2},
        {"atan2 1, 1", FwAtan2(1.0f, 1.0f), kPi / 4},
        {"atan2 1, -1", FwAtan2(1.0f, -1.0f), 3 * kPi / 4},
        {"atan2 -1, -1", FwAtan2(-1.0f, -1.0f), -3 * kPi / 4},
        {"atan2 -1, 1", FwAtan2(-1.0f, 1.0f), -kPi / 4},
        {"atan2 inf, inf", FwAtan2(kInf, kInf), kPi / 4},
        {"atan2 -inf, -inf", FwAtan2(-kInf, -kInf), -3 * kPi / 4},
        {"atan2 1, inf", FwAtan2(1.0f, kInf), 0.0f},
        {"atan2 1, -inf", FwAtan2(1.0f, -kInf), kPi},
        {"atan2 -inf, 1", FwAtan2(-kInf, 1.0f), -kPi / 2},
        {"atan2 of the smallest over the largest", FwAtan2(1e-45f, 3e38f), 0.0f},
        {"atan2 nan", FwAtan2(nan, 1.0f), nan},
    };
    for (const Case& c : cases) ExpectSame(c.got, c.want, c.what);
}

// Dense sweeps against the double libm: every result is the float nearest the true value,
// but for the rare one next to a halfway point.
TEST(Trig, SweepsAreCorrectlyRounded)
{
    double worst[4] = {};
    float at[4] = {};
    const auto keep = [&](int which, double ulps, float x) {
        if (ulps > worst[which]) worst[which] = ulps, at[which] = x;
    };
    // Angles from a millionth of a radian to a hundred thousand, both signs, every few
    // millionths apart: the quarters, their reductions and the tiny arguments.
    for (float x = 1e-6f; x < 1e5f; x *= 1.000004f)
        for (const float a : {x, -x}) {
            keep(0, UlpsFrom(FwSin(a), std::sin(static_cast<double>(a))), a);
            keep(1, UlpsFrom(FwCos(a), std::cos(static_cast<double>(a))), a);
        }
    for (int i = 0; i <= 2000000; ++i) {
        const float x = -1 + 2.0f * static_cast<float>(i) / 2000000;
        keep(2, UlpsFrom(FwAcos(x), std::acos(static_cast<double>(x))), x);
    }
    // Every direction, at lengths from a thousandth to a thousand (the quotient's range).
    for (int i = 0; i < 1000000; ++i) {
        const double t = 2 * 3.14159265358979 * i / 1000000;
        const float r = std::pow(10.0f, static_cast<float>(i % 7) - 3);
        const float y = static_cast<float>(std::sin(t)) * r, x = static_cast<float>(std::cos(t));
        keep(3, UlpsFrom(FwAtan2(y, x), std::atan2(static_cast<double>(y), x)), y);
    }
    const char* names[] = {"sin", "cos", "acos", "atan2"};
    for (int i = 0; i < 4; ++i) EXPECT_LE(worst[i], 0.5001) << names[i] << " at " << at[i];
}

TEST(Trig, SinCosIsSinAndCos)
{
    for (float x = -100; x < 100; x += 0.0137f) {
        float s, c;
        FwSinCos(x, s, c);
        ASSERT_EQ(s, FwSin(x)) << x;
        ASSERT_EQ(c, FwCos(x)) << x;
    }
}

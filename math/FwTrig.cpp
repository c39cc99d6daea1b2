#include "math/FwTrig.h"

#include <cmath>

namespace fw {

namespace {

// Taylor's coefficients, exact integers over exact integers: every compiler rounds them alike.
constexpr double kSin[] = {-1.0 / 6,        1.0 / 120,        -1.0 / 5040,         1.0 / 362880,
                           -1.0 / 39916800, 1.0 / 6227020800, -1.0 / 1307674368000};
constexpr double kCos[] = {1.0 / 24,        -1.0 / 720,         1.0 / 40320,         -1.0 / 3628800,
                           1.0 / 479001600, -1.0 / 87178291200, 1.0 / 20922789888000};
// atan u = u (1 - z/3 + z^2/5 - ...), z = u^2.
constexpr double kAtan[] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9, 1.0 / 11,
                            1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21};

// pi/2 in three parts: the first two have 33 bits, so k times them is exact for k below 2^20.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kQuarterPi = 7.85398163397448278999e-01;
constexpr double kTanEighthPi = 4.14213562373095034e-01;

// |r| <= pi/4 (and a little): the next terms are below 1e-16.
double SinKernel(double r)
{
    if (r == 0) return r;  // keeps the sign of -0
    const double z = r * r;
    double p = kSin[6];
    for (int i = 5; i >= 0; --i) p = kSin[i] + z * p;
    return r + r * z * p;
}

double CosKernel(double r)
{
    const double z = r * r;
    double p = kCos[6];
    for (int i = 5; i >= 0; --i) p = kCos[i] + z * p;
    return (1 - 0.5 * z) + z * z * p;
}

// x = k pi/2 + r with |r| <= pi/4; returns the quarter, k mod 4 in 0..3.
int Reduce(double x, double& r)
{
    const double k = std::floor(x * kTwoOverPi + 0.5);
    r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    // k mod 4, exact in double and never a cast of a huge k.
    return static_cast<int>(k - 4 * std::floor(k * 0.25));
}

// t >= 0, infinity included.
double AtanOfPositive(double t)
{
    const bool inverted = t > 1;
    if (inverted) t = 1 / t;
    const bool shifted = t > kTanEighthPi;
    if (shifted) t = (t - 1) / (t + 1);  // atan t = pi/4 + atan((t - 1) / (t + 1))
    // Half the angle: |u| <= tan(pi/16), where the series' terms past u^21 are below 1e-17.
    const double u = t / (1 + std::sqrt(1 + t * t));
    const double z = u * u;
    double p = kAtan[10];
    for (int i = 9; i >= 0; --i) p = kAtan[i] - z * p;
    double a = 2 * (u * p);
    if (shifted) a += kQuarterPi;
    return inverted ? kHalfPi - a : a;
}

double Atan2(double y, double x)
{
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ay = std::fabs(y), ax = std::fabs(x);
    double a;
    if (ay == 0)
        a = std::signbit(x) ? kPi : 0;
    else if (ax == 0)
        a = kHalfPi;
    else if (std::isinf(ax) && std::isinf(ay))
        a = std::signbit(x) ? 3 * kQuarterPi : kQuarterPi;
    else {
        // Floats' quotients neither overflow nor vanish in double.
        a = AtanOfPositive(ay / ax);
        if (std::signbit(x)) a = kPi - a;
    }
    return std::copysign(a, y);
}

}  // namespace

void FwSinCos(float x, float& s, float& c)
{
    if (!std::isfinite(x)) {
        s = c = x - x;
        return;
    }
    double r;
    const int quarter = Reduce(x, r);
    const double sr = SinKernel(r), cr = CosKernel(r);
    const double sines[4] = {sr, cr, -sr, -cr}, cosines[4] = {cr, -sr, -cr, sr};
    s = static_cast<float>(sines[quarter]);
    c = static_cast<float>(cosines[quarter]);
}

float FwSin(float x)
{
    if (!std::isfinite(x)) return x - x;
    double r;
    switch (Reduce(x, r)) {
        case 0:
            return static_cast<float>(SinKernel(r));
        case 1:
            return static_cast<float>(CosKernel(r));
        case 2:
            return static_cast<float>(-SinKernel(r));
        default:
            return static_cast<float>(-CosKernel(r));
    }
}

float FwCos(float x)
{
    if (!std::isfinite(x)) return x - x;
    double r;
    switch (Reduce(x, r)) {
        case 0:
            return static_cast<float>(CosKernel(r));
        case 1:
            return static_cast<float>(-SinKernel(r));
        case 2:
            return static_cast<float>(-CosKernel(r));
        default:
            return static_cast<float>(SinKernel(r));
    }
}

float FwAcos(float x)
{
    // (1 - x)(1 + x) is exact in double, so the angle near 0 and pi loses nothing.
    const double d = x;
    return static_cast<float>(Atan2(std::sqrt((1 - d) * (1 + d)), d));
}

float FwAtan2(float y, float x) { return static_cast<float>(Atan2(y, x)); }

}  // namespace fw

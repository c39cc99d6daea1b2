/*
 * Compares component by component with EXPECT_NEAR, which does not stop the test, so one run
 * reports each component that is off.
 */
#pragma once
// Matrix and vector comparisons shared by the test programs.

#include <gtest/gtest.h>

#include <initializer_list>

#include "math/FwMath.h"

namespace fw::test {

// Row i of the list is held against m[i]; a list of two rows leaves m[2] and m[3] unchecked.
inline void ExpectRows(const float4x4& m, std::initializer_list<float4> rows, float tol = 1e-5f)
{
    int i = 0;
    for (float4 r : rows) {
        EXPECT_NEAR(m[i][0], r.x, tol) << "row " << i;
        EXPECT_NEAR(m[i][1], r.y, tol) << "row " << i;
        EXPECT_NEAR(m[i][2], r.z, tol) << "row " << i;
        EXPECT_NEAR(m[i][3], r.w, tol) << "row " << i;
        ++i;
    }
}

inline void ExpectNear(float3 a, float3 b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace fw::test

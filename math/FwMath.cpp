/*
 * Builds and combines 4x4 matrices for row vectors and applies them to points and directions. The
 * builders lay out their result by rows, with translation in the last one, and the projections map
 * depth to 0 at the near plane and 1 at the far plane. Angles are in radians and go through the
 * FwTrig functions.
 */
#include "math/FwMath.h"

#include "math/FwTrig.h"

namespace fw {

float3 Normalize(float3 a)
{
    // The test also fails for a NaN length, so such a vector becomes zero too.
    float len = Length(a);
    if (len > 0) return a / len;
    return {};
}

float4x4 float4x4::Rows(float4 r0, float4 r1, float4 r2, float4 r3)
{
    float4x4 r;
    const float4 rows[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i) {
        r.m[i][0] = rows[i].x;
        r.m[i][1] = rows[i].y;
        r.m[i][2] = rows[i].z;
        r.m[i][3] = rows[i].w;
    }
    return r;
}

float4x4 float4x4::Translation(float x, float y, float z)
{
    float4x4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

float4x4 float4x4::Scale(float x, float y, float z)
{
    float4x4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

float4x4 float4x4::RotationX(float a)
{
    float s, c;
    FwSinCos(a, s, c);
    // A positive quarter turn takes +y to +z; RotationY takes +z to +x and RotationZ takes +x to
    // +y.
    return Rows({1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1});
}

float4x4 float4x4::RotationY(float a)
{
    float s, c;
    FwSinCos(a, s, c);
    return Rows({c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1});
}

float4x4 float4x4::RotationZ(float a)
{
    float s, c;
    FwSinCos(a, s, c);
    return Rows({c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
}

float4x4 float4x4::RotationAxis(float3 n, float a)
{
    float s, c;
    FwSinCos(a, s, c);
    const float t = 1 - c;
    // With axis (0, 0, 1) the rows reduce to those of RotationZ. An axis that is not of unit
    // length would add scaling.
    return Rows({t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0},
                {t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0},
                {t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0},
                {0, 0, 0, 1});
}

float4x4 float4x4::LookToLH(float3 eye, float3 direction, float3 up)
{
    float3 z = Normalize(direction);
    // If up is parallel to the direction the cross product is zero, x and y become zero, and the
    // matrix is singular.
    float3 x = Normalize(Cross(up, z));
    // Needs no Normalize: z and x are already perpendicular unit vectors.
    float3 y = Cross(z, x);
    // The axes fill the columns, which inverts the camera's rotation, and the dot products undo
    // its position: an eye at (0, 0, -5) looking along +z puts the origin at depth 5.
    return Rows({x.x, y.x, z.x, 0}, {x.y, y.y, z.y, 0}, {x.z, y.z, z.z, 0},
                {-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1});
}

float4x4 float4x4::LookAtLH(float3 eye, float3 target, float3 up)
{
    return LookToLH(eye, target - eye, up);
}

float4x4 float4x4::PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ)
{
    // The cotangent of half the angle: a 90 degree field of view gives 1.
    float h = FwCos(0.5f * fovY) / FwSin(0.5f * fovY);
    float w = h / aspect;
    float range = farZ / (farZ - nearZ);
    // The 1 in the third row copies view depth into w for the later divide. With near 1 and far
    // 101, range is 1.01, so z = 101 gives 101 / 101 = 1 and z = 1 gives 0.
    return Rows({w, 0, 0, 0}, {0, h, 0, 0}, {0, 0, range, 1}, {0, 0, -range * nearZ, 0});
}

float4x4 float4x4::OrthographicLH(float w, float h, float n, float f)
{
    float range = 1.0f / (f - n);
    return Rows({2.0f / w, 0, 0, 0}, {0, 2.0f / h, 0, 0}, {0, 0, range, 0}, {0, 0, -range * n, 1});
}

float4x4 float4x4::OrthographicOffCenterLH(float l, float r, float b, float t, float n, float f)
{
    float range = 1.0f / (f - n);
    // The last row shifts the box's centre to zero: with l = 0 and r = 800, x = 0 lands on -1 and
    // x = 800 on 1. Passing b = 600 and t = 0 makes y grow downwards.
    return Rows({2.0f / (r - l), 0, 0, 0}, {0, 2.0f / (t - b), 0, 0}, {0, 0, range, 0},
                {-(l + r) / (r - l), -(t + b) / (t - b), -range * n, 1});
}

bool float4x4::operator==(const float4x4& o) const
{
    // Exact comparison with no tolerance; a NaN element makes a matrix unequal even to itself.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

float4x4 operator*(const float4x4& a, const float4x4& b)
{
    float4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

float4x4 Transpose(const float4x4& a)
{
    float4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

bool Inverse(const float4x4& a, float4x4& out)
{
    // Gauss-Jordan with partial pivoting, in double for stability.
    double w[4][8];
    // The left half starts as the matrix and the right half as identity. Row steps that turn the
    // left into identity turn the right into the inverse.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            w[i][j] = a.m[i][j];
            w[i][j + 4] = (i == j) ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Taking the largest entry limits rounding error and lets a matrix with a zero on its
        // diagonal still be inverted.
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(w[r][col]) > std::fabs(w[pivot][col])) pivot = r;
        // Only an exact zero counts as singular; a nearly singular matrix goes through with very
        // large values.
        if (w[pivot][col] == 0.0) return false;
        if (pivot != col)
            for (int j = 0; j < 8; ++j) std::swap(w[pivot][j], w[col][j]);
        double inv = 1.0 / w[col][col];
        for (int j = 0; j < 8; ++j) w[col][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            // The pivot row is skipped because subtracting it from itself would wipe it out.
            if (r == col || w[r][col] == 0.0) continue;
            double f = w[r][col];
            for (int j = 0; j < 8; ++j) w[r][j] -= f * w[col][j];
        }
    }
    // Written only after success and from the work array, so out may be the same matrix as a.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = static_cast<float>(w[i][j + 4]);
    return true;
}

float4x4 Inverse(const float4x4& a)
{
    float4x4 r;
    // A singular matrix gives identity, which looks like a real result; use the bool overload to
    // tell them apart.
    if (!Inverse(a, r)) return float4x4::Identity();
    return r;
}

float4 Transform(float4 v, const float4x4& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

float3 TransformPoint(float3 p, const float4x4& m)
{
    float4 r = Transform({p.x, p.y, p.z, 1}, m);
    // Drops w without dividing, so a perspective projection needs Transform and a divide by the
    // caller.
    return {r.x, r.y, r.z};
}

float3 TransformNormal(float3 v, const float4x4& m)
{
    // The length is not restored: a scale of 2 doubles the result.
    float4 r = Transform({v.x, v.y, v.z, 0}, m);
    return {r.x, r.y, r.z};
}

}  // namespace fw

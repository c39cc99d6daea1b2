#pragma once
// Row-vector math: a point p is transformed as p * M, the translation is the
// fourth row, and A * B applies A first. World space is left-handed, +y up.

#include <cmath>

namespace fw {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

struct float2 {
    float x = 0, y = 0;
};

struct float3 {
    float x = 0, y = 0, z = 0;
};

struct float4 {
    float x = 0, y = 0, z = 0, w = 0;
};

inline float3 operator+(float3 a, float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline float3 operator-(float3 a, float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float3 operator-(float3 a) { return {-a.x, -a.y, -a.z}; }
inline float3 operator*(float3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float3 operator*(float s, float3 a) { return a * s; }
inline float3 operator/(float3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline float3& operator+=(float3& a, float3 b) { return a = a + b; }
inline float3& operator-=(float3& a, float3 b) { return a = a - b; }
inline float3& operator*=(float3& a, float s) { return a = a * s; }
inline bool operator==(float3 a, float3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float2 operator+(float2 a, float2 b) { return {a.x + b.x, a.y + b.y}; }
inline float2 operator-(float2 a, float2 b) { return {a.x - b.x, a.y - b.y}; }
inline float2 operator*(float2 a, float s) { return {a.x * s, a.y * s}; }

// Inline: the ray casts call these once per triangle.
inline float Dot(float3 a, float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float3 Cross(float3 a, float3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(float3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector stays zero.
float3 Normalize(float3 a);

struct float4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    static float4x4 Identity() { return {}; }
    static float4x4 Rows(float4 r0, float4 r1, float4 r2, float4 r3);
    static float4x4 Translation(float x, float y, float z);
    static float4x4 Translation(float3 t) { return Translation(t.x, t.y, t.z); }
    static float4x4 Scale(float x, float y, float z);
    static float4x4 RotationX(float radians);
    static float4x4 RotationY(float radians);
    static float4x4 RotationZ(float radians);
    // Right-handed turn about a unit axis, in row-vector form.
    static float4x4 RotationAxis(float3 axis, float radians);
    static float4x4 LookAtLH(float3 eye, float3 target, float3 up);
    static float4x4 LookToLH(float3 eye, float3 direction, float3 up);
    static float4x4 PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ);
    // Centred on the origin: x in [-w/2, w/2] and y in [-h/2, h/2] map to clip space.
    static float4x4 OrthographicLH(float width, float height, float nearZ, float farZ);
    static float4x4 OrthographicOffCenterLH(float left, float right, float bottom, float top,
                                            float nearZ, float farZ);

    float3 Translation() const { return {m[3][0], m[3][1], m[3][2]}; }
    bool operator==(const float4x4& o) const;
};

float4x4 operator*(const float4x4& a, const float4x4& b);
float4x4 Transpose(const float4x4& a);
// Returns false (and leaves out untouched) when the matrix is singular.
bool Inverse(const float4x4& a, float4x4& out);
float4x4 Inverse(const float4x4& a);

float4 Transform(float4 v, const float4x4& m);
// Point: w = 1, the translation applies.
float3 TransformPoint(float3 p, const float4x4& m);
// Direction: w = 0, the translation is ignored.
float3 TransformNormal(float3 v, const float4x4& m);

}  // namespace fw

// Small vector, quaternion and matrix types shared by every engine module.
// Conventions: right-handed world, +Y up, forward is +Z (an object with identity rotation looks down +Z),
// angles in degrees at the API surface, Euler order Z then X then Y (yaw last), as level designers think.
#pragma once

#include <algorithm>
#include <cmath>

namespace hp {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison of the floats, without tolerance; computed values that differ by rounding
    // are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Does not guard against zero; normalized() and moveTowards() check the length before they
    // divide.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root, for comparisons against a squared limit: lookRotation tests it
    // against 1e-12, the square of 1e-6.
    constexpr float lengthSquared() const { return x * x + y * y + z * z; }
    // Vectors of length 1e-6 or less become zero rather than being blown up into a random
    // direction or divided by zero. Callers that need a direction must test for that zero, as
    // lookRotation does.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters: swapping the arguments flips the sign. With these axes cross(up, forward) is
// right and cross(right, up) is forward.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Multiplies component by component; use dot() for the scalar product.
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
// `t` is not limited to [0, 1]: values outside it run past the ends, so lerp(10, 20, 1.5) in the
// float version below gives 25. Apply clamp01 first where that is unwanted.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// Moves `current` toward `target` by at most `maxDelta`.
inline float moveTowards(float current, float target, float maxDelta) {
    // Returning the target itself makes the last step land exactly: from 0 to 10 by 3 the values
    // are 3, 6, 9, 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float l = d.length();
    // Besides the final step this catches a distance near zero, which would break the division by
    // `l` below.
    if (l <= maxDelta || l < 1e-6f) return target;
    return current + d / l * maxDelta;
}
// Smallest signed difference between two angles in degrees, in [-180, 180].
inline float deltaAngle(float current, float target) {
    // fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and one
    // correction is enough. From 350 to 10: d is -340, then 20.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The default is opaque white, and alpha is 1 when left out.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};
// Alpha is blended like the other channels and the colours are not premultiplied by it.
constexpr Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// A rotation as a quaternion with the scalar part w last; the default is no rotation. Rotating a
// vector, trs() and slerp() expect unit length, which the four-number constructor does not
// enforce.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components, not rotations: q and -q turn things the same way but are unequal here.
    // angleBetween() treats them as the same.
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {}; }
    // A quaternion holds the half angle, hence the 0.5. The axis may have any length above 1e-6.
    // 90 degrees about +Y gives (0, 0.7071, 0, 0.7071) and turns +Z to +X.
    static Quat axisAngle(Vec3 axis, float degrees) {
        Vec3 a = axis.normalized();
        float h = degrees * kDegToRad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Euler angles in degrees: rotate about Z, then X, then Y.
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        // In a product the right-hand factor acts first, so Z stands last and Y first.
        // eulerAngles() is derived from this exact order.
        return axisAngle({0, 1, 0}, yDeg) * axisAngle({1, 0, 0}, xDeg) * axisAngle({0, 0, 1}, zDeg);
    }
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    // Rotation that looks along `forward` with `up` as the up hint.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    // Hamilton product: (a * b) * v equals a * (b * v). The order cannot be swapped in general.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates a vector without building a matrix: with u the vector part and t = 2(u x v), the
    // result is v + w t + u x t. It holds for unit quaternions only.
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    // Undoes the rotation, provided the quaternion has unit length.
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    // Repairs drift from repeated products; a length near zero gives identity instead of NaN.
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // Euler angles in degrees (x in [-90, 90], y and z in [0, 360)), inverse of euler().
    Vec3 eulerAngles() const;
};

Quat slerp(Quat a, Quat b, float t);
float angleBetween(Quat a, Quat b);  // degrees
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

// Column-major 4x4 matrix (OpenGL layout): m[col * 4 + row].
struct Mat4 {
    // The identity default is relied on: ortho() fills in only some entries, and inverse() returns
    // it for a singular matrix.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYDeg, float aspect, float near, float far);
    static Mat4 ortho(float left, float right, float bottom, float top, float near, float far);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;
    Mat4 inverse() const;
    // Takes the row first although columns are stored together: at(1, 3) is m[13], the y
    // translation.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

}  // namespace hp

/*
 * Small value types for points and directions in space and in the plane, with the arithmetic the
 * geometry code builds on. The operators return new values, while += and normalize change the
 * object itself. Nothing here checks ranges or allocates memory.
 */
#pragma once

#include <cmath>

// Three single-precision floats: a point or a direction in millimetres, z up.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float xv, float yv, float zv) : x(xv), y(yv), z(zv) {}
    // Explicit, so that a lone number never turns into a vector unnoticed.
    explicit Vec3(float s) : x(s), y(s), z(s) {}

    Vec3 operator+(const Vec3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vec3 operator-(const Vec3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    // An index other than 0 or 1 gives z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
    // Right-handed: x cross y gives z, and swapping the arguments flips the sign.
    static Vec3 cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Scales to unit length in place and returns the length it had; a zero vector stays.
    float normalize();

    // Every component strictly less (greater) than the other's.
    bool allLess(const Vec3& b) const { return x < b.x && y < b.y && z < b.z; }
    // Not the opposite of allLess: (1, 5, 1) against (2, 2, 2) fails both, as does a single equal
    // component.
    bool allGreater(const Vec3& b) const { return x > b.x && y > b.y && z > b.z; }
};

inline Vec3 operator*(float s, const Vec3& a) {
    return a * s;
}
inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float Vec3::normalize() {
    const float len = length();
    // Guards the division. (3, 0, 4) becomes about (0.6, 0, 0.8) and returns 5; a zero vector
    // returns 0, by which callers can tell that there is no direction.
    if (len > 0.0f) {
        const float r = 1.0f / len;
        x *= r;
        y *= r;
        z *= r;
    }
    return len;
}

// The planar sister of Vec3.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    Vec2() = default;
    Vec2(float xv, float yv) : x(xv), y(yv) {}

    Vec2 operator+(const Vec2& b) const { return {x + b.x, y + b.y}; }
    Vec2 operator-(const Vec2& b) const { return {x - b.x, y - b.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }

    // Enough for comparing lengths, without the cost of a root.
    float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    float distance(const Vec2& b) const { return (*this - b).length(); }
    float normalize() {
        const float len = length();
        // As in Vec3, a zero vector is left as it is and 0 is returned.
        if (len > 0.0f) {
            x /= len;
            y /= len;
        }
        return len;
    }
    // Works on a copy, so it suits constant vectors; the length is dropped.
    Vec2 normalized() const {
        Vec2 copy = *this;
        copy.normalize();
        return copy;
    }
};

inline Vec2 operator*(float s, const Vec2& a) {
    return a * s;
}
inline float dot(const Vec2& a, const Vec2& b) {
    return a.x * b.x + a.y * b.y;
}

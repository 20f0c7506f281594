/** @file Matrix4x4.h Column-major 4x4 float matrix for transforms and the renderer's view and projection. */
#pragma once

#include <array>
#include <optional>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Column-major, as OpenGL takes it: element (row, column) lives at m[column * 4 + row], and the
// translation of an affine transform sits in m[12], m[13], m[14]. Points are column vectors multiplied on
// the right, so (a * b) applies b first.
struct Matrix4x4 {
    std::array<float, 16> m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    // Identity.
    constexpr Matrix4x4() = default;

    static const Matrix4x4 Identity;
    static const Matrix4x4 Zero;

    constexpr float operator()(int row, int column) const {
        return m[static_cast<std::size_t>(column * 4 + row)];
    }
    constexpr float& operator()(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    // Sixteen floats, column after column, ready for glUniformMatrix4fv with transpose off.
    const float* Data() const { return m.data(); }

    constexpr bool operator==(const Matrix4x4& o) const = default;

    constexpr Matrix4x4 operator*(const Matrix4x4& o) const {
        Matrix4x4 result = Zero;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    sum += (*this)(row, k) * o(k, column);
                }
                result(row, column) = sum;
            }
        }
        return result;
    }
    Matrix4x4& operator*=(const Matrix4x4& o) { return *this = *this * o; }

    // Affine transforms only: the bottom row is taken to be (0, 0, 0, 1).
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Any matrix, projections included: divides by the resulting w (which the caller keeps off zero).
    constexpr Vector3 MultiplyPoint(const Vector3& p) const {
        const Vector3 v = MultiplyPoint3x4(p);
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        return v / w;
    }
    // Directions: rotation and scale, no translation.
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    Matrix4x4 Transpose() const;
    float Determinant() const;
    // Any invertible matrix; nothing for a singular one.
    [[nodiscard]] std::optional<Matrix4x4> TryInverse() const;
    // TryInverse, or Zero for a singular matrix.
    Matrix4x4 Inverse() const;

    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // Scale first, then rotation, then translation: the local-to-parent matrix of a transform.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

    // OpenGL clip space (NDC x, y, z in -1..1) from our left-handed view space, where the camera looks
    // along +Z with +Y up and +X right. That is the same handedness as NDC, so unlike the usual right-handed
    // OpenGL matrix nothing is mirrored: w is +z, view z = near maps to NDC -1 and z = far to +1, and
    // points behind the camera get w < 0. fovDegrees is the vertical field of view; aspect is width /
    // height. Needs 0 < near < far and aspect > 0.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float near, float far);
    // The view matrix (world to view space) of a camera at eye looking at target: eye goes to the origin,
    // target onto +Z, and up towards +Y. Not the camera's own transform, which is its inverse.
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::Up);
};

inline constexpr Matrix4x4 Matrix4x4::Identity{};
inline constexpr Matrix4x4 Matrix4x4::Zero = [] {
    Matrix4x4 zero;
    zero.m.fill(0.0f);
    return zero;
}();

} // namespace engine

/** @file Matrix4x4.cpp Inversion and the construction of transform, projection and view matrices. */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

// Fills a separate matrix, because swapping in place would overwrite elements that are still to be
// read.
Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            result(row, column) = (*this)(column, row);
        }
    }
    return result;
}

namespace {

// The 2x2 minors of the top two rows (s) and the bottom two rows (c); the determinant and every cofactor
// are sums of their products (Laplace expansion along the row pairs).
struct Minors {
    // Both arrays list the column pairs in the order 01, 02, 03, 12, 13, 23. That makes s[i] and
    // c[5 - i] cover complementary columns, which the determinant and the inverse rely on.
    float s[6];
    float c[6];
};

Minors ComputeMinors(const Matrix4x4& a) {
    Minors n{};
    n.s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    n.s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    n.s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    n.s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    n.s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    n.s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    n.c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    n.c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    n.c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    n.c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    n.c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    n.c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    return n;
}

// Pairs each s[i] with c[5 - i], with the signs of the Laplace expansion. For Scale(2, 3, 4) only
// s[0] = 6 and c[5] = 4 meet as non-zero partners, giving 24.
float DeterminantOf(const Minors& n) {
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}

} // namespace

float Matrix4x4::Determinant() const {
    return DeterminantOf(ComputeMinors(*this));
}

// Computes the minors once and uses them for both the determinant and the cofactors.
std::optional<Matrix4x4> Matrix4x4::TryInverse() const {
    const Minors n = ComputeMinors(*this);
    const float det = DeterminantOf(n);
    // Dividing before the test is deliberate: the finite check also turns away a NaN determinant
    // and one so small that its reciprocal overflows a float, such as 1e-39.
    const float k = 1.0f / det;
    if (det == 0.0f || !std::isfinite(k)) {
        return std::nullopt;
    }
    const auto& s = n.s;
    const auto& c = n.c;
    const Matrix4x4& a = *this;
    Matrix4x4 r;
    // The adjugate times 1 / det. Each r(row, column) is the cofactor of a(column, row), so the
    // transpose is already built into the indices. Columns 0 and 1 use the bottom minors c,
    // columns 2 and 3 the top minors s. For Scale(2, 3, 4) this element is 3 * 4 / 24 = 0.5.
    r(0, 0) = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * k;
    r(0, 1) = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * k;
    r(0, 2) = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * k;
    r(0, 3) = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * k;
    r(1, 0) = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * k;
    r(1, 1) = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * k;
    r(1, 2) = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * k;
    r(1, 3) = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * k;
    r(2, 0) = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * k;
    r(2, 1) = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * k;
    r(2, 2) = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * k;
    r(2, 3) = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * k;
    r(3, 0) = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * k;
    r(3, 1) = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * k;
    r(3, 2) = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * k;
    r(3, 3) = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * k;
    return r;
}

// The Zero fallback looks like any other result, so callers that must notice a singular matrix
// should use TryInverse.
Matrix4x4 Matrix4x4::Inverse() const {
    return TryInverse().value_or(Zero);
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    Matrix4x4 result;
    result.m[12] = offset.x;
    result.m[13] = offset.y;
    result.m[14] = offset.z;
    return result;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    return TRS(Vector3::Zero, rotation, Vector3::One);
}

// A zero component makes the matrix singular, and Inverse then returns Zero.
Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 result;
    result.m[0] = scale.x;
    result.m[5] = scale.y;
    result.m[10] = scale.z;
    return result;
}

// Expects a unit quaternion: the products below are not divided by its length, so any other length
// would distort the axes.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z;
    const float wx = w * x, wy = w * y, wz = w * z;
    Matrix4x4 r;
    // Each column is the rotated, scaled image of one axis.
    r.m[0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    r.m[1] = 2.0f * (xy + wz) * scale.x;
    r.m[2] = 2.0f * (xz - wy) * scale.x;
    r.m[3] = 0.0f;
    r.m[4] = 2.0f * (xy - wz) * scale.y;
    r.m[5] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    r.m[6] = 2.0f * (yz + wx) * scale.y;
    r.m[7] = 0.0f;
    // The image of Forward. For yaw 90, y and w are both about 0.7071, so wy and yy are 0.5 and
    // this column becomes (scale.z, 0, 0): Forward turns to Right.
    r.m[8] = 2.0f * (xz + wy) * scale.z;
    r.m[9] = 2.0f * (yz - wx) * scale.z;
    r.m[10] = (1.0f - 2.0f * (xx + yy)) * scale.z;
    r.m[11] = 0.0f;
    // Stored unscaled and unrotated, because translation is applied last.
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float near, float far) {
    // Cotangent of half the vertical angle: 90 degrees gives 1, and a narrower view gives a larger
    // factor and so a bigger image.
    const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    const float depth = far - near;
    Matrix4x4 r = Zero;
    // Starts from Zero, not identity, because r(3, 3) must be 0 for w to equal view z.
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With near = 1 and far = 3 this is 2 and the next term is -3. View z = 1 gives -1 / 1 = -1,
    // and z = 3 gives 3 / 3 = 1.
    r(2, 2) = (far + near) / depth;
    r(2, 3) = -2.0f * far * near / depth;
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    // LookRotation settles the degenerate cases (eye on target, up along the view direction).
    const Quaternion orientation = Quaternion::LookRotation(target - eye, up);
    const Vector3 right = orientation * Vector3::Right;
    // Generally not the up passed in, but up tilted to stand at right angles to the view
    // direction.
    const Vector3 newUp = orientation * Vector3::Up;
    const Vector3 forward = orientation * Vector3::Forward;
    // The loop writes the top three rows; the bottom row stays (0, 0, 0, 1) from the identity,
    // which MultiplyPoint3x4 depends on.
    Matrix4x4 r;
    // The rows are the camera's axes: the transpose of its rotation, then its position undone.
    const Vector3 axes[3] = {right, newUp, forward};
    for (int row = 0; row < 3; ++row) {
        const auto& axis = axes[row];
        r(row, 0) = axis.x;
        r(row, 1) = axis.y;
        r(row, 2) = axis.z;
        // Cancels the eye's own coordinate along this axis, so the eye lands on the origin. With
        // the eye at (0, 0, -10) looking at the world origin, the forward row gets +10 and the
        // target ends up at view z = 10.
        r(row, 3) = -Vector3::Dot(axis, eye);
    }
    return r;
}

} // namespace engine

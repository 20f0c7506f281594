/** @file Matrix4x4Test.cpp Layout, TRS against hand-applied transforms, inversion, projection and view. */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using test::Near;

// Checks Matrix4x4 by reaching a result along two routes and comparing them: a composed matrix
// against its factors, a transformed point against vector arithmetic, a matrix times its inverse
// against identity. The TRS and inversion tests run the two constant tables below against each
// other, every transform with every point. The projection and view tests use points whose image is
// known instead, for a camera that looks along positive z. Tests share no changing state, so their
// order does not matter. Tolerances are looser where rounding errors pass through a second
// operation.
struct TransformCase {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// The rows go from harmless to awkward: identity, rigid, non-uniform scale, a mirroring scale of
// -1 whose determinant is negative, and scales from 0.01 to 10 about an axis that is not unit
// length. The first two have unit scale, so they alone reach the rigid-inverse check.
const TransformCase kTransforms[] = {
    {{0, 0, 0}, Quaternion::Identity, {1, 1, 1}},
    {{10, -2, 5}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
    {{1, 2, 3}, Quaternion::Euler(30, 45, 60), {2, 0.5f, 3}},
    {{-100, 0.25f, 40}, Quaternion::Euler(-80, 200, 10), {-1, 1, 1}},
    {{3, 3, 3}, Quaternion::AngleAxis(123, {1, -2, 0.5f}), {0.01f, 10, 4}},
};

// The origin shows translation alone, the three unit points add one column of the matrix each, and
// the last point mixes all columns with different weights and signs.
const Vector3 kPoints[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-3, 2.5f, 7}};

// Element (row, column) is stored at column * 4 + row. Translation is column 3, so it begins at 3
// * 4 = 12.
TEST(Matrix4x4Test, StorageIsColumnMajorWithTranslationLast) {
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t.Data()[12], 1.0f);
    EXPECT_EQ(t.Data()[13], 2.0f);
    EXPECT_EQ(t.Data()[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    // Default construction must give identity; the singular test below edits a default matrix and
    // relies on this.
    EXPECT_EQ(Matrix4x4(), Matrix4x4::Identity);
    Matrix4x4 m = Matrix4x4::Zero;
    // A single off-diagonal value exposes swapped indices: row 1, column 2 lies at 2 * 4 + 1 = 9,
    // while row-major storage would put it at 6.
    m(1, 2) = 5.0f;
    EXPECT_EQ(m.m[9], 5.0f);
    EXPECT_EQ(m.Transpose()(2, 1), 5.0f);
    EXPECT_EQ(m.Transpose().Transpose(), m);
}

TEST(Matrix4x4Test, TrsMatchesScaleThenRotateThenTranslateByHand) {
    for (const TransformCase& c : kTransforms) {
        SCOPED_TRACE(testing::PrintToString(c.position) + " " + testing::PrintToString(c.rotation));
        const Matrix4x4 trs = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        // The rightmost factor acts first. With a scale such as {2, 0.5, 3}, exchanging rotation
        // and scale would shear the result.
        const Matrix4x4 composed =
            Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(c.rotation) * Matrix4x4::Scale(c.scale);
        EXPECT_TRUE(Near(trs, composed, 1e-4f));
        for (const Vector3& p : kPoints) {
            const Vector3 byHand = c.position + c.rotation * Vector3::Scale(c.scale, p);
            EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), byHand, 1e-4f));
            // This form divides by w, but the bottom row of a TRS matrix is 0, 0, 0, 1, so w is 1
            // and it must agree with the 3x4 form.
            EXPECT_TRUE(Near(trs.MultiplyPoint(p), byHand, 1e-4f));
            // A direction has no place, so the expected value leaves out c.position.
            EXPECT_TRUE(Near(trs.MultiplyVector(p), c.rotation * Vector3::Scale(c.scale, p), 1e-4f));
        }
    }
}

TEST(Matrix4x4Test, InverseOfTrsRoundTrips) {
    for (const TransformCase& c : kTransforms) {
        SCOPED_TRACE(testing::PrintToString(c.position) + " " + testing::PrintToString(c.rotation));
        const Matrix4x4 trs = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        const Matrix4x4 inverse = trs.Inverse();
        EXPECT_TRUE(Near(trs * inverse, Matrix4x4::Identity, 1e-4f));
        EXPECT_TRUE(Near(inverse * trs, Matrix4x4::Identity, 1e-4f));
        for (const Vector3& p : kPoints) {
            // The looser tolerance allows for magnified rounding: undoing the 0.01 scale turns an
            // error of 1e-6 into 1e-4.
            EXPECT_TRUE(Near(inverse.MultiplyPoint3x4(trs.MultiplyPoint3x4(p)), p, 1e-3f));
        }
        // The inverse of a rigid transform is the opposite rotation and translation.
        if (c.scale == Vector3::One) {
            // Undoing goes in reverse order: the translation was applied last, so it is removed
            // first and stands on the right.
            const Matrix4x4 expected =
                Matrix4x4::Rotate(c.rotation.Inverse()) * Matrix4x4::Translate(-c.position);
            EXPECT_TRUE(Near(inverse, expected, 1e-4f));
        }
    }
}

// Random entries fill the bottom row too, so a shortcut that assumes an affine matrix would fail
// here.
TEST(Matrix4x4Test, GeneralInverseHandlesProjectiveMatrices) {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> entry(-2.0f, 2.0f);
    for (int i = 0; i < 50; ++i) {
        Matrix4x4 m;
        for (float& value : m.m) {
            value = entry(random);
        }
        // Inversion divides by the determinant, so a nearly singular matrix would magnify rounding
        // beyond the 1e-3 tolerance. Such draws are skipped, not replaced.
        if (std::fabs(m.Determinant()) < 0.1f) {
            continue;
        }
        const auto inverse = m.TryInverse();
        // This has to be an ASSERT: the lines below dereference the optional, which is undefined
        // when it is empty.
        ASSERT_TRUE(inverse.has_value());
        EXPECT_TRUE(Near(m * *inverse, Matrix4x4::Identity, 1e-3f));
        EXPECT_TRUE(Near(*inverse * m, Matrix4x4::Identity, 1e-3f));
        EXPECT_NEAR(inverse->Determinant() * m.Determinant(), 1.0f, 1e-3f);
    }
    const Matrix4x4 perspective = Matrix4x4::Perspective(70, 1.5f, 0.1f, 500);
    EXPECT_TRUE(Near(perspective * perspective.Inverse(), Matrix4x4::Identity, 1e-4f));
}

TEST(Matrix4x4Test, SingularMatricesHaveNoInverse) {
    Matrix4x4 repeatedColumn;
    // Starting from identity, these two writes turn column 1 into (1, 0, 0, 0), a copy of column
    // 0.
    repeatedColumn(0, 1) = 1.0f;
    repeatedColumn(1, 1) = 0.0f;
    const Matrix4x4 singular[] = {Matrix4x4::Zero, Matrix4x4::Scale({1, 0, 1}), repeatedColumn,
                                  Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 0})};
    for (const Matrix4x4& m : singular) {
        SCOPED_TRACE(testing::PrintToString(m));
        // Exact zero can be demanded because three of the matrices have a column of zeros and the
        // fourth holds only 0 and 1, so no rounding enters.
        EXPECT_EQ(m.Determinant(), 0.0f);
        EXPECT_FALSE(m.TryInverse().has_value());
        // Inverse reports failure by returning Zero, which cannot be mistaken for a real inverse.
        EXPECT_EQ(m.Inverse(), Matrix4x4::Zero);
    }
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f);
}

TEST(Matrix4x4Test, ProductAppliesTheRightMatrixFirst) {
    const Matrix4x4 move = Matrix4x4::Translate({0, 0, 10});
    const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Forward is turned to (1, 0, 0), then moved to (1, 0, 10). In the other order it is moved to
    // (0, 0, 11) first and then turned to (11, 0, 0).
    EXPECT_TRUE(Near((move * turn).MultiplyPoint(Vector3::Forward), {1, 0, 10}));
    EXPECT_TRUE(Near((turn * move).MultiplyPoint(Vector3::Forward), {11, 0, 0}));
    Matrix4x4 accumulated = move;
    accumulated *= turn;
    EXPECT_EQ(accumulated, move * turn);
}

TEST(Matrix4x4Test, PerspectiveLooksAlongPositiveZIntoOpenGlClipSpace) {
    const float fov = 60.0f;
    const float aspect = 16.0f / 9.0f;
    const float near = 0.3f;
    const float far = 1000.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, near, far);
    // The field of view is vertical: the top edge lies tan(30 degrees) = 0.577 up at depth 1, so
    // 5.77 at depth 10. The aspect widens that to about 10.26 sideways.
    const float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    struct Case {
        Vector3 view, ndc;
    };
    const Case cases[] = {
        {{0, 0, near}, {0, 0, -1}},
        {{0, 0, far}, {0, 0, 1}},
        {{0, halfHeight * 10, 10}, {0, 1, 0}},
        {{halfHeight * aspect * 10, 0, 10}, {1, 0, 0}},
        {{-halfHeight * aspect * 50, -halfHeight * 50, 50}, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.view));
        const Vector3 ndc = p.MultiplyPoint(c.view);
        EXPECT_NEAR(ndc.x, c.ndc.x, 1e-4f);
        EXPECT_NEAR(ndc.y, c.ndc.y, 1e-4f);
        // A depth of 0 in the table means "not checked". Depth is not linear: at distance 10 it is
        // already about 0.94.
        if (c.ndc.z != 0.0f) {
            EXPECT_NEAR(ndc.z, c.ndc.z, 1e-4f);
        }
    }
    // Clip w is the view depth: positive in front of the camera, negative behind it.
    EXPECT_FLOAT_EQ(p(3, 0) * 1 + p(3, 1) * 2 + p(3, 2) * 5 + p(3, 3), 5.0f);
    EXPECT_FLOAT_EQ(p(3, 2) * -5 + p(3, 3), -5.0f);
    // Depth increases with distance.
    EXPECT_LT(p.MultiplyPoint({0, 0, 10}).z, p.MultiplyPoint({0, 0, 20}).z);
}

TEST(Matrix4x4Test, LookAtIsTheInverseOfTheCamerasTransform) {
    struct Case {
        Vector3 eye, target;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 5}},
        {{10, 2, -5}, {12, 2, 0}},
        {{0, 50, 0}, {1, 0, 1}},
        {{-3, 1, 4}, {-3, 1, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.eye) + " -> " + testing::PrintToString(c.target));
        const Matrix4x4 view = Matrix4x4::LookAt(c.eye, c.target);
        EXPECT_TRUE(Near(view.MultiplyPoint(c.eye), Vector3::Zero, 1e-4f));
        // The target must lie on the view's z axis at its true distance, for the second case
        // sqrt(2 * 2 + 5 * 5) = 5.39.
        EXPECT_TRUE(Near(view.MultiplyPoint(c.target), {0, 0, Vector3::Distance(c.eye, c.target)}, 1e-4f));
        EXPECT_GE(view.MultiplyVector(Vector3::Up).y, 0.0f);
        const Matrix4x4 camera =
            Matrix4x4::TRS(c.eye, Quaternion::LookRotation(c.target - c.eye), Vector3::One);
        EXPECT_TRUE(Near(view, camera.Inverse(), 1e-4f));
        // Together with the projection the target lands in the middle of the screen, in front of the camera.
        const Vector3 ndc = (Matrix4x4::Perspective(60, 1.0f, 0.1f, 1000) * view).MultiplyPoint(c.target);
        EXPECT_NEAR(ndc.x, 0.0f, 1e-4f);
        EXPECT_NEAR(ndc.y, 0.0f, 1e-4f);
        // The strict bounds hold because the distances, 5 to about 50, lie between the near plane
        // at 0.1 and the far plane at 1000.
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
    // A point to the camera's right stays on the right of the screen: the view is not mirrored.
    const Matrix4x4 view = Matrix4x4::LookAt({0, 0, 0}, {0, 0, 1});
    EXPECT_GT(view.MultiplyPoint({1, 0, 5}).x, 0.0f);
    // With eye and target equal there is no direction to look in, yet the eye must still map to
    // the origin rather than to NaN.
    EXPECT_TRUE(Near(Matrix4x4::LookAt({1, 2, 3}, {1, 2, 3}).MultiplyPoint({1, 2, 3}), Vector3::Zero));
}

} // namespace
} // namespace engine

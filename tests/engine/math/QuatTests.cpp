// tests/engine/math/QuatTests.cpp — the Euler convention (z, then x, then y), round trips and quaternion
// algebra.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "engine/math/Mat4.hpp"
#include "engine/math/Quat.hpp"

namespace {

using engine::Mat4;
using engine::Quat;
using engine::Vec3;

// Pins down which way Euler angles turn and in which order, then checks the operations built on
// quaternions. Rotations are compared either by the vectors they produce or by engine::angle, in
// degrees, and not by their components, since q and -q are the same rotation. The two
// parameterised suites feed tables of angles through the same check, with labels that name the
// failing row.
void expectNear(Vec3 got, Vec3 want, const std::string& what, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

struct EulerCase {
    Vec3 degrees;
    Vec3 input;
    Vec3 expected;
};
// gtest finds this overload by argument lookup and uses it to print the parameter; without it a
// failing row would show as raw bytes.
void PrintTo(const EulerCase& c, std::ostream* os) {
    *os << "euler(" << c.degrees.x << ", " << c.degrees.y << ", " << c.degrees.z << ")";
}

class EulerConvention : public ::testing::TestWithParam<EulerCase> {};

// Left-handed: a yaw of +90 turns forward to right, a pitch of +90 turns forward down, a roll of +90
// turns right to up. The mixed rows tell the orders apart: each would give a different result if the
// axes were applied in another order.
TEST_P(EulerConvention, AppliesZThenXThenY) {
    const EulerCase& c = GetParam();
    Quat q = Quat::euler(c.degrees);
    std::string what = "euler(" + std::to_string(c.degrees.x) + ", " + std::to_string(c.degrees.y) + ", " +
                       std::to_string(c.degrees.z) + ")";
    expectNear(q * c.input, c.expected, what);
    // The matrix made from the quaternion must turn the vector the same way, so the two forms can
    // be swapped freely.
    expectNear(Mat4::rotation(q).transformVector(c.input), c.expected, what + " as a matrix");
}

// Row {90, 0, 90} traced: the roll turns right to up, (0, 1, 0), then the pitch turns up to
// forward, (0, 0, 1). With the pitch first, right would stay put and the roll would leave it at
// (0, 1, 0).
INSTANTIATE_TEST_SUITE_P(Rotations, EulerConvention,
                         ::testing::Values(EulerCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                                           EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                                           EulerCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                                           EulerCase{{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                           EulerCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                                           EulerCase{{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
                                           EulerCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
                                           EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
                                           EulerCase{{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
                                           EulerCase{{90, 90, 90}, {1, 0, 0}, {1, 0, 0}}));

// A type of its own around one Vec3, so that the PrintTo below applies to this suite's parameters.
struct Angles {
    Vec3 degrees;
};
void PrintTo(const Angles& a, std::ostream* os) {
    *os << a.degrees.x << ", " << a.degrees.y << ", " << a.degrees.z;
}

class EulerRoundTrip : public ::testing::TestWithParam<Angles> {};

TEST_P(EulerRoundTrip, EulerAnglesGiveBackTheSameRotation) {
    Vec3 d = GetParam().degrees;
    Quat q = Quat::euler(d);
    Vec3 back = q.eulerAngles();
    std::string what = std::to_string(d.x) + ", " + std::to_string(d.y) + ", " + std::to_string(d.z);
    // Whatever went in, each angle comes back in the range from 0 up to but not including 360; an
    // input of -10 has to return as an equivalent angle.
    for (float a : {back.x, back.y, back.z}) {
        EXPECT_GE(a, 0.0f) << what;
        EXPECT_LT(a, 360.0f) << what;
    }
    // Compares rotations, not angles, because different triples can mean the same one: {180, 0, 0}
    // equals {0, 180, 180}. At a pitch of 90 or -90 yaw and roll turn about the same axis, so the
    // split between them is arbitrary.
    EXPECT_LT(engine::angle(Quat::euler(back), q), 0.1f)
        << what << " came back as " << back.x << ", " << back.y << ", " << back.z;
}

// Many rows sit at or just beside a pitch of 90 or -90, where reading the angles back is least
// stable.
INSTANTIATE_TEST_SUITE_P(Set, EulerRoundTrip,
                         ::testing::Values(Angles{{0, 0, 0}}, Angles{{10, 20, 30}}, Angles{{-10, -20, -30}},
                                           Angles{{45, 135, 270}}, Angles{{89, 10, 20}},
                                           Angles{{89.5f, 10, 20}}, Angles{{89.99f, 40, 25}},
                                           Angles{{89.97f, 100, 200}}, Angles{{-89.98f, 300, 45}},
                                           Angles{{90, 30, 0}}, Angles{{90, 30, 60}}, Angles{{-90, 30, 60}},
                                           Angles{{-89.5f, 200, 100}}, Angles{{0, 359, 0}},
                                           Angles{{180, 0, 0}}));

TEST(Quaternions, EulerAnglesReadBackTheAnglesThatMadeThem) {
    // Here the angles themselves must match, which only works for triples already in range and
    // with the pitch away from straight up or down. A pitch of 350 is 10 degrees the other way, so
    // it qualifies.
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 10, 5}, {45, 0, 300}};
    for (Vec3 d : cases) expectNear(Quat::euler(d).eulerAngles(), d, "euler angles", 1e-3f);
}

TEST(Quaternions, InverseUndoesAndProductsCompose) {
    Quat a = Quat::euler(10, 70, -40);
    Quat b = Quat::axisAngle({1, 2, 3}, 50);
    Vec3 v{0.3f, -2, 5};
    expectNear(a.inverse() * (a * v), v, "inverse");
    // In a product the right-hand rotation is applied first.
    expectNear((a * b) * v, a * (b * v), "composition");
    EXPECT_NEAR(engine::angle(a, a), 0.0f, 1e-3f);
    // The cosine of half of 0.01 degrees rounds to 1 in a float, so an angle taken from an arc
    // cosine alone would come out as 0 and miss the tolerance.
    EXPECT_NEAR(engine::angle(a, Quat::axisAngle({1, 2, 3}, 0.01f) * a), 0.01f, 1e-3f)
        << "small angles resolve";
    EXPECT_NEAR(engine::angle(Quat::identity(), Quat::euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(engine::angle(Quat::identity(), Quat::euler(0, 270, 0)), 90.0f, 1e-3f) << "the shorter way";
}

TEST(Quaternions, LookRotationPointsForwardAlongTheDirection) {
    // The last two directions are parallel to up, so up cannot serve as the reference there. The
    // loop therefore asks only that the resulting up is square to forward. {1, 1, 1} shows that
    // the input need not be unit length.
    const Vec3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
    for (Vec3 dir : directions) {
        Quat q = Quat::lookRotation(dir);
        expectNear(q * Vec3::forward(), dir.normalized(), "forward", 1e-4f);
        EXPECT_NEAR(engine::dot(q * Vec3::up(), dir.normalized()), 0.0f, 1e-4f) << "up is square to forward";
    }
    expectNear(Quat::lookRotation({1, 0, 0}) * Vec3::up(), {0, 1, 0}, "up kept when it can be");
}

TEST(Quaternions, SlerpGoesAlongTheShorterArc) {
    Quat a = Quat::identity();
    Quat b = Quat::euler(0, 90, 0);
    EXPECT_NEAR(engine::angle(engine::slerp(a, b, 0.5f), Quat::euler(0, 45, 0)), 0.0f, 0.05f);
    // Its dot product with a is negative, so slerp has to flip one end. Without that, the halfway
    // point would be a yaw of -135 degrees instead of 45.
    Quat negB{-b.x, -b.y, -b.z, -b.w}; // the same rotation
    EXPECT_NEAR(engine::angle(engine::slerp(a, negB, 0.5f), Quat::euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(engine::angle(engine::slerp(a, b, 0), a), 0.0f, 0.05f);
    EXPECT_NEAR(engine::angle(engine::slerp(a, b, 1), b), 0.0f, 0.05f);
}

} // namespace

/*
 * Checks ShapeVolume for each tank shape against two references: the closed-form volume and a
 * Simpson integration of the horizontal cross-section, at a thousand levels up to each shape's
 * top. Edge values are checked exactly, with levels beyond the top or below the bottom clamped.
 * The tests also cover the round trip between shape codes and names and the naming of a missing
 * dimension.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "inventory/tank_shape.h"

namespace tv {
namespace {

constexpr double kPi = std::numbers::pi;

// Composite Simpson over [a, b] with n (even) intervals.
double Simpson(const std::function<double(double)>& f, double a, double b, int n = 2000) {
  if (b <= a) return 0;
  const double step = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i)
    sum += f(a + i * step) * (i % 2 == 1 ? 4 : 2);
  return sum * step / 3;
}

// The content up to h by integrating each shape's horizontal cross-section, independently of
// the shapes' own formulas. The lying cylinder is integrated over the angle y = r(1 - cos t),
// where its cross-section is smooth.
double Integrated(const ShapeDimensions& s, double h) {
  const double r = s.Diameter / 2;
  switch (s.Shape) {
    case TankShapeCode::VerticalCylinder:
      return Simpson([&](double) { return kPi * r * r; }, 0, h);
    case TankShapeCode::Rectangular:
      return Simpson([&](double) { return s.Length * s.Width; }, 0, h);
    case TankShapeCode::Sphere:
      // At height y a sphere's slice is a circle with radius² = r² − (r − y)² = 2ry − y².
      return Simpson([&](double y) { return kPi * (2 * r * y - y * y); }, 0, std::min(h, 2 * r));
    case TankShapeCode::HorizontalCylinder: {
      // With y = r(1 − cos t), dy = r sin t dt and the chord is 2r sin t wide, so the slice area
      // times dy is smooth in t. top is the angle for level h.
      const double top = std::acos(1 - std::min(h, 2 * r) / r);
      return Simpson([&](double t) { return 2 * s.Length * r * std::sin(t) * r * std::sin(t); }, 0,
                     top);
    }
    case TankShapeCode::ConeBottom: {
      // For ConeBottom, Length is the cone's height. The radius grows as y/cone up to it, and
      // above it the tank is a plain cylinder.
      const double cone = s.Length;
      const double inCone = Simpson([&](double y) { return kPi * r * r * (y / cone) * (y / cone); },
                                    0, std::min(h, cone));
      // Below the cone's top, max(h, cone) makes the cylinder range empty.
      return inCone + Simpson([&](double) { return kPi * r * r; }, cone, std::max(h, cone));
    }
    default:
      return NAN;
  }
}

double ClosedForm(const ShapeDimensions& s, double h) {
  const double r = s.Diameter / 2;
  switch (s.Shape) {
    case TankShapeCode::VerticalCylinder:
      return kPi * r * r * h;
    case TankShapeCode::Rectangular:
      return s.Length * s.Width * h;
    case TankShapeCode::Sphere:
      return kPi * h * h * (3 * r - h) / 3;
    case TankShapeCode::HorizontalCylinder:
      // This is the circular-segment area r²·acos((r − h)/r) − (r − h)·√(2rh − h²) times the
      // length.
      return s.Length * (r * r * std::acos((r - h) / r) - (r - h) * std::sqrt(2 * r * h - h * h));
    case TankShapeCode::ConeBottom:
      // A cone of height c filled to h holds πr²h³/(3c²). Above c, the full cone's πr²c/3 is added
      // to the cylinder above it.
      return h <= s.Length ? kPi * r * r * h * h * h / (3 * s.Length * s.Length)
                           : kPi * r * r * (s.Length / 3 + h - s.Length);
    default:
      return NAN;
  }
}

struct ShapeCase {
  const char* Name;
  ShapeDimensions Shape;
  double Top;  // the highest level to try
};

void PrintTo(const ShapeCase& c, std::ostream* out) {
  *out << c.Name;
}

class ShapeAccuracy : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeAccuracy, MatchesTheClosedFormAndTheIntegratedCrossSectionAtAThousandLevels) {
  const ShapeCase& c = GetParam();
  for (int i = 1; i <= 1000; ++i) {
    const double h = c.Top * i / 1000.0;
    const double volume = ShapeVolume(c.Shape, h).value();
    const double closed = ClosedForm(c.Shape, h);
    const double integrated = Integrated(c.Shape, h);
    // Both checks use a relative tolerance of 1e-9.
    ASSERT_LE(std::abs(volume - closed), 1e-9 * closed) << c.Name << " at " << h;
    ASSERT_LE(std::abs(volume - integrated), 1e-9 * integrated) << c.Name << " at " << h;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeAccuracy,
    ::testing::Values(ShapeCase{"vertical", {TankShapeCode::VerticalCylinder, 3.2, 0, 0}, 9.5},
                      ShapeCase{
                          "horizontal", {TankShapeCode::HorizontalCylinder, 2.4, 7.5, 0}, 2.4},
                      ShapeCase{"rectangular", {TankShapeCode::Rectangular, 0, 4.0, 2.5}, 3.0},
                      ShapeCase{"sphere", {TankShapeCode::Sphere, 6.0, 0, 0}, 6.0},
                      ShapeCase{"cone", {TankShapeCode::ConeBottom, 3.0, 1.2, 0}, 8.0}),
    [](const auto& shape) { return std::string(shape.param.Name); });

TEST(HorizontalCylinder, EmptyHalfAndFullAreExact) {
  const ShapeDimensions tank{TankShapeCode::HorizontalCylinder, 2.0, 5.0, 0};
  EXPECT_EQ(ShapeVolume(tank, 0).value(), 0.0);
  // Filled to its radius the tank is half of π·1²·5.
  EXPECT_DOUBLE_EQ(ShapeVolume(tank, 1.0).value(), kPi * 5.0 / 2);
  EXPECT_DOUBLE_EQ(ShapeVolume(tank, 2.0).value(), kPi * 5.0);
}

TEST(Shapes, BeyondTheTopIsFullAndBelowTheBottomEmpty) {
  const ShapeDimensions sphere{TankShapeCode::Sphere, 2.0, 0, 0};
  // A sphere with diameter 2 filled past its top holds the whole 4/3·π.
  EXPECT_DOUBLE_EQ(ShapeVolume(sphere, 3.0).value(), 4.0 / 3 * kPi);
  EXPECT_EQ(ShapeVolume(sphere, -0.5).value(), 0.0);
  const ShapeDimensions lying{TankShapeCode::HorizontalCylinder, 2.0, 1.0, 0};
  EXPECT_DOUBLE_EQ(ShapeVolume(lying, 2.5).value(), kPi);
  // A cone bottom of no height is a plain cylinder.
  const ShapeDimensions flat{TankShapeCode::ConeBottom, 2.0, 0, 0};
  EXPECT_DOUBLE_EQ(ShapeVolume(flat, 3.0).value(), kPi * 3.0);
  EXPECT_EQ(ShapeVolume(flat, 0).value(), 0.0);
}

TEST(Shapes, NamesAndCodesGoBothWays) {
  // Codes 0 to 6 are shapes, and each name must map back to its shape.
  for (int code = 0; code <= 6; ++code) {
    const auto shape = ShapeFromCode(code).value();
    EXPECT_EQ(ShapeFromName(ShapeName(shape)), shape) << code;
  }
  EXPECT_FALSE(ShapeFromCode(7));
  EXPECT_FALSE(ShapeFromName("cube"));
  EXPECT_EQ(ShapeFromName("cone-bottom"), TankShapeCode::ConeBottom);
}

TEST(Shapes, AMissingDimensionIsNamed) {
  // Each shape names the dimension it needs that is zero, or gives "" when it has what it needs.
  EXPECT_EQ(MissingDimension({TankShapeCode::HorizontalCylinder, 2.0, 0, 0}), "the length");
  EXPECT_EQ(MissingDimension({TankShapeCode::Rectangular, 0, 2.0, 0}), "the width");
  EXPECT_EQ(MissingDimension({TankShapeCode::Sphere, 0, 0, 0}), "the diameter");
  EXPECT_EQ(MissingDimension({TankShapeCode::VerticalCylinder, 1.0, 0, 0}), "");
}

}  // namespace
}  // namespace tv

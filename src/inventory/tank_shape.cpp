/*
 * Maps tank shape codes to and from their command-line names through one table, checks that a
 * shape has the dimensions its formula needs, and computes the content at a level with a closed
 * formula for each geometric shape. The level is clamped to zero below, and to the diameter for
 * the horizontal cylinder and the sphere.
 */
#include "inventory/tank_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tv {
namespace {

struct ShapeRow {
  TankShapeCode Shape;
  const char* Name;
};

// The enum values and names must stay paired here for all three lookups; ShapeNames repeats the
// same names in its own literal, so a new shape goes into both.
constexpr std::array<ShapeRow, 7> kShapes{{
    {TankShapeCode::None, "none"},
    {TankShapeCode::VerticalCylinder, "vertical-cylinder"},
    {TankShapeCode::HorizontalCylinder, "horizontal-cylinder"},
    {TankShapeCode::Rectangular, "rectangular"},
    {TankShapeCode::Sphere, "sphere"},
    {TankShapeCode::ConeBottom, "cone-bottom"},
    {TankShapeCode::Strapping, "table"},
}};

constexpr double kPi = std::numbers::pi;

double CircleArea(double radius) {
  return kPi * radius * radius;
}

// The wetted cross-section of a lying cylinder of radius r filled to h (0 <= h <= 2r).
double SegmentArea(double r, double h) {
  // d is the signed distance from the centre to the surface: at h = r it is 0 and acos(0) is pi/2,
  // giving half the circle, pi*r*r/2.
  const double d = r - h;
  // The max keeps the square root from a slightly negative 2rh - h*h left by rounding when h sits
  // at 0 or 2r.
  return r * r * std::acos(d / r) - d * std::sqrt(std::max(0.0, 2 * r * h - h * h));
}

double SphereCap(double r, double h) {
  // A cap of height h; at h = 2r this gives 4*pi*r*r*r/3, the whole sphere.
  return kPi * h * h * (3 * r - h) / 3;
}

double ConeBottomVolume(double r, double cone, double h) {
  // Inside the cone the wetted area grows with the square of the height, so the volume is the base
  // area times h cubed over 3*cone squared; at h = cone this equals CircleArea(r)*cone/3, meeting
  // the formula below.
  if (cone > 0 && h <= cone) return CircleArea(r) * h * h * h / (3 * cone * cone);
  // Above the cone: the full cone, a third of the cylinder of its height, plus a cylinder for the
  // rest. With cone 0 this is a plain vertical cylinder.
  return CircleArea(r) * (cone / 3 + (h - cone));
}

}  // namespace

std::string_view ShapeName(TankShapeCode shape) {
  for (const auto& row : kShapes) {
    if (row.Shape == shape) return row.Name;
  }
  // Codes not in the table read as none.
  return "none";
}

std::optional<TankShapeCode> ShapeFromName(std::string_view name) {
  for (const auto& row : kShapes) {
    if (name == row.Name) return row.Shape;
  }
  return std::nullopt;
}

std::optional<TankShapeCode> ShapeFromCode(int code) {
  for (const auto& row : kShapes) {
    // Compares integer values, so a tank.dat number outside 0..6 yields nothing.
    if (static_cast<int>(row.Shape) == code) return row.Shape;
  }
  return std::nullopt;
}

std::string_view ShapeNames() {
  return "none, vertical-cylinder, horizontal-cylinder, rectangular, sphere, cone-bottom, table";
}

std::string_view MissingDimension(const ShapeDimensions& tank) {
  switch (tank.Shape) {
    case TankShapeCode::VerticalCylinder:
    case TankShapeCode::Sphere:
    case TankShapeCode::ConeBottom:
      return tank.Diameter > 0 ? "" : "the diameter";
    case TankShapeCode::HorizontalCylinder:
      // Written as !(x > 0) so that a NaN dimension also counts as missing.
      if (!(tank.Diameter > 0)) return "the diameter";
      return tank.Length > 0 ? "" : "the length";
    case TankShapeCode::Rectangular:
      if (!(tank.Length > 0)) return "the length";
      return tank.Width > 0 ? "" : "the width";
    case TankShapeCode::None:
    case TankShapeCode::Strapping:
      return "";
  }
  return "";
}

std::optional<double> ShapeVolume(const ShapeDimensions& tank, double level) {
  const double r = tank.Diameter / 2;
  const double h = std::max(0.0, level);
  switch (tank.Shape) {
    case TankShapeCode::VerticalCylinder:
      return CircleArea(r) * h;
    case TankShapeCode::HorizontalCylinder:
      return SegmentArea(r, std::min(h, tank.Diameter)) * tank.Length;
    case TankShapeCode::Rectangular:
      return tank.Length * tank.Width * h;
    case TankShapeCode::Sphere:
      return SphereCap(r, std::min(h, tank.Diameter));
    case TankShapeCode::ConeBottom:
      // A negative cone height is taken as 0.
      return ConeBottomVolume(r, std::max(0.0, tank.Length), h);
    case TankShapeCode::None:
    case TankShapeCode::Strapping:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tv

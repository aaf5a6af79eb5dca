#pragma once

#include <optional>
#include <string_view>

namespace tv {

// The tank shapes `TankShape` selects in tank.dat.
enum class TankShapeCode : int {
  None = 0,
  VerticalCylinder = 1,    // Diameter
  HorizontalCylinder = 2,  // Diameter, Length; flat ends
  Rectangular = 3,         // Length, Width
  Sphere = 4,              // Diameter
  ConeBottom = 5,          // Diameter; the cone's height in Length
  Strapping = 6,           // level -> volume pairs of its own
};

// "vertical-cylinder" and so on, as the command line takes them; "none" for 0.
std::string_view ShapeName(TankShapeCode shape);
std::optional<TankShapeCode> ShapeFromName(std::string_view name);
std::optional<TankShapeCode> ShapeFromCode(int code);
// "none, vertical-cylinder, ..., table"
std::string_view ShapeNames();

// A shape's dimensions, all in one length unit.
struct ShapeDimensions {
  TankShapeCode Shape = TankShapeCode::None;
  double Diameter = 0;
  double Length = 0;
  double Width = 0;
};

// The content at `level` (measured up from the tank's bottom) in that length unit cubed; a level
// above the shape's top gives its full content, one below the bottom none. Nothing for the
// shapes without a formula (none, strapping table).
std::optional<double> ShapeVolume(const ShapeDimensions& tank, double level);
// The dimension a shape lacks to be computed ("the diameter"), or empty when it has all it needs.
std::string_view MissingDimension(const ShapeDimensions& tank);

}  // namespace tv

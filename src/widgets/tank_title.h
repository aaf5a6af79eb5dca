#pragma once

#include <QString>

namespace tv {

// A window's caption followed by the tank it is for ("Damping — Tank 1 (Day tank)").
inline QString WithTank(const QString& caption, const QString& tank) {
  return tank.isEmpty() ? caption : caption + QStringLiteral(" \u2014 ") + tank;
}

}  // namespace tv

#pragma once

#include <optional>
#include <string>

namespace tv {

// A metric distance is one number in the sensor's unit: "3.439 m", "343.9 cm" (to the
// millimetre). Feet and inches stay split as the design shows them: nothing for other units.
std::optional<std::string> Metric_Distance_Text(double value, int units);

// A sensor limit named by its whole part, as the sensor's description and the range checks name
// it ("30 Feet" from the split of 30.5 feet), or as one metric number ("9.144 m").
std::string Limit_Text(double value, int units, double wholeValue, const std::string& wholeUnit);

}  // namespace tv

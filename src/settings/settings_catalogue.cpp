/*
 * Holds the fixed tables of settings and identity fields a sensor offers. Each entry has a key, a
 * label and a reader that pulls its current value out of THART_Base. Offered decides from the
 * manufacturer and the model's menu items whether a setting applies to a sensor. Same compares two
 * values by the setting's sameness rule. Unfit checks a proposed value against the choice lists,
 * the date shape, the low/high bounds and the character set. The tables are constexpr arrays
 * handed out as spans.
 */
#include "settings/settings_catalogue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "hart/hart_base.h"
#include "hart/loe_codes.h"
#include "hart/sensor_writes.h"
#include "hart/unit_codes.h"
#include "publish/iso_time.h"
#include "settings/menu_items.h"

namespace tv {
namespace {

// Fixed-current state codes as Get_Fixed_Current_State reports them; 0 and 4 both read as
// permanent.
constexpr std::uint8_t kFixedPermanent = 0;
constexpr std::uint8_t kFixedUntilReboot = 2;
constexpr std::uint8_t kFixedPermanentToo = 4;

std::string Trim(std::string_view s) {
  // Strips spaces and NULs at both ends, so padded fields compare and show by their content.
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return std::string(s);
}

std::string DistanceUnit(int code) {
  // An unknown code still gets a name: code 99 gives "unit 99".
  return HartUnitName(code).value_or("unit " + std::to_string(code));
}

// The calendar date of a date-time, "YYYY-MM-DD".
std::string DateText(TDateTime t) {
  return IsoDateTime(t).substr(0, 10);
}

// What the fixed-current dialog shows: signalling, or a current fixed until the next reboot or
// for good.
std::string FixedCurrentMode(const THART_Base& h) {
  // A nonzero loop-current value wins over any fixed state, and an unknown fixed state also reads
  // as signaling.
  if (h.Get_Loop_Current() != 0) return "signaling";
  switch (h.Get_Fixed_Current_State()) {
    case kFixedPermanent:
    case kFixedPermanentToo:
      return "fixed permanently";
    case kFixedUntilReboot:
      return "fixed until reboot";
    default:
      return "signaling";
  }
}

// clang-format off
constexpr std::array kSettings{
    SettingSpec{"pv_unit", "Unit of measure (HART unit code)", Offer::Universal, 0, Sameness::Exact,
                ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_PV_units()); }, 44, 48, false},
    SettingSpec{"range_unit", "Range unit (HART unit code)", Offer::Universal, 0, Sameness::Exact,
                ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_RangeUnits()); }, 44, 48, false},
    SettingSpec{"range_20mA", "20 mA distance", Offer::Universal, 0, Sameness::Near,
                ValueKind::Real, [](THART_Base& h) { return Real(h.Get_URV(), DistanceUnit(h.Get_RangeUnits())); },
                0, 0, false},
    SettingSpec{"range_4mA", "4 mA distance", Offer::Universal, 0, Sameness::Near,
                ValueKind::Real, [](THART_Base& h) { return Real(h.Get_LRV(), DistanceUnit(h.Get_RangeUnits())); },
                0, 0, false},
    SettingSpec{"damping", "Damping", Offer::Universal, 0, Sameness::WholeSeconds,
                ValueKind::Real, [](THART_Base& h) { return Real(h.Get_DampingValue(), "s"); }, 0, 255, false},
    SettingSpec{"loe_current", "Loss of echo current (0 22 mA, 1 low, 240 no alarm)",
                Offer::MakersOnly, 0, Sameness::LoeCurrent,
                ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_LOE_mA()); }, 0, 251, false},
    SettingSpec{"loe_time", "Loss of echo time", Offer::MakersOnly, 0, Sameness::Exact,
                ValueKind::Whole, [](THART_Base& h) {
                  // A time code with no reported minutes reads as 0 min.
                  return Whole(LoeReportedMinutes(h.Get_LOE_Time()).value_or(0), "min");
                }, 0, 4, false},
    SettingSpec{"blanking_20mA", "20 mA Blanking", Offer::MenuItem, kMenuBlanking, Sameness::Exact,
                ValueKind::Flag, [](THART_Base& h) { return Flag(h.Get_20Ma_Blanking() == 1); }, 0, 0, false},
    SettingSpec{"antenna_extension", "Antenna Extension (0 none, 1 6 inch, 2 8 inch)",
                Offer::MenuItem, kMenuAntenna, Sameness::Exact,
                ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_Antenna()); }, 0, 2, false},
    SettingSpec{"push_button", "Push Button", Offer::MenuItem, kMenuButton, Sameness::Exact,
                ValueKind::Flag, [](THART_Base& h) { return Flag(h.Get_Button_Enabled()); }, 0, 0, false},
    SettingSpec{"low_dielectric", "Low Dielectric Filter", Offer::MenuItem, kMenuLowDielectric,
                Sameness::Exact,
                ValueKind::Flag, [](THART_Base& h) { return Flag(h.Get_LowDielectric() != 0); }, 0, 0, false},
    SettingSpec{"pipe_2inch", "2 inch pipe", Offer::MenuItem, kMenuPipe, Sameness::Exact,
                ValueKind::Flag, [](THART_Base& h) { return Flag(h.Pipe_Status() == 1); }, 0, 0, false},
    SettingSpec{"flat_top_filter", "Flat Tank Filter (0 off, 1 narrow, 2 wide)", Offer::MenuItem,
                kMenuFlatTop, Sameness::Exact,
                ValueKind::Whole, [](THART_Base& h) {
                  // Filter values above 2 read as 2, keeping the value inside the 0 to 2 this
                  // setting allows.
                  return Whole(std::min<int>(h.get_FlatTopEchoFilter(), 2));
                }, 0, 2, false},
    SettingSpec{"solid_liquid", "Solid & Liquid Material", Offer::MenuItem, kMenuSolidLiquid,
                Sameness::Exact,
                ValueKind::Flag, [](THART_Base& h) { return Flag(h.Get_Ultrasonic_Solid_Liquid_Material_Enabled()); },
                0, 0, false},
    SettingSpec{"solid_liquid_filter_width", "Filter Width (1 = 4 inches)", Offer::MenuItem,
                kMenuSolidLiquid, Sameness::Exact,
                ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_Ultrasonic_Filter()); }, 1, 10, false},
    SettingSpec{"solid_liquid_burst_time", "Burst Time (1 = 15 microseconds)", Offer::MenuItem,
                kMenuSolidLiquid, Sameness::Exact,
                ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_Ultrasonic_Burst_Power()); }, 3, 120, false},
    SettingSpec{"vaporized_self_cleaning", "Periodic Self-Cleaning", Offer::MenuItem,
                kMenuVaporized, Sameness::Exact,
                ValueKind::Flag, [](THART_Base& h) { return Flag(h.Get_Vaporize_Liquid()); }, 0, 0, false},
    SettingSpec{"fixed_current_mode", "Loop Current Mode", Offer::MenuItem, kMenuFixedCurrent,
                Sameness::Exact, ValueKind::Text, [](THART_Base& h) { return Text(FixedCurrentMode(h)); }, 0, 32,
                false},
    SettingSpec{"tag", "Tag", Offer::Universal, 0, Sameness::Trimmed,
                ValueKind::Text, [](THART_Base& h) { return Text(Trim(h.Get_Tag())); }, 0, 8, true},
    SettingSpec{"descriptor", "Descriptor", Offer::Universal, 0, Sameness::Trimmed,
                ValueKind::Text, [](THART_Base& h) { return Text(Trim(h.Get_Descriptor())); }, 0, 16, true},
    SettingSpec{"date", "Date", Offer::Universal, 0, Sameness::Exact,
                ValueKind::Text, [](THART_Base& h) { return Text(DateText(h.Get_DateTime())); }, 10, 10, false},
    SettingSpec{"message", "Message", Offer::Universal, 0, Sameness::Trimmed,
                ValueKind::Text, [](THART_Base& h) { return Text(Trim(h.Get_Message())); }, 0, 32, true},
    SettingSpec{"long_tag", "Long Tag", Offer::Universal, 0, Sameness::Trimmed,
                ValueKind::Text, [](THART_Base& h) { return Text(Trim(h.Get_LongTag())); }, 0, 32, false},
    SettingSpec{"preambles", "Preambles", Offer::Universal, 0, Sameness::Exact,
                ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_Preamble()); }, 5, 20, false},
    SettingSpec{"polling_address", "Polling Address", Offer::Universal, 0, Sameness::Exact,
                ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_PollingAddress()); }, 0, 62, false},
    SettingSpec{"loop_current_signaling", "Loop Current Signaling", Offer::Universal, 0,
                Sameness::Exact, ValueKind::Flag, [](THART_Base& h) { return Flag(h.Get_Loop_Current() == 1); },
                0, 0, false},
};

// Identity fields are only read: they carry no offer, sameness or bounds.
constexpr std::array kIdentity{
    IdentitySpec{"manufacturer", "Manufacturer ID", ValueKind::Text, [](THART_Base& h) { return Text(h.Get_Manufacture_Str()); }},
    IdentitySpec{"manufacturer_code", "Manufacturer code", ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_Manufacture()); }},
    IdentitySpec{"device_type", "Device Type", ValueKind::Text, [](THART_Base& h) { return Text(h.Get_DeviceType_Str()); }},
    IdentitySpec{"device_type_code", "Device type code", ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_DeviceType()); }},
    IdentitySpec{"device_id", "Device ID", ValueKind::Text, [](THART_Base& h) { return Text(h.Get_DeviceID()); }},
    IdentitySpec{"universal_revision", "Universal Revision", ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_URevision()); }},
    IdentitySpec{"device_revision", "Device Revision", ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_DeviceRevision()); }},
    IdentitySpec{"software_revision", "Software Revision", ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_SoftwareRevision()); }},
    IdentitySpec{"hardware_revision", "Hardware Revision", ValueKind::Whole, [](THART_Base& h) { return Whole(h.Get_HardwareRevision()); }},
    IdentitySpec{"serial_number", "Serial Number", ValueKind::Text, [](THART_Base& h) { return Text(h.Get_Serial_No_str()); }},
    IdentitySpec{"frequency", "Frequency", ValueKind::Text, [](THART_Base& h) { return Text(h.Get_FrequencyStr()); }},
};
// clang-format on

bool SameKind(const SettingValue& a, const SettingValue& b) {
  // Same returns false on differing kinds before any dereference. Each later branch reads the kind
  // its rule expects.
  return a.value.index() == b.value.index();
}

// The codes a setting takes where they are not a run of numbers.
struct Choices {
  std::string_view key;
  // Always four codes, and every list below fills all four.
  std::array<std::int64_t, 4> codes;
  std::string_view text;
};
constexpr std::array kChoices{
    Choices{"pv_unit", {44, 45, 47, 48}, "must be 44 (ft), 45 (m), 47 (in) or 48 (cm)"},
    Choices{"range_unit", {44, 45, 47, 48}, "must be 44 (ft), 45 (m), 47 (in) or 48 (cm)"},
    Choices{"loe_current",
            {kLOE_22mA, kLOE_Low, kLOE_NoAlarm, kLOE_NoAlarmToo},
            "must be 0 (22 mA), 1 (the low current), 240 or 251 (no alarm)"},
};

std::string UnfitChoice(std::string_view key, const SettingValue& v) {
  const auto* w = AsWhole(v);
  for (const Choices& c : kChoices) {
    // Only whole values of the listed keys are checked here; every other value passes on to the
    // range checks.
    if (c.key != key || w == nullptr) continue;
    // pv_unit 46 lies inside the 44 to 48 range but is not in the list, so it is refused here with
    // the list's text.
    if (std::find(c.codes.begin(), c.codes.end(), *w) == c.codes.end()) return std::string(c.text);
  }
  return {};
}

}  // namespace

std::span<const SettingSpec> SettingCatalogue() {
  // A span over a static constexpr array, valid for the whole run.
  return kSettings;
}

std::span<const IdentitySpec> IdentityCatalogue() {
  return kIdentity;
}

const SettingSpec* FindSetting(std::string_view key) {
  // Linear search; an unknown key gives nullptr.
  for (const SettingSpec& s : kSettings) {
    if (s.key == key) return &s;
  }
  return nullptr;
}

bool IsMakersSensor(const THART_Base& h) {
  return h.Get_Manufacture() == THART_Base::kManufacturer;
}

bool Offered(const SettingSpec& s, const THART_Base& h) {
  switch (s.offer) {
    case Offer::Universal:
      return true;
    case Offer::MakersOnly:
      return IsMakersSensor(h);
    case Offer::MenuItem:
      // A menu setting needs both the maker's sensor and a model that offers that Tools entry.
      return IsMakersSensor(h) && h.Get_Menu_Item(s.menuItem);
  }
  return false;
}

bool Same(const SettingSpec& s, const SettingValue& a, const SettingValue& b) {
  if (!SameKind(a, b)) return false;
  switch (s.sameness) {
    case Sameness::Exact:
      return a.value == b.value;
    case Sameness::Trimmed:
      return Trim(*AsText(a)) == Trim(*AsText(b));
    case Sameness::Near: {
      const float x = *AsReal(a), y = *AsReal(b);
      // Values must have the same unit, and the tolerance is 1e-5 of the larger magnitude, never
      // less than 1e-5. 10.0 against 10.00005 differs by 5e-5, within 1e-4, so they are the same;
      // 0.5 against 0.50002 differs by 2e-5, over 1e-5, so they are not.
      return a.unit == b.unit &&
             std::fabs(x - y) <= 1e-5f * std::max({1.0f, std::fabs(x), std::fabs(y)});
    }
    case Sameness::WholeSeconds:
      // Two dampings are the same when DampingToWrite maps both to the same value written.
      return DampingToWrite(*AsReal(a)) == DampingToWrite(*AsReal(b));
    case Sameness::LoeCurrent:
      // The codes are cast to bytes and matched by LoeSameCurrent rather than by number.
      return LoeSameCurrent(static_cast<std::uint8_t>(*AsWhole(a)),
                            static_cast<std::uint8_t>(*AsWhole(b)));
  }
  return false;
}

std::optional<TDateTime> ParseDateText(std::string_view text) {
  int y = 0, m = 0, d = 0;
  TDateTime t = 0;
  // Only the exact shape of ten characters with dashes at positions 4 and 7 goes on to the digit
  // checks.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t n, int& out) {
    // from_chars must consume exactly n characters, so a month field like "1a" fails.
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + n, out);
    return ec == std::errc() && end == text.data() + at + n;
  };
  // The calendar check itself is left to TryEncodeDate.
  if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d) || !TryEncodeDate(y, m, d, t))
    return std::nullopt;
  return t;
}

std::string Unfit(const SettingSpec& s, const SettingValue& v) {
  // The choice lists come first, so their message wins over the plain range message.
  if (const std::string why = UnfitChoice(s.key, v); !why.empty()) return why;
  if (s.key == "date" && AsText(v) != nullptr && !ParseDateText(*AsText(v)))
    return "must be a date YYYY-MM-DD";
  if (const auto* w = AsWhole(v)) {
    // Bounds are inclusive: preambles 4 gives "must be from 5 to 20".
    if (*w < s.low || *w > s.high)
      return "must be from " + std::to_string(s.low) + " to " + std::to_string(s.high);
  }
  if (const auto* r = AsReal(v)) {
    // Non-finite floats are always refused. The range applies only when high is above 0, so the 4
    // mA and 20 mA distances, with 0 and 0, take any finite number, while damping must lie from 0
    // to 255.
    if (!std::isfinite(*r) || (s.high > 0 && (*r < s.low || *r > s.high)))
      return "must be a number from " + std::to_string(s.low) + " to " + std::to_string(s.high);
  }
  if (const auto* t = AsText(v)) {
    // For texts, high is the maximum length in bytes, which is one byte per Latin-1 character: 8
    // for the tag.
    if (t->size() > static_cast<std::size_t>(s.high))
      return "must be at most " + std::to_string(s.high) + " characters";
    for (const char c : *t) {
      const auto u = static_cast<unsigned char>(c);
      // Packed texts take only bytes 32 to 95, which leaves out lowercase letters. The others
      // refuse bytes 0 to 31 and 127 to 159.
      if (s.packed ? (u < 32 || u > 95) : (u < 32 || (u > 126 && u < 160)))
        return s.packed ? "holds a character outside the sensor's set (space, digits, capitals "
                          "and the punctuation between)"
                        : "holds a control character";
    }
  }
  // An empty text means the value fits.
  return {};
}

}  // namespace tv

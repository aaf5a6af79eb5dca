/*
 * Builds the commissioning report as one HTML page, plus the tank-detail and last-reading rows
 * that feed it. Row, Table and CompareTable build table markup. Escape and FromSensor make the
 * texts fit for HTML, with FromSensor first converting the sensor's Latin-1 to UTF-8. ReportHtml
 * puts the parts in order, ending with the signature line styled by kStyle.
 */
#include "settings/settings_report.h"

#include "hart/hart_base.h"
#include "hart/number_format.h"
#include "hart/unit_codes.h"
#include "inventory/inventory.h"
#include "settings/settings_catalogue.h"
#include "store/records.h"
#include "store/text_codec.h"

namespace tv {
namespace {

// UTF-8 text for an HTML page.
std::string Escape(std::string_view utf8) {
  // The four characters escaped here are enough for element text and for double-quoted attributes.
  // Everything else passes through as UTF-8 bytes.
  std::string out;
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string FromSensor(const std::string& latin1) {
  return Escape(Latin1ToUtf8(latin1, latin1.size()));
}

// `b` is put in as it stands, so callers must escape it first. `a` is escaped here, and `cls` is
// taken as given.
std::string Row(std::string_view a, const std::string& b, std::string_view cls = {}) {
  std::string tr = cls.empty() ? "<tr>" : "<tr class=\"" + std::string(cls) + "\">";
  return tr + "<th>" + Escape(a) + "</th><td>" + b + "</td></tr>\n";
}

// A key is looked up among the settings first, then among the identity entries. A key found in
// neither shows as the key itself.
std::string_view LabelOf(std::string_view key) {
  if (const SettingSpec* s = FindSetting(key)) return s->label;
  for (const IdentitySpec& i : IdentityCatalogue()) {
    if (i.key == key) return i.label;
  }
  return key;
}

std::string Table(const std::vector<SettingEntry>& entries) {
  std::string out = "<table>\n";
  for (const SettingEntry& e : entries)
    out += Row(LabelOf(e.key), Escape(ValueText(e.value)));
  return out + "</table>\n";
}

std::string CompareTable(const std::vector<CompareRow>& rows) {
  std::string out =
      "<table>\n<tr><th>Setting</th><th>Result</th><th>File</th><th>Sensor</th></tr>\n";
  for (const CompareRow& r : rows) {
    // Rows that are not Same get the "differs" class, which kStyle highlights. A value that is
    // absent on one side leaves its cell empty.
    out += std::string(r.state == Comparison::Same ? "<tr>" : "<tr class=\"differs\">") + "<td>" +
           Escape(r.label) + "</td><td>" + Escape(ComparisonText(r.state)) + "</td><td>" +
           (r.file ? Escape(ValueText(*r.file)) : "") + "</td><td>" +
           (r.sensor ? Escape(ValueText(*r.sensor)) : "") + "</td></tr>\n";
  }
  return out + "</table>\n";
}

// The signature table draws a top border over each cell as a line to sign on. The gap cell has
// none, which separates the name line from the date line.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:2em;color:#111}"
    "h1{font-size:1.4em}h2{font-size:1.1em;margin-top:1.5em;border-bottom:1px solid #888}"
    "table{border-collapse:collapse}th,td{text-align:left;padding:2px 12px 2px 0;"
    "vertical-align:top}tr.differs td{background:#ffe08a}"
    "table.sign{margin-top:4em}table.sign td{padding:4px 0 0 0;"
    "border-top-style:solid;border-top-width:1px;border-top-color:#111}"
    "table.sign td.gap{border-top-style:none}";

}  // namespace

std::vector<std::pair<std::string, std::string>> TankDetails(const TTank_Record& t) {
  std::vector<std::pair<std::string, std::string>> rows;
  if (!t.Location.empty())
    rows.emplace_back("Location", Latin1ToUtf8(t.Location, t.Location.size()));
  if (!t.Material.empty())
    rows.emplace_back("Material", Latin1ToUtf8(t.Material, t.Material.size()));
  const TankSetup setup = SetupFromRecord(t, {});
  // Without a length unit, each dimension is written with an empty symbol after its number.
  const std::string unit = setup.LengthUnit != nullptr ? setup.LengthUnit->Symbol : "";
  const auto length = [&](double v) { return FormatNumber(v) + " " + unit; };
  if (setup.Shape.Shape != TankShapeCode::None)
    rows.emplace_back("Shape", std::string(ShapeName(setup.Shape.Shape)));
  // Only positive dimensions are listed. A zero height, diameter, length or width is left out.
  if (setup.Height > 0) rows.emplace_back("Height", length(setup.Height));
  if (setup.Shape.Diameter > 0) rows.emplace_back("Diameter", length(setup.Shape.Diameter));
  if (setup.Shape.Length > 0) rows.emplace_back("Length", length(setup.Shape.Length));
  if (setup.Shape.Width > 0) rows.emplace_back("Width", length(setup.Shape.Width));
  return rows;
}

std::vector<std::pair<std::string, std::string>> LastReadings(const THART_Base& h) {
  const std::string notRead = "not read";
  return {
      {"Distance",
       h.is_PV_NaN() ? std::string("no echo")
                     : FormatNumber(h.Get_PV()) + " " +
                           HartUnitName(h.Get_PV_units()).value_or(HartUnitText(h.Get_PV_units()))},
      {"Loop current", h.is_PV_Current_NaN() ? notRead : FormatNumber(h.Get_PV_Current()) + " mA"},
      {"Percent of range",
       h.is_PV_Percent_NaN() ? notRead : FormatNumber(h.Get_PV_Percent(), 1) + " %"},
  };
}

std::string ReportHtml(const ReportInput& in) {
  const SettingsSnapshot& s = in.snapshot;
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Commissioning report</title>\n<style>" +
      std::string(kStyle) + "</style>\n</head>\n<body>\n<h1>Commissioning report</h1>\n<table>\n";
  // The tank row appears only when the snapshot names a tank. The details are escaped here, since
  // TankDetails returns plain UTF-8.
  if (!s.tank.empty()) html += Row("Tank", FromSensor(s.tank));
  for (const auto& [label, text] : in.tankDetails)
    html += Row(label, Escape(text));
  html += Row("Date", FromSensor(s.time)) + Row("Program", FromSensor(s.program)) + "</table>\n";
  html += "<h2>Sensor</h2>\n" + Table(s.identity);
  html += "<h2>Settings</h2>\n" + Table(s.settings);
  html += "<h2>Last readings</h2>\n<table>\n";
  for (const auto& [label, text] : in.readings)
    html += Row(label, Escape(text));
  html += "</table>\n";
  // The picture name goes into the src attribute escaped, and with no name the whole section is
  // left out.
  if (!in.echoProfileImage.empty()) {
    html += "<h2>Echo profile</h2>\n<p><img src=\"" + Escape(in.echoProfileImage) +
            "\" width=\"600\" alt=\"The echo profile\"></p>\n";
  }
  if (in.compare) {
    // The compared file's name is read as Latin-1, like the sensor's texts, and converted before
    // it is escaped.
    html += "<h2>Compared with " + FromSensor(in.compareFile) + "</h2>\n<p>" +
            (AllSame(*in.compare) ? "Every setting is the same." : "Differences are marked.") +
            "</p>\n" + CompareTable(*in.compare);
  }
  html +=
      "<table class=\"sign\" width=\"100%\"><tr><td width=\"50%\">Commissioned by (name, "
      "signature)</td><td class=\"gap\" width=\"10%\">&nbsp;</td><td width=\"40%\">Date</td></tr>"
      "</table>\n"
      "</body>\n</html>\n";
  return html;
}

}  // namespace tv

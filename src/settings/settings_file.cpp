/*
 * Writes a settings snapshot as JSON and reads it back, checking every value on the way in. On
 * writing, texts from the sensor go from Latin-1 to UTF-8, and any value with a unit becomes a
 * {"value", "unit"} object. On reading, the top level, its known members and every entry are
 * checked against the catalogue's kinds and limits. The first problem throws SettingsFileError,
 * naming where it was found. ReadSettingsFile adds the size limit and puts the path in front of
 * the message.
 */
#include "settings/settings_file.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "publish/json.h"
#include "settings/json_reader.h"
#include "settings/settings_catalogue.h"
#include "store/text_codec.h"

namespace tv {
namespace {

// This is 1,048,576 bytes, the "1 MB" of the size error.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// A JSON string of UTF-8 text.
std::string Quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Latin1Quoted(const std::string& latin1) {
  return Quoted(Latin1ToUtf8(latin1, latin1.size()));
}

// Only one kind's accessor is expected to match. The unit form written here is the same one
// ValueOf accepts on reading, so a value and its unit survive the trip through the file.
std::string ValueJson(const SettingValue& v) {
  std::string bare;
  if (const auto* w = AsWhole(v)) bare = std::to_string(*w);
  if (const auto* r = AsReal(v)) bare = JsonNumber(*r);
  if (const auto* t = AsText(v)) bare = Latin1Quoted(*t);
  if (const auto* f = AsFlag(v)) bare = *f ? "true" : "false";
  if (v.unit.empty()) return bare;
  return "{\"value\": " + bare + ", \"unit\": " + Latin1Quoted(v.unit) + "}";
}

void Section(std::ostringstream& out, std::string_view name,
             const std::vector<SettingEntry>& entries, bool last) {
  out << "  " << Quoted(name) << ": {";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out << (i == 0 ? "\n" : ",\n") << "    " << Quoted(entries[i].key) << ": "
        << ValueJson(entries[i].value);
  }
  // With `last` set, the trailing comma is left off so the closing brace of the file follows. A
  // section with no entries is written as "{}" on one line.
  out << (entries.empty() ? "}" : "\n  }") << (last ? "\n" : ",\n");
}

// ---- reading ----------------------------------------------------------------------------------

[[noreturn]] void Bad(const std::string& where, const std::string& why) {
  // `where` names the member, so a message reads like `setting "x" must be a whole number`.
  throw SettingsFileError(where + " " + why);
}

// UTF-8 to Latin-1; nothing when a character lies beyond Latin-1.
std::optional<std::string> Latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string TextOf(const JsonValue& v, const std::string& where) {
  if (v.type != JsonValue::Type::String) Bad(where, "must be a text in quotes");
  auto latin1 = Latin1(v.text);
  if (!latin1) Bad(where, "holds a character the sensor cannot store (beyond Latin-1)");
  return *latin1;
}

std::int64_t WholeOf(const JsonValue& v, const std::string& where) {
  std::int64_t n = 0;
  const std::string& t = v.text;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // A number that parses only in part fails the end check. "1.5" stops at the dot and is rejected,
  // and so is a quoted "42", because its type is String.
  if (v.type != JsonValue::Type::Number || ec != std::errc() || end != t.data() + t.size())
    Bad(where, "must be a whole number");
  return n;
}

// Read as a float directly: through a double, a float's shortest text could round twice.
float RealOf(const JsonValue& v, const std::string& where) {
  float f = 0;
  const std::string& t = v.text;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), f);
  // A value beyond the float range sets `ec` and is rejected, as is any non-finite result.
  if (v.type != JsonValue::Type::Number || ec != std::errc() || end != t.data() + t.size() ||
      !std::isfinite(f))
    Bad(where, "must be a number a float can hold");
  return f;
}

// A bare value, or {"value": ..., "unit": "..."}.
SettingValue ValueOf(ValueKind kind, const JsonValue& v, const std::string& where) {
  SettingValue out;
  const JsonValue* bare = &v;
  if (v.type == JsonValue::Type::Object) {
    const JsonValue* value = Member(v, "value");
    const JsonValue* unit = Member(v, "unit");
    // The object must have exactly the two members. An extra member, or a missing "value" or
    // "unit", is rejected even when the rest is well formed.
    if (value == nullptr || unit == nullptr || v.members.size() != 2)
      Bad(where, "must be a value, or {\"value\": ..., \"unit\": ...}");
    out.unit = TextOf(*unit, where + " unit");
    bare = value;
  }
  switch (kind) {
    case ValueKind::Whole:
      out.value = WholeOf(*bare, where);
      break;
    case ValueKind::Real:
      out.value = RealOf(*bare, where);
      break;
    case ValueKind::Text:
      out.value = TextOf(*bare, where);
      break;
    case ValueKind::Flag:
      if (bare->type != JsonValue::Type::Bool) Bad(where, "must be true or false");
      out.value = bare->boolean;
      break;
  }
  return out;
}

const JsonValue& ObjectMember(const JsonValue& root, std::string_view name) {
  const JsonValue* v = Member(root, name);
  if (v == nullptr || v->type != JsonValue::Type::Object)
    Bad("\"" + std::string(name) + "\"", "is missing or not an object");
  return *v;
}

std::string TopText(const JsonValue& root, std::string_view name) {
  const JsonValue* v = Member(root, name);
  if (v == nullptr) Bad("\"" + std::string(name) + "\"", "is missing");
  return TextOf(*v, "\"" + std::string(name) + "\"");
}

std::vector<SettingEntry> ReadIdentity(const JsonValue& object) {
  std::vector<SettingEntry> out;
  // Identity entries keep the file's order. They are checked for kind only, not against the sensor
  // limits that Unfit applies to settings.
  for (const auto& [key, value] : object.members) {
    const IdentitySpec* spec = nullptr;
    for (const IdentitySpec& i : IdentityCatalogue()) {
      if (i.key == key) spec = &i;
    }
    const std::string where = "identity \"" + key + "\"";
    if (spec == nullptr) Bad(where, "is not part of a sensor's identity");
    out.push_back({key, ValueOf(spec->kind, value, where)});
  }
  return out;
}

std::vector<SettingEntry> ReadSettings(const JsonValue& object) {
  std::vector<SettingEntry> out;
  // Settings keep the file's order, not the catalogue's. An unknown key stops the read, as does
  // any value of the wrong kind or one the sensor could not take.
  for (const auto& [key, value] : object.members) {
    const SettingSpec* spec = FindSetting(key);
    const std::string where = "setting \"" + key + "\"";
    if (spec == nullptr) Bad(where, "is not a setting this program knows");
    SettingValue v = ValueOf(spec->kind, value, where);
    if (const std::string why = Unfit(*spec, v); !why.empty()) Bad(where, why);
    out.push_back({key, std::move(v)});
  }
  return out;
}

}  // namespace

std::string SettingsJson(const SettingsSnapshot& s) {
  std::ostringstream out;
  out << "{\n"
      << "  \"format\": " << Quoted(kSettingsFormat) << ",\n"
      << "  \"time\": " << Latin1Quoted(s.time) << ",\n"
      << "  \"program\": " << Latin1Quoted(s.program) << ",\n"
      << "  \"tank\": " << Latin1Quoted(s.tank) << ",\n";
  // Identity comes first and settings last, because only the last section leaves out the trailing
  // comma.
  Section(out, "identity", s.identity, false);
  Section(out, "settings", s.settings, true);
  out << "}\n";
  return out.str();
}

SettingsSnapshot ParseSettingsJson(std::string_view text) {
  JsonValue root;
  try {
    root = ParseJson(text);
  } catch (const JsonError& e) {
    throw SettingsFileError(std::string("not JSON: ") + e.what());
  }
  if (root.type != JsonValue::Type::Object) Bad("the file", "is not a JSON object");
  const JsonValue* format = Member(root, "format");
  if (format == nullptr || format->type != JsonValue::Type::String)
    Bad("the file", "is not a Tankvista settings file (no \"format\")");
  // The format is checked before any other member, so a file of another format reports its format
  // rather than members this program does not know.
  if (format->text != kSettingsFormat)
    Bad("the file", "has format \"" + format->text + "\"; this program reads \"" +
                        std::string(kSettingsFormat) + "\"");
  for (const auto& m : root.members) {
    if (m.name != "format" && m.name != "time" && m.name != "program" && m.name != "tank" &&
        m.name != "identity" && m.name != "settings")
      Bad("member \"" + m.name + "\"", "is not part of the format");
  }
  // The required members are read only after no unknown one was found. A missing "time", "program"
  // or "tank" text throws, as does a missing "identity" or "settings" object.
  SettingsSnapshot s;
  s.time = TopText(root, "time");
  s.program = TopText(root, "program");
  s.tank = TopText(root, "tank");
  s.identity = ReadIdentity(ObjectMember(root, "identity"));
  s.settings = ReadSettings(ObjectMember(root, "settings"));
  return s;
}

SettingsSnapshot ReadSettingsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SettingsFileError("cannot read " + path);
  // Reading one byte beyond the limit tells a file of exactly 1 MB, which passes, from a larger
  // one, which is refused without reading the rest.
  std::string text(kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxFileBytes) throw SettingsFileError(path + " is larger than 1 MB");
  try {
    return ParseSettingsJson(text);
  } catch (const SettingsFileError& e) {
    throw SettingsFileError(path + ": " + e.what());
  }
}

}  // namespace tv

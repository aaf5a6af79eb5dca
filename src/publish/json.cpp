/*
 * Builds one-line JSON text. JsonString escapes bytes into a quoted literal, JsonNumber prints
 * floats, and JsonObject appends members to an open "{" that str() closes in the copy it returns,
 * leaving the builder open for more members.
 */
#include "publish/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tv {

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string JsonNumber(float value) {
  // NaN and the infinities have no JSON form.
  if (!std::isfinite(value)) return "null";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void JsonObject::key(std::string_view k) {
  // text_ holds only "{" until the first member, so every member but the first is preceded by a
  // comma.
  if (text_.size() > 1) text_ += ",";
  text_ += JsonString(k);
  text_ += ":";
}

JsonObject& JsonObject::add(std::string_view k, std::string_view text) {
  key(k);
  text_ += JsonString(text);
  return *this;
}

JsonObject& JsonObject::add(std::string_view k, bool value) {
  key(k);
  text_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::add(std::string_view k, std::int64_t value) {
  key(k);
  text_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::add(std::string_view k, float value) {
  key(k);
  text_ += JsonNumber(value);
  return *this;
}

JsonObject& JsonObject::addNull(std::string_view k) {
  key(k);
  text_ += "null";
  return *this;
}

JsonObject& JsonObject::addRaw(std::string_view k, std::string_view json) {
  key(k);
  text_ += json;
  return *this;
}

}  // namespace tv

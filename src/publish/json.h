#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// A JSON string literal. Texts from the sensor are 8-bit (Latin-1): bytes from 0x80 up become
// \u00XX, so the output is always valid UTF-8.
std::string JsonString(std::string_view bytes);
// The shortest text that reads back as the same float; null when it is not finite.
std::string JsonNumber(float value);

// One JSON object on one line, members in the order they are added.
class JsonObject {
 public:
  JsonObject& add(std::string_view key, std::string_view text);
  JsonObject& add(std::string_view key, const char* text) {
    return add(key, std::string_view(text));
  }
  JsonObject& add(std::string_view key, const std::string& text) {
    return add(key, std::string_view(text));
  }
  JsonObject& add(std::string_view key, bool value);
  JsonObject& add(std::string_view key, int value) {
    return add(key, static_cast<std::int64_t>(value));
  }
  JsonObject& add(std::string_view key, std::int64_t value);
  JsonObject& add(std::string_view key, float value);
  JsonObject& addNull(std::string_view key);
  // A value that is JSON already (a nested object).
  JsonObject& addRaw(std::string_view key, std::string_view json);

  std::string str() const { return text_ + "}"; }

 private:
  void key(std::string_view k);
  std::string text_ = "{";
};

}  // namespace tv

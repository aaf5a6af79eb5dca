#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

struct JsonMember;

// A JSON value as read from a file: numbers keep their text, so whole numbers and floats are
// read exactly as written; strings are UTF-8.
struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  std::string text;  // Number: as written; String: the decoded UTF-8
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;  // in the file's order
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// Why a text is not JSON, with the line and column.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict JSON (RFC 8259) of one value with blanks around it; nesting deeper than 32 levels is
// refused. Throws JsonError.
JsonValue ParseJson(std::string_view text);

// The member `key` of an object, or nothing.
const JsonValue* Member(const JsonValue& object, std::string_view key);

}  // namespace tv

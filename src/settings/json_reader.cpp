/*
 * Reads one JSON text by recursive descent with a single cursor i_ over a string_view. Document
 * reads one value and accepts only blanks after it. Value looks at the first non-blank character
 * and hands off to Object, Array, String, Number or the literal words, each moving i_ past what it
 * consumed. Any mismatch goes through Fail, which turns the cursor into a line and column and
 * throws JsonError. Member then looks up keys in a parsed object.
 */
#include "settings/json_reader.h"

namespace tv {
namespace {

// The document is read at depth 0 and each container reads its items one deeper. In "[[1]]" the
// outer array is at 0, the inner at 1 and the 1 at 2; Value refuses any depth above this.
constexpr int kMaxDepth = 32;

class Reader {
 public:
  explicit Reader(std::string_view text) : t_(text) {}

  JsonValue Document() {
    JsonValue v = Value(0);
    Blanks();
    if (i_ != t_.size()) Fail("text after the end of the JSON value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    int line = 1, column = 1;
    for (std::size_t k = 0; k < i_ && k < t_.size(); ++k) {
      if (t_[k] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw JsonError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                    why);
  }

  // Only the four JSON blanks are skipped; a form feed or vertical tab stays and is rejected by
  // whatever reads next.
  void Blanks() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
      ++i_;
  }

  // Callers of Peek never see blanks, and running out of text is an error wherever a value or a
  // sign is still due.
  char Peek() {
    Blanks();
    if (i_ >= t_.size()) Fail("unexpected end of the text");
    return t_[i_];
  }

  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++i_;
  }

  // Matches the exact word only. "trueish" passes here, and Document or the enclosing container
  // then fails on the rest.
  void Word(std::string_view w) {
    if (t_.substr(i_, w.size()) != w) Fail("unknown word");
    i_ += w.size();
  }

  JsonValue Value(int depth) {
    if (depth > kMaxDepth) Fail("nested too deeply");
    JsonValue v;
    const char c = Peek();
    // Containers return at once because they set their own type.
    if (c == '{') return Object(depth);
    if (c == '[') return Array(depth);
    if (c == '"') {
      v.type = JsonValue::Type::String;
      v.text = String();
    } else if (c == 't') {
      Word("true");
      v.type = JsonValue::Type::Bool;
      v.boolean = true;
    } else if (c == 'f') {
      Word("false");
      v.type = JsonValue::Type::Bool;
    } else if (c == 'n') {
      // The default type is already Null.
      Word("null");
    } else {
      // Anything else is read as a number, so a stray letter fails there with "expected a digit".
      v.type = JsonValue::Type::Number;
      v.text = Number();
    }
    return v;
  }

  JsonValue Object(int depth) {
    JsonValue v;
    v.type = JsonValue::Type::Object;
    Expect('{');
    if (Peek() == '}') {
      ++i_;
      return v;
    }
    for (;;) {
      if (Peek() != '"') Fail("expected a member name in quotes");
      std::string key = String();
      // Duplicate names are refused rather than overwritten. The check scans the members read so
      // far, so its cost grows with the member count.
      for (const auto& m : v.members) {
        if (m.name == key) Fail("member \"" + key + "\" given twice");
      }
      Expect(':');
      JsonValue value = Value(depth + 1);
      v.members.push_back({std::move(key), std::move(value)});
      // After a comma the loop insists on a quoted name, so a trailing comma as in {"a":1,} fails.
      if (Peek() == ',') {
        ++i_;
        continue;
      }
      Expect('}');
      return v;
    }
  }

  JsonValue Array(int depth) {
    JsonValue v;
    v.type = JsonValue::Type::Array;
    Expect('[');
    if (Peek() == ']') {
      ++i_;
      return v;
    }
    for (;;) {
      // A trailing comma as in [1,] reaches Value with ']', which is read as a number and fails.
      v.items.push_back(Value(depth + 1));
      if (Peek() == ',') {
        ++i_;
        continue;
      }
      Expect(']');
      return v;
    }
  }

  bool Digit() const { return i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9'; }

  void Digits() {
    if (!Digit()) Fail("expected a digit");
    while (Digit())
      ++i_;
  }

  std::string Number() {
    const std::size_t start = i_;
    if (t_[i_] == '-') ++i_;
    // A leading zero is taken alone. In "01" the 1 is left over and fails as text after the value,
    // or as a missing separator inside a container.
    if (i_ < t_.size() && t_[i_] == '0') {
      ++i_;
    } else {
      Digits();
    }
    if (i_ < t_.size() && t_[i_] == '.') {
      ++i_;
      Digits();
    }
    if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      ++i_;
      if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      Digits();
    }
    return std::string(t_.substr(start, i_ - start));
  }

  unsigned Hex4() {
    // Checks that all four characters exist before reading them.
    if (i_ + 4 > t_.size()) Fail("a \\u escape needs four hex digits");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = t_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        Fail("a \\u escape needs four hex digits");
      }
    }
    return v;
  }

  static void Utf8(std::string& out, unsigned cp) {
    // Encodes one code point in 1 to 4 bytes. For example, U+00E9 takes the two-byte branch:
    // 0xC0|(0xE9>>6) gives C3 and 0x80|(0xE9&0x3F) gives A9.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  void Escape(std::string& out) {
    if (i_ >= t_.size()) Fail("unfinished escape");
    const char c = t_[i_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return;
      case 'b':
        out += '\b';
        return;
      case 'f':
        out += '\f';
        return;
      case 'n':
        out += '\n';
        return;
      case 'r':
        out += '\r';
        return;
      case 't':
        out += '\t';
        return;
      case 'u': {
        unsigned cp = Hex4();
        if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("a lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (t_.substr(i_, 2) != "\\u") Fail("a high surrogate without its low one");
          i_ += 2;
          const unsigned low = Hex4();
          if (low < 0xDC00 || low > 0xDFFF) Fail("a high surrogate without its low one");
          // Joins a surrogate pair. For example, D83D followed by DE00 gives 0x10000 + (0x3D<<10)
          // + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        Utf8(out, cp);
        return;
      }
      default:
        Fail("unknown escape");
    }
  }

  // One UTF-8 character of 2 to 4 bytes, checked.
  void Multibyte(std::string& out) {
    const auto lead = static_cast<unsigned char>(t_[i_]);
    int more = 0;
    unsigned cp = 0;
    // Lead bytes C0 and C1, which could only start overlong forms, and leads above F4, which would
    // pass U+10FFFF, fall through to the failure, as do stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      cp = lead & 0x07;
    } else {
      Fail("not UTF-8");
    }
    // Makes sure every continuation byte lies inside the text before any is read.
    if (i_ + static_cast<std::size_t>(more) >= t_.size()) Fail("not UTF-8");
    for (int k = 1; k <= more; ++k) {
      const auto b = static_cast<unsigned char>(t_[i_ + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80) Fail("not UTF-8");
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong two-byte forms are already excluded by the C2 lower bound on the lead, so only the
    // longer forms are checked here.
    const bool overlong = (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) Fail("not UTF-8");
    // The bytes are already valid, so they are copied as they stand.
    out.append(t_.substr(i_, static_cast<std::size_t>(more) + 1));
    i_ += static_cast<std::size_t>(more) + 1;
  }

  std::string String() {
    ++i_;  // the opening quote
    std::string out;
    for (;;) {
      if (i_ >= t_.size()) Fail("unfinished string");
      const auto c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') {
        ++i_;
        return out;
      }
      // Raw bytes below 0x20 must come escaped.
      if (c < 0x20) Fail("a control character inside a string");
      if (c == '\\') {
        ++i_;
        Escape(out);
      } else if (c < 0x80) {
        out += static_cast<char>(c);
        ++i_;
      } else {
        Multibyte(out);
      }
    }
  }

  // A view only: the text must outlive the Reader, which exists only inside ParseJson, and every
  // result is copied into owned strings.
  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace

JsonValue ParseJson(std::string_view text) {
  return Reader(text).Document();
}

const JsonValue* Member(const JsonValue& object, std::string_view key) {
  // Returns the first match, or nullptr for a value that is not an object, since its members are
  // empty. The pointer stays valid only while the object is alive and unchanged.
  for (const auto& m : object.members) {
    if (m.name == key) return &m.value;
  }
  return nullptr;
}

}  // namespace tv

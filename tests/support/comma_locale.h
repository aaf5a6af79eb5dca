#pragma once

#include <clocale>
#include <string>

namespace tv::test {

// Switches the C library to a locale whose decimal point is a comma, as QApplication does for a
// German user, and back again. ok() is false when the machine has no such locale
// (scripts/setup generates de_DE.UTF-8).
class CommaLocale {
 public:
  CommaLocale() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved_ = current != nullptr ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
      if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
        ok_ = true;
        return;
      }
    }
    std::setlocale(LC_ALL, saved_.c_str());
  }
  ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool ok() const { return ok_; }
  static constexpr const char* kMissing =
      "no locale with a decimal comma on this machine (scripts/setup generates de_DE.UTF-8)";

 private:
  std::string saved_;
  bool ok_ = false;
};

}  // namespace tv::test

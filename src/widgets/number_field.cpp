/*
 * Reads the text of a number input into a kind and a value, and builds the NumberField line edit
 * on that. Read_Number accepts only digits and one decimal mark, then rounds by formatting the
 * value to the field's decimals and parsing it back. Value, Problem, Take and Take_Within all
 * re-read the current text through it, so they always agree.
 */
#include "widgets/number_field.h"

#include <QFocusEvent>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "hart/number_format.h"
#include "widgets/number_text.h"
#include "widgets/prompter.h"

namespace tv {
namespace {

bool Is_Digit(char c) {
  return c >= '0' && c <= '9';
}

// Digits with at most one decimal mark and at least one digit; the mark becomes '.'.
std::optional<std::string> Plain_Number(const QString& text) {
  std::string s = text.trimmed().toStdString();
  int marks = 0;
  bool digit = false;
  for (char& c : s) {
    if (c == ',' || c == '.') {
      ++marks;
      c = '.';
    } else if (Is_Digit(c)) {
      digit = true;
    } else {
      return std::nullopt;
    }
  }
  // " 3,5 " gives "3.5". "3.5.1" counts two marks and "." alone has no digit, so both give
  // nothing. A sign or an inner blank has already returned at that character.
  if (!digit || marks > 1) return std::nullopt;
  return s;
}

double Parse(const std::string& s) {
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars must consume the whole string. Leftover characters or an out-of-range value give
  // NaN, which Read_Number reports as NotANumber.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nan("");
  return value;
}

}  // namespace

NumberEntry Read_Number(const QString& text, int decimals) {
  if (text.trimmed().isEmpty()) return {NumberEntry::Kind::Empty, 0};
  const auto plain = Plain_Number(text);
  const double value = plain ? Parse(*plain) : std::nan("");
  // The sensor takes single floats: a larger number is none it could hold.
  if (!std::isfinite(value) || value > std::numeric_limits<float>::max())
    return {NumberEntry::Kind::NotANumber, 0};
  // With 0 decimals, wholeness is checked before formatting, so "3.5" is NotWhole rather than
  // being formatted to zero decimals.
  if (decimals == 0 && value != std::trunc(value)) return {NumberEntry::Kind::NotWhole, 0};
  // The value as the field shows it, so what is written is what was seen.
  return {NumberEntry::Kind::Number, Parse(FormatNumber(value, decimals))};
}

NumberField::NumberField(const QString& name, int decimals, int digits, QWidget* parent)
    : QLineEdit(parent), name_(name), decimals_(decimals) {
  setAlignment(Qt::AlignRight);
  // The width fits digits+1 zeros in the field's font plus 16 pixels; for example, digits 5
  // measures "000000".
  if (digits > 0)
    setFixedWidth(fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('0'))) + 16);
}

std::optional<double> NumberField::Value() const {
  const NumberEntry e = Read_Number(text(), decimals_);
  if (e.kind != NumberEntry::Kind::Number) return std::nullopt;
  return e.value;
}

QString NumberField::Problem() const {
  switch (Read_Number(text(), decimals_).kind) {
    case NumberEntry::Kind::Number:
      return {};
    case NumberEntry::Kind::Empty:
      return QStringLiteral("%1 is empty: enter a number.").arg(name_);
    case NumberEntry::Kind::NotWhole:
      return QStringLiteral("%1: \"%2\" is not a whole number.").arg(name_, text());
    case NumberEntry::Kind::NotANumber:
    default:
      // A whole-number field gets this message for any unreadable text, so it never suggests a
      // decimal mark.
      if (decimals_ == 0)
        return QStringLiteral("%1: \"%2\" is not a whole number.").arg(name_, text());
      return QStringLiteral(
                 "%1: \"%2\" is not a number. Use digits and one decimal mark, "
                 "\".\" or \",\".")
          .arg(name_, text());
  }
}

void NumberField::Show(double value) {
  setText(FormatDecimals(value, decimals_));
}

std::optional<double> NumberField::Take(Prompter& prompter) {
  const auto value = Value();
  if (!value) {
    prompter.Error(window(), Problem());
    Refocus();
    return std::nullopt;
  }
  // Rewriting the text makes the field show exactly the value returned.
  Show(*value);
  return value;
}

std::optional<NumberField::Limited> NumberField::Take_Within(Prompter& prompter, double low,
                                                             double high) {
  const auto value = Take(prompter);
  if (!value) return std::nullopt;
  // clamp expects low <= high. Example with low 0 and high 100: a value of 120 becomes 100, is
  // shown and reported, and changed is true. A value of 50 returns as it is, with no message.
  const double limited = std::clamp(*value, low, high);
  if (limited == *value) return Limited{limited, false};
  Show(limited);
  prompter.Information(
      window(), QStringLiteral("%1 %2 is outside %3 to %4: the field now holds %5.")
                    .arg(name_, FormatDecimals(*value, decimals_), FormatDecimals(low, decimals_),
                         FormatDecimals(high, decimals_), FormatDecimals(limited, decimals_)));
  return Limited{limited, true};
}

void NumberField::focusOutEvent(QFocusEvent* event) {
  if (const auto value = Value()) {
    const QString shown = FormatDecimals(*value, decimals_);
    // The text is rewritten only when the formatted form differs. Unreadable text stays as typed,
    // so the operator's entry is not lost.
    if (shown != text()) setText(shown);
  }
  QLineEdit::focusOutEvent(event);
}

void NumberField::Refocus() {
  setFocus();
  selectAll();
}

}  // namespace tv

#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>

namespace tv {

class Prompter;

// What the text of a number field says. A number is digits with at most one decimal mark, "."
// or "," (never a thousands separator); blanks around it do not count.
struct NumberEntry {
  enum class Kind { Number, Empty, NotANumber, NotWhole };
  Kind kind = Kind::Empty;
  double value = 0;
};
// `decimals` 0 takes whole numbers only; otherwise the value is rounded to that many decimals, as
// the field shows it.
NumberEntry Read_Number(const QString& text, int decimals);

// The number input of every dialog. It takes "3,5" as well as "3.5", shows a number as it will be
// written once it is left ("3,5" becomes "3.5") and refuses anything else with a message naming
// the field. Nothing the operator types is dropped, so digits never merge.
class NumberField : public QLineEdit {
  Q_OBJECT

 public:
  // `name` is how the messages call the field; `digits` sizes it (0: the layout does).
  NumberField(const QString& name, int decimals, int digits = 0, QWidget* parent = nullptr);

  const QString& Name() const { return name_; }
  void Set_Name(const QString& name) { name_ = name; }
  int Decimals() const { return decimals_; }
  void Set_Decimals(int decimals) { decimals_ = decimals; }

  // The number the field holds, as it will be written; nothing when it holds none.
  std::optional<double> Value() const;
  // Why the text is no number; empty when it is one.
  QString Problem() const;
  // Shows `value` as the field writes it.
  void Show(double value);

  // The number, shown as it will be written. Otherwise the operator is told why there is none,
  // and the field has the focus with its text selected.
  std::optional<double> Take(Prompter& prompter);

  struct Limited {
    double value = 0;
    bool changed = false;  // it lay outside and was brought to the nearer end
  };
  // As Take; a number outside low..high becomes the nearer end, shown in the field, and the
  // operator is told.
  std::optional<Limited> Take_Within(Prompter& prompter, double low, double high);

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Refocus();

  QString name_;
  int decimals_;
};

}  // namespace tv

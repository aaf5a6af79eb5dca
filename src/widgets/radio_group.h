#pragma once

#include <QGroupBox>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QButtonGroup;

namespace tv {

// A captioned group of radio buttons of which at most one is checked, read and set by its index
// (-1: none). The operator's clicks (not settings from code) reach onClick.
class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  int ItemIndex() const;
  void Set_ItemIndex(int index);
  int Count() const;
  QAbstractButton* Button(int index) const;

  std::function<void()> onClick;

 private:
  QButtonGroup* const FItems;
};

}  // namespace tv

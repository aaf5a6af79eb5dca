/*
 * Wraps a QButtonGroup of radio buttons in a captioned box. Each button's id is its position, so
 * indexes, ids and Button lookups agree. An index with no button clears the whole selection.
 */
#include "widgets/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), FItems(new QButtonGroup(this)) {
  auto* column = new QVBoxLayout(this);
  for (const QString& text : items) {
    auto* b = new QRadioButton(text);
    // The id is the button count before adding, so the buttons get 0, 1, 2 in list order.
    FItems->addButton(b, static_cast<int>(FItems->buttons().size()));
    column->addWidget(b);
  }
  connect(FItems, &QButtonGroup::idClicked, this, [this] {
    // idClicked is emitted for clicks but not for setChecked, so settings made from code never
    // reach onClick. The handler is copied before it runs.
    if (auto h = onClick) h();
  });
}

int TRadioGroup::ItemIndex() const {
  return FItems->checkedId();
}

void TRadioGroup::Set_ItemIndex(int index) {
  if (QAbstractButton* b = Button(index)) {
    b->setChecked(true);
    return;
  }
  // No selection: an exclusive group has to let go of its checked button first.
  FItems->setExclusive(false);
  for (QAbstractButton* b : FItems->buttons())
    b->setChecked(false);
  FItems->setExclusive(true);
}

int TRadioGroup::Count() const {
  return static_cast<int>(FItems->buttons().size());
}

QAbstractButton* TRadioGroup::Button(int index) const {
  return FItems->button(index);
}

}  // namespace tv

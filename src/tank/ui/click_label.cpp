/*
 * Turns left-button presses and releases inside the label into clicked, and left double clicks
 * into doubleClicked; other buttons take QLabel's handling.
 */
#include "tank/ui/click_label.h"

#include <QMouseEvent>

namespace tv {

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// Taking the press makes the release (the click) come here.
void ClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the label, after dragging away, emits nothing; the release after a double
  // click emits clicked again.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
  QLabel::mouseReleaseEvent(event);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  QLabel::mouseDoubleClickEvent(event);
}

}  // namespace tv

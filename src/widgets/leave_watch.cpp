/*
 * An event filter on one control runs a handler when focus leaves that control by Tab, Shift+Tab
 * or a mouse click while its window is visible. A move to the cancel widget does not count, nor,
 * by click, a move to the save widget. The filter is parented to the control, so Qt deletes it
 * along with the control. The two On_Leaving overloads differ only in whether a save widget is
 * given.
 */
#include "widgets/leave_watch.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace tv {
namespace {

class LeaveWatch : public QObject {
 public:
  LeaveWatch(QWidget* control, const QWidget* cancel, const QWidget* save,
             std::function<void()> handler)
      : QObject(control),
        control_(control),
        cancel_(cancel),
        save_(save),
        handler_(std::move(handler)) {
    control->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == control_ && event->type() == QEvent::FocusOut &&
        control_->window()->isVisible() && ByTheOperator(*static_cast<QFocusEvent*>(event)) &&
        QApplication::focusWidget() != cancel_ &&
        !Clicked_Save(*static_cast<QFocusEvent*>(event))) {
      // The handler is copied before it runs, so the call stays valid even if the handler deletes
      // the control and with it this watch and its handler_.
      const auto handler = handler_;
      handler();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static bool ByTheOperator(const QFocusEvent& e) {
    const auto reason = e.reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::MouseFocusReason;
  }

  bool Clicked_Save(const QFocusEvent& e) const {
    return save_ != nullptr && e.reason() == Qt::MouseFocusReason &&
           QApplication::focusWidget() == save_;
  }

  QWidget* control_;
  const QWidget* cancel_;
  const QWidget* save_;
  std::function<void()> handler_;
};

}  // namespace

void On_Leaving(QWidget* control, const QWidget* cancel, std::function<void()> handler) {
  new LeaveWatch(control, cancel, nullptr, std::move(handler));
}

void On_Leaving(QWidget* control, const QWidget* cancel, const QWidget* save,
                std::function<void()> handler) {
  new LeaveWatch(control, cancel, save, std::move(handler));
}

}  // namespace tv

/*
 * Snaps each coordinate of a window's top-left to its monitor's edge when it lies more than 100
 * pixels inside it.
 */
#include "app/window_position.h"

namespace tv {

QPoint Position_On_Monitor(const QRect& window, const QRect& monitor) {
  constexpr int kSlack = 100;
  QPoint p = window.topLeft();
  if (window.left() - monitor.left() > kSlack) p.setX(monitor.left());
  if (window.top() - monitor.top() > kSlack) p.setY(monitor.top());
  return p;
}

}  // namespace tv

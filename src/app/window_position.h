#pragma once

#include <QPoint>
#include <QRect>

namespace tv {

// Where the main window belongs after a resize: an edge more than 100 pixels inside its monitor
// goes back to the monitor's edge.
QPoint Position_On_Monitor(const QRect& window, const QRect& monitor);

}  // namespace tv

#pragma once

#include <functional>

class QWidget;

namespace tv {

// Runs `handler` when the operator leaves `control` for another control of its window with Tab,
// Shift+Tab or a click, as a dialog checks or marks an input when it is left. Leaving for
// `cancel` does not count (Cancel stays possible with a wrong entry), nor does closing the window
// or a message box taking the focus. The watch lives as long as the control.
void On_Leaving(QWidget* control, const QWidget* cancel, std::function<void()> handler);
// As above; a click on `save`, which takes every input as leaving it would, does not count
// either, so the operator is told once and the Save stops when an input had to be changed.
void On_Leaving(QWidget* control, const QWidget* cancel, const QWidget* save,
                std::function<void()> handler);

}  // namespace tv

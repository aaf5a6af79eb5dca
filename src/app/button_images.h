#pragma once

#include <QIcon>

namespace tv {

// The toolbar's lamp images: 0 while a command runs (and while the data link runs), 1 on Stop
// Data Link while the link is stopped, 2 idle.
enum ButtonImage { kImageRunning = 0, kImageStopped = 1, kImageIdle = 2 };

QIcon ButtonImageIcon(int image);

}  // namespace tv

#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

namespace tv {

// The toolbar's lamp states: 0 while a command runs (and while the data link runs), 1 on Stop
// Data Link while the link is stopped, 2 idle.
enum ButtonImage { kImageRunning = 0, kImageStopped = 1, kImageIdle = 2 };

// A toolbar button's picture: the lamp of its state, and beside it the tool's own drawing, one
// of the program's SVG pictures (":/toolbar/<glyph>.svg").
QIcon ButtonImageIcon(const QString& glyph, int image);
// The size the toolbar shows them at.
QSize ButtonImageSize();
// Where the lamp's centre is in a picture of that size.
QPoint ButtonLampCentre();
// The colour of a state's lamp.
QColor ButtonLampColour(int image);

}  // namespace tv

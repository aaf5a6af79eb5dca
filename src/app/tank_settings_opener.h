#pragma once

class QWidget;

namespace tv {

class TTankFrame;
struct TankFrameContext;

// "Tank Settings" for one panel's tank: shown with what the store holds, saved to its row and
// strapping table in one transaction, and handed to the panel once written.
void OpenTankSettings(TTankFrame& frame, const TankFrameContext& context, QWidget* parent);

}  // namespace tv

#pragma once

namespace tv {

// The Tools entries a maker's model offers (THART_Base::Get_Menu_Item), for the settings behind
// them.
inline constexpr int kMenuBlanking = 1;
inline constexpr int kMenuAntenna = 2;
inline constexpr int kMenuButton = 3;
inline constexpr int kMenuFixedCurrent = 5;
inline constexpr int kMenuLowDielectric = 6;
inline constexpr int kMenuSolidLiquid = 8;
inline constexpr int kMenuVaporized = 11;
inline constexpr int kMenuPipe = 12;
inline constexpr int kMenuFlatTop = 13;

}  // namespace tv

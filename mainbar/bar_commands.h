#pragma once
// The fixed command ids that both the bar's command table
// (main_bar_commands.cpp) and its popup menus (main_bar_menus.cpp) use.
#include "platform/ui/wintypes.h"

inline constexpr plat::UINT kCmdClockSetting = 32783;
inline constexpr plat::UINT kCmdExit = 32772;
inline constexpr plat::UINT kCmdLibrarySoundOn = 32936;
inline constexpr plat::UINT kCmdLibrarySoundOff = 32937;
inline constexpr plat::UINT kCmdMusicLibrary = 32932;
inline constexpr plat::UINT kCmdWebRadio = 32933;
inline constexpr plat::UINT kCmdPcLibrary = 32934;

#pragma once
// The fixed command ids that both the bar's command table
// (main_bar_commands.cpp) and its popup menus (main_bar_menus.cpp) use, and
// the application's time modes that the time commands choose.
#include "app/function_table.h"  // the function commands
#include "platform/ui/wintypes.h"

inline constexpr plat::UINT kCmdClockSetting = 32783;
inline constexpr plat::UINT kCmdExit = 32772;
inline constexpr plat::UINT kCmdLibrarySoundOn = 32936;
inline constexpr plat::UINT kCmdLibrarySoundOff = 32937;
inline constexpr plat::UINT kCmdMusicLibrary = 32932;
inline constexpr plat::UINT kCmdWebRadio = 32933;

// The time-mode commands of the "Time" popups, by their items.
inline constexpr plat::UINT kCmdTimeTotal = 32842;
inline constexpr plat::UINT kCmdTimeElapsed = 32843;
inline constexpr plat::UINT kCmdTimeTrackRemain = 32844;
inline constexpr plat::UINT kCmdTimeDiscRemain = 32845;
inline constexpr plat::UINT kCmdTimeDiscElapsed = 32851;
inline constexpr plat::UINT kCmdTimeSceneElapsed = 32852;
inline constexpr plat::UINT kCmdTimeChapterElapsed = 32853;
inline constexpr plat::UINT kCmdTimeChapterRemain = 32854;

// The application's time modes, which those commands choose in this order.
// The settings keep the mode ("MainBar", "TimeMode"): the values stay.
namespace apptime {
inline constexpr int kTotal = 0;
inline constexpr int kElapsed = 1;
inline constexpr int kTrackRemain = 2;
inline constexpr int kDiscRemain = 3;
inline constexpr int kDiscElapsed = 4;
inline constexpr int kSceneElapsed = 5;
inline constexpr int kChapterElapsed = 6;
inline constexpr int kChapterRemain = 7;
}  // namespace apptime

// Start the watched program 0 to 4 (the items the context menu inserts).
inline constexpr plat::UINT kCmdWatchedProgram0 = 32923;
inline constexpr plat::UINT kCmdWatchedProgram1 = 32927;
inline constexpr plat::UINT kCmdWatchedProgram2 = 32928;
inline constexpr plat::UINT kCmdWatchedProgram3 = 32929;
inline constexpr plat::UINT kCmdWatchedProgram4 = 32930;

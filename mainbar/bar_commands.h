#pragma once
// The fixed command ids that both the bar's command table
// (main_bar_commands.cpp) and its popup menus (main_bar_menus.cpp) use, and
// the application's time modes that the time commands choose.
#include <iterator>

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
inline constexpr int kCount = 8;
}  // namespace apptime

// One time mode: the command that chooses it, the application's mode and
// the mode the deck's time request (0x28) asks for (-1: Total Time, which
// asks the deck nothing).
struct TimeModeRow {
  plat::UINT command;
  int appMode;
  int deckMode;
};

// The time modes in the application's order: both the "Time" popups and
// the bar's commands read them.
inline constexpr TimeModeRow kTimeModes[] = {
    {kCmdTimeTotal, apptime::kTotal, -1},
    {kCmdTimeElapsed, apptime::kElapsed, 0},
    {kCmdTimeTrackRemain, apptime::kTrackRemain, 1},
    {kCmdTimeDiscRemain, apptime::kDiscRemain, 4},
    {kCmdTimeDiscElapsed, apptime::kDiscElapsed, 5},
    {kCmdTimeSceneElapsed, apptime::kSceneElapsed, 6},
    {kCmdTimeChapterElapsed, apptime::kChapterElapsed, 2},
    {kCmdTimeChapterRemain, apptime::kChapterRemain, 3},
};
static_assert(std::size(kTimeModes) == apptime::kCount, "one row per application time mode");

constexpr bool TimeModesInOrder() {
  for (int m = 0; m < apptime::kCount; ++m)
    if (kTimeModes[m].appMode != m) return false;
  return true;
}
static_assert(TimeModesInOrder(), "the rows follow the application's time modes");

// The row of a time-mode command; null for any other command.
constexpr const TimeModeRow* FindTimeMode(plat::UINT command) {
  for (const TimeModeRow& row : kTimeModes)
    if (row.command == command) return &row;
  return nullptr;
}

// Start the watched program 0 to 4 (the items the context menu inserts).
inline constexpr plat::UINT kCmdWatchedProgram0 = 32923;
inline constexpr plat::UINT kCmdWatchedProgram1 = 32927;
inline constexpr plat::UINT kCmdWatchedProgram2 = 32928;
inline constexpr plat::UINT kCmdWatchedProgram3 = 32929;
inline constexpr plat::UINT kCmdWatchedProgram4 = 32930;

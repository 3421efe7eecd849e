#pragma once
// The launcher's resources: its skin pictures drawn by code, its click
// sound and its two string tables (English and French). The launcher
// carries its own; it shares none with the main program.
#include <string>

#include "platform/ui/wintypes.h"

namespace launcher {

// The colours the drawn pictures and the dialog share: the sheet behind
// them and the ink of their texts.
inline constexpr plat::COLORREF kSheet = plat::RGB(0xE6, 0xE9, 0xF2);
inline constexpr plat::COLORREF kInk = plat::RGB(0x32, 0x43, 0x95);

// Resource ids.
enum : int {
  kIconLauncher = 128,
  kWaveClick = 130,
  kBmButtonPressed = 131,
  kBmButton = 132,
  kBmHelpButton = 133,
  kBmHelpButtonPressed = 134,
  kBmBackFirst = 135,  // eight pieces: 135..142
  kBmTitleActive = 143,
  kBmTitleInactive = 144,
  kBmLogo = 145,
  kBmStep1 = 151,
  kBmStep3 = 153,
  kBmExit = 160,
  kBmExitPressed = 161,
  kBmButtonDisabled = 162,
  kBmHelpButtonDisabled = 163,
  kBmStep2 = 165,
  kBmLogoFrench = 166,
  kBmHelpButtonFrench = 167,
  kBmHelpButtonFrenchDisabled = 168,
  kBmHelpButtonFrenchPressed = 169,
};

// The string ids the launcher uses.
enum : int {
  kStrAboutItem = 101,
  kStrFailedMain = 117,
  kStrFailedDriver = 118,
  kStrFailedLabel = 119,
  kStrNotSetUp = 120,
  kStrSelectLanguage = 121,
  kStrHelpFailed = 122,
  kStrHelpDone = 123,
  kStrFailedMelvango = 127,
  kStrManualFailed = 151,
};

// True when the desktop's language (LC_ALL, LC_MESSAGES, LANG) is French.
bool SystemIsFrench();

// Installs the tables in the window layer, the strings of the language.
void InstallLauncherResources(bool french);

}  // namespace launcher

#pragma once
// The names the program's windows share with the application object: the
// help page, the profile sections, the model names and the face of the
// skinned frames. A window that needs only these includes this header, not
// the application's.
#include "platform/ui/wintypes.h"

// The help page in the program folder that F1 opens (the setup launcher
// installs the chosen language's page under this name: change both together).
inline constexpr const char* kHelpFileName = "tavrel_k704vt.html";

// Profile sections, below the application's key.
namespace appsec {
inline constexpr const char* kMainBar = "K704VT\\MainBar";
inline constexpr const char* kMainBarEasy = "K704VT\\mainBar";  // the same key
inline constexpr const char* kConfiguration = "K704VT\\Configuration";
inline constexpr const char* kSound = "K704VT\\Sound";
inline constexpr const char* kOption = "K704VT\\Option";
}  // namespace appsec

// The start mode of a run without equipment.
inline constexpr int kStartModeNoConnected = 12;
inline constexpr const char* kNoConnectedModel = "No Connected";
// The model this program drives.
inline constexpr const char* kSupportedModel = "HXR-K704VT";

// The plain face of a skinned frame (where no frame art is drawn).
inline constexpr plat::COLORREF kFrameFace = plat::ColorRef(0xCCCCCC);

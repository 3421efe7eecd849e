#pragma once
// Web addresses and the help page, opened with the desktop's programs; when
// that fails the user is told why, one message for each cause.
//
// User-interface thread only.
#include <string>

namespace desktop {

inline constexpr int kMsgNotWebAddress = 63921;
inline constexpr int kMsgNoBrowser = 63922;
inline constexpr int kMsgNoHelpFile = 63923;    // "%s": the page's path
inline constexpr int kMsgNoHelpViewer = 63924;

// Opens the address in the desktop's browser. When it cannot: "not a web
// address" for anything but an http or https address, else "no browser".
// Whether it opened.
bool OpenWebAddress(const std::string& url);

// Opens the help page (kHelpFileName in the program folder) with the
// desktop's viewer. When it cannot: "not installed" with the page's path
// while the page is not there, else "nothing shows it". Whether it opened.
bool OpenHelp();

}  // namespace desktop

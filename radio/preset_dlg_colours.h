#pragma once
// The colours the tuner's and the web radio's preset dialogs share: the
// labels, the entry fields and the frame around the focused item.
#include "platform/ui/gdi.h"

namespace presetdlg {
inline constexpr plat::COLORREF kLabelColour = plat::ColorRef(0x954332);
inline constexpr plat::COLORREF kFieldText = plat::ColorRef(0xFFFFFF);
inline constexpr plat::COLORREF kFieldBack = plat::ColorRef(0xB06F66);
inline constexpr plat::COLORREF kItemFrame = plat::ColorRef(0xCCCCCC);
}  // namespace presetdlg

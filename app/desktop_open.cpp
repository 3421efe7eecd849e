/*
 * Hands an address or the help page to the desktop and, only after a failure, works out the cause
 * to pick the message.
 */
#include "app/desktop_open.h"

#include "app/api/app_names.h"
#include "app/error_message.h"
#include "platform/core/codepage.h"
#include "platform/core/paths.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"

namespace desktop {

bool OpenWebAddress(const std::string& url) {
  if (plat::OpenUrl(url)) return true;
  CStackMarker().ShowErrorMessage(plat::IsWebAddress(url) ? kMsgNoBrowser : kMsgNotWebAddress, plat::MB_OK);
  return false;
}

bool OpenHelp() {
  if (plat::OpenHelpFile(kHelpFileName)) return true;
  const std::string path = plat::AppPath() + kHelpFileName;
  if (!plat::FileExists(path)) {
    std::string text = plat::LoadString(kMsgNoHelpFile);
    // Only the first "%s" is replaced; a text without one is shown unchanged, since replacing at
    // npos would throw.
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, plat::FileNameText(path));
    CStackMarker().ShowErrorMessage(text, plat::MB_OK);
  } else {
    CStackMarker().ShowErrorMessage(kMsgNoHelpViewer, plat::MB_OK);
  }
  return false;
}

}  // namespace desktop

// setvane: the setup launcher of the installation medium.
//
//   setvane
//
// The medium is the folder the program lies in; the texts and the layout
// are French on a French desktop (LC_ALL, LC_MESSAGES, LANG), else English.
#include "launcher/launcher_dlg.h"
#include "launcher/launcher_res.h"
#include "platform/ui/app.h"

int main(int argc, char** argv) {
  plat::Application app(argc, argv);
  const bool french = launcher::SystemIsFrench();
  launcher::InstallLauncherResources(french);
  launcher::CLauncherDlg dlg(launcher::LauncherFolder(), french);
  dlg.DoModal();
  return 0;
}

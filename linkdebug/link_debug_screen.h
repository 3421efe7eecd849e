#pragma once
// The link's debug window on the screen: the dialog CLinkDebugDlg shows
// when the driver runs at a debug level and the window layer is running.

// Installs the dialog's factory in CLinkDebugDlg; the program calls it once
// before it creates the driver.
void InstallLinkDebugScreen();

#pragma once
// Folders of the program. The program folder ("AppPath" of the settings)
// is a data folder under the user's data folder; the configuration folder
// holds the profile store; the runtime folder holds the cross-process locks
// of one user, the machine folder those every user of the machine shares.
// With TAVREL_HOME set (tests), all four live below it.
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// $TAVREL_HOME/data/, else $XDG_DATA_HOME/tavrel/, else
// ~/.local/share/tavrel/. Created on demand; always ends in '/'.
std::string AppPath();
// $TAVREL_HOME/, else $XDG_CONFIG_HOME/tavrel/, else ~/.config/tavrel/.
// Created on demand; ends in '/'.
std::string ConfigDir();
// $TAVREL_HOME/run/, else $XDG_RUNTIME_DIR/tavrel/, else
// /tmp/tavrel-<uid>/. Created on demand (mode 0700); ends in '/'.
std::string RuntimeDir();
// The folder of the locks every user of the machine shares: the system's
// temporary folder /tmp/ (world-writable and sticky: a user may remove or
// replace only his own files there). $TAVREL_MACHINE_DIR/ when set (a
// machine that tests share between homes), else $TAVREL_HOME/machine/ with
// TAVREL_HOME set (a machine of the test's own, made sticky and
// world-writable like /tmp). Ends in '/'.
std::string MachineDir();

// The home all three lie under: $TAVREL_HOME/, else the user's home
// folder ($HOME/). Ends in '/'.
std::string HomeFolder();
// True when `path` lies inside HomeFolder() (both made absolute and
// normal, symbolic links followed as far as they exist). A folder stored
// in the settings that lies elsewhere belongs to another home (a copied
// profile) and is not followed silently.
bool IsInsideHome(const std::string& path);

// Backslashes become slashes: "Database\\ver1.01\\" -> "Database/ver1.01/".
std::string FromWindowsPath(std::string_view path);

// folder + name for a name that comes from outside (a file, a device, the
// user): nullopt when the name is empty, absolute, has a drive prefix
// ("C:"), holds a NUL byte, or has a ".." component. Backslashes in the name
// count as separators. The check is on the text only (links in the folder
// are not followed).
std::optional<std::string> JoinInside(std::string_view folder, std::string_view name);

// Creates a folder and its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path);
// The same, saying why it failed: 0, or the system's error number of the
// first folder that could not be made.
int MakeDirectories(const std::string& path);
// 0 when this user can make files in the folder (made when missing), else
// the system's error number of what stands in the way.
int FolderWriteError(const std::string& folder);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

}  // namespace plat

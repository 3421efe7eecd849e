#pragma once
// The desktop's open and save file dialogs. Filters are written as the
// programs write them: "CSV FILE (*.csv)|*.csv||" (pairs of a description and
// its patterns separated by '|'). A save dialog asks before it overwrites
// and appends the default extension to a name without one. Tests answer
// every dialog through the hook in testing.h.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/wintypes.h"

namespace plat {

struct FileDialogRequest {
  bool save = true;
  std::string title;         // empty: the desktop's own
  std::string defaultName;   // "temp.csv"
  std::string defaultExt;    // "csv", without the dot
  std::string filter;        // "CSV FILE (*.csv)|*.csv||"
  std::string folder;        // where it opens; empty: the last folder used
};

// The chosen path (a file name in the file system's encoding), or nullopt
// when the user cancelled.
std::optional<std::string> RunFileDialog(HWND owner, const FileDialogRequest& request);

// An open dialog in which several existing files may be chosen at once
// (request.save is ignored). The chosen paths in the order the desktop gives
// them, or nullopt when the user cancelled.
std::optional<std::vector<std::string>> RunOpenFilesDialog(HWND owner, const FileDialogRequest& request);

namespace test {
using FileDialogHook = std::function<std::optional<std::string>(const FileDialogRequest& request)>;
void SetFileDialogHook(FileDialogHook hook);
// Answers RunOpenFilesDialog; without it the single-file hook answers with
// one path.
using OpenFilesHook = std::function<std::optional<std::vector<std::string>>(const FileDialogRequest& request)>;
void SetOpenFilesHook(OpenFilesHook hook);
}  // namespace test

}  // namespace plat

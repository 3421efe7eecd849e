#pragma once
// The window benchmarks' application: one offscreen application with the
// resources and the shared skin bitmaps loaded, made on first use.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ui/app.h"
#include "res/res.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"

namespace benchapp {

inline plat::Application& SkinApp(const char* program) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(program), nullptr};
  static plat::Application* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* a = new plat::Application(argc, argv);
    res::Install();
    CSkinButton::LoadSharedBitmaps();
    CSkinContext::LoadSkinSheets();
    return a;
  }();
  return *app;
}

// A folder of its own under the temporary folder, removed with the object.
struct TempFolder {
  std::string path;
  explicit TempFolder(const std::string& prefix) {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) path = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace benchapp

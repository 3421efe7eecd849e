#pragma once
// The window benchmarks' application: one offscreen application with the
// resources and the shared skin bitmaps loaded, made on first use.
#include <stdlib.h>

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

}  // namespace benchapp

#include "skin/skin_context.h"

#include "platform/ui/resources.h"

namespace {

plat::Bitmap g_sheet987;
plat::Bitmap g_sheet988;
plat::HWND g_mainWindow = nullptr;

plat::Bitmap* SheetSlot(int id) {
  if (id == CSkinContext::kSheetIcons) return &g_sheet987;
  if (id == CSkinContext::kSheetFrames) return &g_sheet988;
  return nullptr;
}

}  // namespace

void CSkinContext::LoadSkinSheets() {
  if (g_sheet987.IsNull()) g_sheet987 = plat::LoadBitmap(kSheetIcons);
  if (g_sheet988.IsNull()) g_sheet988 = plat::LoadBitmap(kSheetFrames);
}

void CSkinContext::FreeSkinSheets() {
  g_sheet987 = plat::Bitmap();
  g_sheet988 = plat::Bitmap();
}

const plat::Bitmap& CSkinContext::GetSkinSheet(int id) {
  static const plat::Bitmap kNone;
  const plat::Bitmap* slot = SheetSlot(id);
  return slot ? *slot : kNone;
}

void CSkinContext::SetSkinSheet(int id, const plat::Bitmap& sheet) {
  if (plat::Bitmap* slot = SheetSlot(id)) *slot = sheet;
}

void CSkinContext::SetMainWindow(plat::HWND hwnd) { g_mainWindow = hwnd; }

plat::HWND CSkinContext::GetMainWindow() { return g_mainWindow; }

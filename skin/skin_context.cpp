/*
 * Keeps the skin kit's program-wide state in variables of this file, reached through static
 * functions: two bitmaps, the main window, the document, the focus highlight and the error
 * handler. Each has a fallback while it is unset, so the kit also runs before the application has
 * filled it. The window, document and highlight are plain pointers that are not owned here;
 * whoever sets one must reset it before the object goes.
 */
#include "skin/skin_context.h"

#include "platform/core/docview.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "skin/focus_highlight.h"
#include "units/update_hint.h"

namespace {

plat::Bitmap g_sheet987;
plat::Bitmap g_sheet988;
plat::HWND g_mainWindow = nullptr;
plat::CDocument* g_document = nullptr;
CFocusHighlight* g_highlight = nullptr;
CSkinContext::ErrorMessageHandler g_errorHandler;

plat::Bitmap* SheetSlot(int id) {
  if (id == CSkinContext::kSheetIcons) return &g_sheet987;
  if (id == CSkinContext::kSheetFrames) return &g_sheet988;
  return nullptr;
}

}  // namespace

void CSkinContext::LoadSkinSheets() {
  // Each sheet is tested by itself, so one put in by SetSkinSheet stays and one that failed to
  // load is tried again.
  if (g_sheet987.IsNull()) g_sheet987 = plat::LoadBitmap(kSheetIcons);
  if (g_sheet988.IsNull()) g_sheet988 = plat::LoadBitmap(kSheetFrames);
}

void CSkinContext::FreeSkinSheets() {
  g_sheet987 = plat::Bitmap();
  g_sheet988 = plat::Bitmap();
}

// The reference is to the slot itself: a later load, free or SetSkinSheet changes what its holder
// sees.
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

void CSkinContext::SetDocument(plat::CDocument* doc) { g_document = doc; }

plat::CDocument* CSkinContext::GetDocument() { return g_document; }

void CSkinContext::Broadcast(const CUpdateHint& hint) {
  if (g_document) g_document->UpdateAllViews(nullptr, hint::kHintNumber, &hint);
}

void CSkinContext::SetFocusHighlight(CFocusHighlight* highlight) { g_highlight = highlight; }

CFocusHighlight& CSkinContext::GetFocusHighlight() {
  static CFocusHighlight own;
  // The answer can change with SetFocusHighlight, so ask again instead of keeping the reference.
  return g_highlight ? *g_highlight : own;
}

void CSkinContext::SetErrorMessageHandler(ErrorMessageHandler handler) {
  g_errorHandler = std::move(handler);
}

int CSkinContext::ShowErrorMessage(int stringId, plat::UINT style) {
  if (g_errorHandler) return g_errorHandler(stringId, style);
  return plat::MessageBox(nullptr, plat::LoadString(stringId), std::string(), style);
}

int CSkinContext::ShowErrorText(const std::string& text, plat::UINT style) {
  return plat::MessageBox(nullptr, text, std::string(), style);
}

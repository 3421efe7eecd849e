/*
 * Gives skinned dialogs a shared background, title picture and message handling. WindowProc sorts
 * the messages: erasing goes through the virtual PaintBackground and owner-drawn buttons through
 * the virtual ButtonPictures, so a derived dialog changes the look by overriding those two. A case
 * that breaks goes on to plat::Dialog, a case that returns ends there. The frame host and the
 * focus navigator are plain pointers that are not owned here; both may be null, and both must live
 * as long as messages can arrive.
 */
#include "app/skinned_dialog.h"

#include "app/api/app_host.h"
#include "app/quenday_app.h"  // the frame face
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"
#include "skin/focus_navigator.h"

namespace {
// Where a dialog's title picture stands.
constexpr int kTitlePictureX = 18;
constexpr int kTitlePictureY = 14;
}  // namespace

CSkinnedDialog::CSkinnedDialog(CAppFrames* frames, plat::DialogTemplate t, plat::HWND parent)
    : plat::Dialog(std::move(t), parent), m_pFrameHost(frames) {}

CSkinnedDialog::~CSkinnedDialog() = default;

void CSkinnedDialog::PaintBackground(plat::Dc& dc) {
  plat::RECT rc;
  plat::GetClientRect(this, &rc);
  if (m_pFrameHost != nullptr) m_pFrameHost->PaintSkinFrame(dc, rc);
  else dc.FillSolidRect(rc, kFrameFace);
}

void CSkinnedDialog::DrawTitlePicture(plat::Dc& dc, int bitmapId) {
  const plat::Bitmap title = plat::LoadBitmap(bitmapId);
  plat::Dc src = plat::Dc::CreateCompatible(&dc);
  src.SelectBitmap(title);
  dc.BitBlt(kTitlePictureX, kTitlePictureY, title.Width(), title.Height(), &src, 0, 0, plat::SRCCOPY);
}

plat::LRESULT CSkinnedDialog::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_ERASEBKGND:
      if (auto* dc = reinterpret_cast<plat::Dc*>(wParam)) PaintBackground(*dc);
      // Nonzero reports the background as done, so no default erase paints over the skin.
      return 1;
    case plat::WM_ACTIVATE:
      if (m_pFocusNav != nullptr) m_pFocusNav->SetActive(plat::LOWORD(wParam) != plat::WA_INACTIVE);
      break;
    case plat::WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const plat::DrawItemStruct*>(lParam);
      int up = 0, down = 0;
      // Leaving by break hands a button that ButtonPictures does not name to the default handling.
      if (item == nullptr || item->hDC == nullptr || !ButtonPictures(item->CtlID, &up, &down)) break;
      const plat::Bitmap picture = plat::LoadBitmap((item->itemState & plat::ODS_SELECTED) != 0 ? down : up);
      plat::Dc src = plat::Dc::CreateCompatible(item->hDC);
      src.SelectBitmap(picture);
      const plat::RECT& rc = item->rcItem;
      // The picture is stretched to the control's rectangle, so its own size need not match the
      // button.
      item->hDC->StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &src, 0, 0, picture.Width(), picture.Height(),
                            plat::SRCCOPY);
      return 1;
    }
    case plat::WM_PARENTNOTIFY:
      // For a press, the low word of wParam is the mouse message and lParam holds the point in
      // this window's client coordinates, so HitTest gets it unconverted.
      if (m_pFocusNav != nullptr && plat::LOWORD(wParam) == plat::WM_LBUTTONDOWN)
        m_pFocusNav->HitTest(plat::POINT{plat::GET_X_LPARAM(lParam), plat::GET_Y_LPARAM(lParam)});
      return 0;
    default:
      break;
  }
  return plat::Dialog::WindowProc(msg, wParam, lParam);
}

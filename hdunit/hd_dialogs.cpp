/*
 * Runs three small skinned dialogs: a two-way scope choice posted to a manager window, the
 * recording options of a hard-disk deck, and the switches, level and fade times of an MD deck. The
 * shared base draws marks and labels and turns keys into focus moves, Activate, OnOK or OnCancel.
 * Focus items are numbered by their place in the m_focus.Set list, and in the two dialogs with
 * switches, items 0 to 3 are also the mark indices, so mouse and keyboard meet in Activate.
 * Switches and fade times wait in members until OnOK writes the ones that differ from the deck.
 * The hard-disk level goes to the deck while it is stepped, and OnCancel puts the old one back.
 */
#include "hdunit/hd_dialogs.h"

#include <algorithm>
#include <cstdio>

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "hdunit/hd_deck.h"
#include "platform/ui/message.h"
#include "platform/ui/resources.h"
#include "units/md_deck.h"

using namespace hddlg;

namespace {

constexpr plat::COLORREF kText = plat::RGB(50, 67, 149);
constexpr plat::COLORREF kFace = plat::RGB(201, 201, 201);
constexpr plat::COLORREF kDisplayFace = plat::RGB(102, 111, 176);
constexpr plat::COLORREF kFaderFill = plat::RGB(101, 110, 175);
constexpr plat::COLORREF kHandleLine = plat::RGB(231, 101, 26);
constexpr plat::COLORREF kFadeInText = plat::RGB(223, 0, 41);
constexpr plat::COLORREF kFadeInFace = plat::RGB(189, 189, 199);
constexpr plat::COLORREF kFadeOutText = plat::RGB(238, 156, 0);

// The marks of the two switches: Smart Space OFF and ON, Track Mark Level
// Sync OFF and ON.
constexpr plat::POINT kMarks[4] = {{21, 58}, {63, 58}, {21, 102}, {63, 102}};
constexpr plat::RECT kDisplayRect{101, 102, 193, 130};
// Painting, focus frames and the arrow hit areas all derive from the two fade boxes, so moving one
// moves its arrows with it.
constexpr plat::RECT kFadeInRect{21, 232, 88, 245};
constexpr plat::RECT kFadeOutRect{157, 232, 220, 245};
// The choices of the scope dialog.
constexpr plat::POINT kChoiceMarks[2] = {{37, 59}, {37, 87}};
// Each area starts at the corner of its mark, so a click on the mark counts as well as one on the
// text beside it.
constexpr plat::RECT kChoiceRects[2] = {{37, 59, 367, 74}, {37, 87, 367, 117}};

plat::RECT Grown(plat::RECT r, int dx, int dy) { return plat::RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }
// Takes in the 14-pixel mark and the ON or OFF beside it: for (21, 58) the focus area is (19,
// 56)-(59, 74).
plat::RECT MarkItem(plat::POINT p) { return plat::RECT{p.x - 2, p.y - 2, p.x + 38, p.y + 16}; }


// Half a pixel per tenth of a second, rounded down: 120 tenths give 60, and 37 give 18. The result
// is relative to the left end of the fader, not to the dialog.
int FadeInX(int tenths) { return tenths * 75 / 150; }
// Mirrored, because a longer fade-out starts further left: 150 tenths give 120, 90 give 150 and 10
// give 190.
int FadeOutX(int tenths) { return 120 + (150 - tenths) * 75 / 150; }

}  // namespace

// ------------------------------------------------------------- level display

void CDbDisplay::SetValue(int level, int db) {
  m_nLevel = level;
  m_nDb = db;
  char text[16];
  std::snprintf(text, sizeof text, "%2ddB", db);
  if (GetSafeHwnd() != nullptr) SetText(text);
}

// Moves the index only; the text and m_nDb stay as they were until SetValue is called. In the
// hard-disk dialog that happens on kLevelReported, once the deck has the new level. A step past 0
// or m_nMax is dropped, without wrapping.
void CDbDisplay::Step(int by) {
  if (m_bStepping) return;
  const int next = m_nLevel + by;
  if (next < 0 || next > m_nMax) return;
  m_bStepping = true;
  m_nLevel = next;
  // The message carries no level, so the parent has to read GetLevel() when it handles it. That is
  // why m_nLevel is set first.
  plat::PostMessage(plat::GetParent(GetSafeHwnd()), kLevelStepped, 0, 0);
  m_bStepping = false;
}

// ------------------------------------------------------------- shared part

CHdSmallDialog::CHdSmallDialog(CAppFrames* frames, plat::DialogTemplate t, plat::Window* parent)
    : CSmallDialog(frames, std::move(t), parent) {}

void CHdSmallDialog::DrawMark(plat::Dc& dc, int x, int y, bool on) {
  const plat::RECT box{x, y, x + 14, y + 14};
  dc.FillSolidRect(box, plat::RGB(255, 255, 255));
  dc.FrameRect(box, plat::Brush::Solid(kText));
  if (!on) return;
  plat::Pen old = dc.SelectPen(plat::Pen::Solid(2, kText));
  dc.MoveTo(x + 3, y + 7);
  dc.LineTo(x + 6, y + 10);
  dc.LineTo(x + 11, y + 3);
  dc.SelectPen(old);
}

void CHdSmallDialog::DrawPicture(plat::Dc& dc, int id, int x, int y) {
  // The bitmap is declared before the memory DC and so outlives it, as locals are destroyed in
  // reverse order.
  const plat::Bitmap picture = plat::LoadBitmap(id);
  plat::Dc src = plat::Dc::CreateCompatible(&dc);
  src.SelectBitmap(picture);
  dc.BitBlt(x, y, picture.Width(), picture.Height(), &src, 0, 0, plat::SRCCOPY);
}

void CHdSmallDialog::Label(plat::Dc& dc, plat::RECT rc, const std::string& text, unsigned format) {
  dc.SetTextColor(kText);
  dc.SetBkColor(kFace);
  dc.SetBkMode(plat::TRANSPARENT);
  plat::Font old = dc.SelectFont(m_font);
  // A format of 0 stands for the one-line default, so a caller who wants other flags must pass a
  // value that is not zero, as the scope dialog does with DT_WORDBREAK.
  dc.DrawText(text, &rc, format == 0 ? plat::DT_LEFT | plat::DT_VCENTER | plat::DT_SINGLELINE : format);
  dc.SelectFont(old);
}

// Both values must be exactly 0 or 1, as they are compared with i % 2; with 2, neither mark of the
// pair would be ticked. That is why the dialogs reduce deck options to 0 or 1 first.
void CHdSmallDialog::PaintSwitches(plat::Dc& dc, int smartSpace, int levelSync) {
  const int values[2] = {smartSpace, levelSync};
  for (int i = 0; i < 4; ++i) {
    // i / 2 picks the switch and i % 2 the state the mark stands for. With levelSync 1, mark 3 is
    // ticked, since values[1] equals 3 % 2.
    DrawMark(dc, kMarks[i].x, kMarks[i].y, values[i / 2] == i % 2);
    // One pixel further left and two wider than the mark's own label
    // place, so that "OFF" shows whole and still clears the ON mark.
    Label(dc, plat::RECT{kMarks[i].x + 16, kMarks[i].y, kMarks[i].x + 42, kMarks[i].y + 14}, i % 2 ? "ON" : "OFF");
  }
  // A box a little taller and wider than (16, 44)-(90, 55), which cuts the
  // label in this font; nothing else lies there.
  Label(dc, plat::RECT{16, 43, 100, 56}, "Smart Space");
  Label(dc, plat::RECT{16, 85, 160, 100}, "Track Mark Level Sync");
}

// Gives the index into kMarks, or -1 when the point is on none of them. The index can go straight
// to Activate as a focus item.
int CHdSmallDialog::SwitchMarkAt(plat::POINT pt) {
  for (int i = 0; i < 4; ++i)
    if (InMark(pt, kMarks[i].x, kMarks[i].y)) return i;
  return -1;
}

// Relies on Cancel directly following OK in the focus list. OkItem() therefore has to agree with
// the order given to m_focus.Set: OK is item 2 in the scope dialog, 5 in the hard-disk options and
// 7 in the fader dialog.
void CHdSmallDialog::ActivateFocused() {
  const int item = m_focus.Current();
  if (item == OkItem()) OnOK();
  else if (item == OkItem() + 1) OnCancel();
  else Activate(item);
}

// Returning true consumes the key, so the base class never sees the navigation keys handled here.
// Move gets true for going back: Shift+Tab, Up or Left.
bool CHdSmallDialog::PreTranslateMessage(plat::MSG* msg) {
  if (msg->message == plat::WM_KEYDOWN) {
    const int vk = static_cast<int>(msg->wParam);
    const int item = m_focus.Current();
    switch (vk) {
      case plat::VK_TAB: m_focus.Move(plat::IsKeyDown(plat::VK_SHIFT)); return true;
      case plat::VK_UP:
      case plat::VK_DOWN:
        // Where Left and Right do the moving, Up and Down are swallowed without effect.
        if (MovesWithLeftRight()) return true;
        m_focus.Move(vk == plat::VK_UP);
        return true;
      case plat::VK_LEFT:
      case plat::VK_RIGHT:
        // The focused item has first claim on Left and Right, which is how a fade time is stepped
        // from the keyboard. Only when SideKey declines can the focus move.
        if (SideKey(item, vk == plat::VK_RIGHT)) return true;
        if (MovesWithLeftRight()) m_focus.Move(vk == plat::VK_LEFT);
        return true;
      case plat::VK_SPACE: ActivateFocused(); return true;
      // Enter accepts the dialog from any item but Cancel, even from a mark; Space is the key that
      // acts on the focused item.
      case plat::VK_RETURN:
        if (item == OkItem() + 1) OnCancel();
        else OnOK();
        return true;
      default: break;
    }
  }
  return CSmallDialog::PreTranslateMessage(msg);
}

// ------------------------------------------------------------- scope dialog

CHdCddbDlg::CHdCddbDlg(CAppFrames* frames, int album, int track, plat::HWND manager, plat::Window* parent)
    : CHdSmallDialog(frames, OkCancelTemplate(207, 76, 120, 165, 58), parent),
      m_nAlbum(album),
      m_nTrack(track),
      m_hManager(manager) {}

bool CHdCddbDlg::OnInitDialog() {
  OpenWith(16, 400, 168);
  m_focus.Set(this,
              {Grown(kChoiceRects[0], 2, 5), Grown(kChoiceRects[1], 2, 5), FocusRectOf(*this, plat::IDOK),
               FocusRectOf(*this, plat::IDCANCEL)},
              0);
  // The dialog window itself takes the keyboard focus, as m_focus tracks the current item.
  // Returning false then tells the system not to give the focus to a control of its own choice.
  plat::SetFocus(GetSafeHwnd());
  return false;
}

// The choice is posted to the manager at once, with the album in wParam and the track in lParam,
// and does not wait for OK. Picking the current choice again posts nothing.
void CHdCddbDlg::Choose(int choice) {
  if (choice == m_nChoice) return;
  m_nChoice = choice;
  plat::PostMessage(m_hManager, choice == 0 ? hddeck::kMarkTrack : hddeck::kMarkSameCd,
                    static_cast<plat::WPARAM>(m_nAlbum), m_nTrack);
  plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}

void CHdCddbDlg::ClickAt(plat::POINT pt) {
  for (int i = 0; i < 2; ++i)
    if (plat::PtInRect(kChoiceRects[i], pt)) Choose(i);
}

void CHdCddbDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  for (const plat::RECT& r : kChoiceRects)
    if (plat::PtInRect(r, pt)) return ClickAt(pt);
  CHdSmallDialog::OnLButtonDown(flags, pt);
}

void CHdCddbDlg::Activate(int item) {
  if (item == 0 || item == 1) Choose(item);
}

void CHdCddbDlg::PaintBackground(plat::Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  DrawPicture(dc, kTitleBitmap, 18, 14);
  for (int i = 0; i < 2; ++i) {
    DrawMark(dc, kChoiceMarks[i].x, kChoiceMarks[i].y, m_nChoice == i);
    const plat::RECT r = kChoiceRects[i];
    // The text starts 22 pixels in, clear of the 14-pixel mark, and may wrap up to 16 pixels below
    // the clickable area.
    Label(dc, plat::RECT{r.left + 22, r.top, r.right, r.bottom + 16}, plat::LoadString(i == 0 ? 63404 : 63405),
          plat::DT_LEFT | plat::DT_TOP | plat::DT_WORDBREAK);
  }
  m_focus.Navigator().DrawFocus(dc);
}

// ------------------------------------------------------------- hard-disk options

CRecOptionDlg::CRecOptionDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent, CHdDeck* deck)
    : CHdSmallDialog(frames, OkCancelTemplate(140, 102, 60, 100, 84), parent),
      m_pDeck(deck != nullptr ? deck
                              : (DocumentOf(objects) != nullptr ? dynamic_cast<CHdDeck*>(DocumentOf(objects)->GetHdUnit()) : nullptr)) {}

bool CRecOptionDlg::OnInitDialog() {
  if (m_pDeck == nullptr) {
    EndDialog(0);
    return false;
  }
  OpenWith(14, 250, 184);
  // Registers this window with the deck for level reports; WM_DESTROY takes the handle back.
  m_pDeck->SetLevelWindow(GetSafeHwnd());
  int options[5];
  m_pDeck->GetRecordingOptions(options);
  // The deck's array and its setter count differently: Smart Space is read from options[3] but
  // written as unit option 0, and level sync is read from options[2] but written as option 1.
  m_nSmartSpace = options[3] != 0 ? 1 : 0;
  m_nLevelSync = options[2] != 0 ? 1 : 0;
  // Kept for OnCancel, because stepping changes the deck's level while the dialog is still open.
  m_nLevelAtOpen = m_pDeck->GetLevelIndex();
  m_display.Create(kDisplayRect, GetSafeHwnd(), plat::RGB(255, 255, 255), kDisplayFace);
  m_display.SetReadOnly();
  m_display.SetValue(m_nLevelAtOpen, m_pDeck->GetLevelDb());
  m_focus.Set(this,
              {MarkItem(kMarks[0]), MarkItem(kMarks[1]), MarkItem(kMarks[2]), MarkItem(kMarks[3]),
               Grown(kDisplayRect, 2, 2), FocusRectOf(*this, plat::IDOK), FocusRectOf(*this, plat::IDCANCEL)},
              0);
  plat::SetFocus(GetSafeHwnd());
  return false;
}

// A point off the marks arrives in Activate as -1 and is ignored there.
void CRecOptionDlg::ClickAt(plat::POINT pt) { Activate(SwitchMarkAt(pt)); }

void CRecOptionDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  if (SwitchMarkAt(pt) >= 0) return ClickAt(pt);
  CHdSmallDialog::OnLButtonDown(flags, pt);
}

// Even items mean OFF and odd ones ON, so item 3 sets m_nLevelSync to 1. Only the member changes;
// the deck hears of it in OnOK.
void CRecOptionDlg::Activate(int item) {
  if (item < 0 || item >= 4) return;
  (item < 2 ? m_nSmartSpace : m_nLevelSync) = item % 2;
  plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}

void CRecOptionDlg::OnOK() {
  int options[5];
  // Read afresh, so the comparison is with the deck's present state and not with that at opening;
  // settings that already match are not sent.
  m_pDeck->GetRecordingOptions(options);
  if ((options[3] != 0 ? 1 : 0) != m_nSmartSpace) m_pDeck->SetUnitOption(0, m_nSmartSpace);
  if ((options[2] != 0 ? 1 : 0) != m_nLevelSync) m_pDeck->SetUnitOption(1, m_nLevelSync);
  if (m_display.GetLevel() != m_pDeck->GetLevelIndex()) m_pDeck->SetLevelOption(m_display.GetLevel());
  EndDialog(plat::IDOK);
}

// Only the level needs undoing, as the switches have not been sent to the deck before OnOK.
void CRecOptionDlg::OnCancel() {
  if (m_pDeck != nullptr && m_display.GetLevel() != m_nLevelAtOpen) m_pDeck->SetLevelOption(m_nLevelAtOpen);
  EndDialog(plat::IDCANCEL);
}

plat::LRESULT CRecOptionDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    // Steps are posted, so several may be queued by now; each handler run reads the display's
    // latest index and sends nothing if the deck already has it.
    case kLevelStepped:
      if (m_pDeck != nullptr && m_display.GetLevel() != m_pDeck->GetLevelIndex())
        m_pDeck->SetLevelOption(m_display.GetLevel());
      return 0;
    case kLevelReported:
      // Brings the display's text into line with the deck, which also replaces the index a step
      // had set.
      if (m_pDeck != nullptr) m_display.SetValue(m_pDeck->GetLevelIndex(), m_pDeck->GetLevelDb());
      return 0;
    case plat::WM_DESTROY:
      if (m_pDeck != nullptr) m_pDeck->SetLevelWindow(nullptr);
      break;
    default: break;
  }
  return CHdSmallDialog::WindowProc(msg, wParam, lParam);
}

void CRecOptionDlg::PaintBackground(plat::Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  DrawPicture(dc, kTitleBitmap, 18, 14);
  DrawPicture(dc, kRuleBitmap, 8, 77);
  PaintSwitches(dc, m_nSmartSpace, m_nLevelSync);
  m_focus.Navigator().DrawFocus(dc);
}

// ------------------------------------------------------------- MD fader

CRecFaderDlg::CRecFaderDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent, CMdDeck* deck)
    : CHdSmallDialog(frames, OkCancelTemplate(140, 160, 60, 100, 142), parent),
      m_pDeck(deck != nullptr ? deck : (DocumentOf(objects) != nullptr ? DocumentOf(objects)->GetMdA() : nullptr)) {}

// Arrows 0 and 1 lower and raise the fade-in, 2 and 3 the fade-out. Arrow 1, for example, covers
// (78, 232)-(88, 245).
plat::RECT CRecFaderDlg::ArrowRect(int arrow) {
  const plat::RECT t = arrow < 2 ? kFadeInRect : kFadeOutRect;
  const int x = arrow % 2 == 0 ? t.left + 3 : t.right - 10;
  return plat::RECT{x, t.top, x + 10, t.top + 13};
}

plat::RECT CRecFaderDlg::HandleRect(int handle) const {
  // The handle is 14 wide, so its centre lies at the stored position plus 24, the same offset that
  // PaintBackground and DragTo use.
  const int x = (handle == 0 ? m_nFadeInX : m_nFadeOutX) + 17;
  return plat::RECT{x, kHandleY, x + 14, kHandleY + 16};
}

// Splits tenths into whole seconds and one decimal: 105 becomes "10.5s".
std::string CRecFaderDlg::TimeText(int tenths) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%ds", tenths / 10, tenths % 10);
  return text;
}

bool CRecFaderDlg::OnInitDialog() {
  if (m_pDeck == nullptr) {
    EndDialog(0);
    return false;
  }
  OpenWith(14, 250, 290);
  const int bits = m_pDeck->GetOptionBits();
  m_nSmartSpace = bits & 1;
  m_nLevelSync = (bits >> 1) & 1;
  // A deck time outside the limits is brought inside them here. OnOK then finds a difference and
  // writes the limited time back, even if nothing was touched.
  SetFadeIn(std::clamp(m_pDeck->GetFaderTime(1), kFadeMin, kFadeMax));
  SetFadeOut(std::clamp(m_pDeck->GetFaderTime(2), kFadeMin, kFadeMax));
  m_level.Create(kDisplayRect, GetSafeHwnd(), plat::RGB(255, 255, 255), kDisplayFace);
  m_level.SetReadOnly();
  m_level.SetValue(m_pDeck->GetSyncLevel());
  m_focus.Set(this,
              {MarkItem(kMarks[0]), MarkItem(kMarks[1]), MarkItem(kMarks[2]), MarkItem(kMarks[3]),
               Grown(kDisplayRect, 2, 2), Grown(kFadeInRect, 2, 2), Grown(kFadeOutRect, 2, 2),
               FocusRectOf(*this, plat::IDOK), FocusRectOf(*this, plat::IDCANCEL)},
              0);
  plat::SetFocus(GetSafeHwnd());
  return false;
}

// Time and handle position are set together, since painting and hit testing use the position while
// OnOK writes the time.
void CRecFaderDlg::SetFadeIn(int tenths) {
  m_nFadeIn = std::clamp(tenths, kFadeMin, kFadeMax);
  m_nFadeInX = FadeInX(m_nFadeIn);
}

void CRecFaderDlg::SetFadeOut(int tenths) {
  m_nFadeOut = std::clamp(tenths, kFadeMin, kFadeMax);
  m_nFadeOutX = FadeOutX(m_nFadeOut);
}

// One step is a tenth of a second, and the setters hold it within the limits. As a pixel is worth
// two tenths, the handle may stay put while the time changes.
void CRecFaderDlg::StepArrow(int arrow) {
  const int by = arrow % 2 == 0 ? -1 : +1;
  if (arrow < 2) SetFadeIn(m_nFadeIn + by);
  else SetFadeOut(m_nFadeOut + by);
  plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}

// Needs m_nDrag to be 0 or 1. Taking off 17 and 7 puts the handle's centre under the pointer: x 84
// gives position 60 and a fade-in of 120 tenths, x 174 gives 150 and a fade-out of 90. Both clamps
// keep the times between 10 and 150, and dragging yields even tenths only.
void CRecFaderDlg::DragTo(int x) {
  if (m_nDrag == 0) {
    m_nFadeInX = std::clamp(x - 17 - 7, 5, 75);
    m_nFadeIn = m_nFadeInX * 2;
  } else {
    m_nFadeOutX = std::clamp(x - 17 - 7, 120, 190);
    m_nFadeOut = 150 - (m_nFadeOutX - 120) * 2;
  }
  plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
}

void CRecFaderDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  if (const int mark = SwitchMarkAt(pt); mark >= 0) return Activate(mark);
  for (int a = 0; a < 4; ++a) {
    if (!plat::PtInRect(ArrowRect(a), pt)) continue;
    // Shown pressed until the button comes up; the step comes then.
    m_nPressed = a;
    // With the capture, the button's release reaches this window even when the pointer has left
    // it, so a press or drag can end properly.
    plat::SetCapture(GetSafeHwnd());
    plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
    return;
  }
  for (int h = 0; h < 2; ++h) {
    if (!plat::PtInRect(HandleRect(h), pt)) continue;
    m_nDrag = h;
    plat::SetCapture(GetSafeHwnd());
    return;
  }
  CHdSmallDialog::OnLButtonDown(flags, pt);
}

plat::LRESULT CRecFaderDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  // During a capture the pointer may be left of or above the window. The casts to short keep such
  // coordinates negative: a low word of 0xFFF6 becomes -10, not 65526.
  const plat::POINT pt{static_cast<short>(plat::LOWORD(static_cast<plat::DWORD>(lParam))),
                       static_cast<short>(plat::HIWORD(static_cast<plat::DWORD>(lParam)))};
  switch (msg) {
    case plat::WM_MOUSEMOVE:
      if (m_nDrag >= 0) DragTo(pt.x);
      break;
    case plat::WM_LBUTTONUP:
      if (m_nPressed >= 0) {
        const int arrow = m_nPressed;
        // Cleared so that the repaint StepArrow asks for shows the arrow unlit again.
        m_nPressed = -1;
        plat::ReleaseCapture();
        StepArrow(arrow);
        return 0;
      }
      if (m_nDrag >= 0) {
        // Takes the release point as the final position, which may differ from the last mouse
        // move.
        DragTo(pt.x);
        m_nDrag = -1;
        plat::ReleaseCapture();
        return 0;
      }
      break;
    default: break;
  }
  return CHdSmallDialog::WindowProc(msg, wParam, lParam);
}

void CRecFaderDlg::Activate(int item) {
  if (item >= 0 && item < 4) {
    (item < 2 ? m_nSmartSpace : m_nLevelSync) = item % 2;
    plat::InvalidateRect(GetSafeHwnd(), nullptr, true);
  }
}

// Items 5 and 6 are the two time boxes. Right on item 6 gives (6 - 5) * 2 + 1 = 3, the arrow that
// lengthens the fade-out. Other items return false, leaving the key to the focus.
bool CRecFaderDlg::SideKey(int item, bool right) {
  if (item != 5 && item != 6) return false;
  StepArrow((item - 5) * 2 + (right ? 1 : 0));
  return true;
}

// Each setting is compared with the deck's present value, and only those that differ are sent.
void CRecFaderDlg::OnOK() {
  const int bits = m_pDeck->GetOptionBits();
  if ((bits & 1) != m_nSmartSpace) m_pDeck->SetOptionBit(0, m_nSmartSpace);
  if (((bits >> 1) & 1) != m_nLevelSync) m_pDeck->SetOptionBit(1, m_nLevelSync);
  if (m_level.GetValue() != m_pDeck->GetSyncLevel()) m_pDeck->SetSyncLevel(m_level.GetValue());
  if (m_nFadeIn != m_pDeck->GetFaderTime(1)) m_pDeck->SetFaderTime(1, m_nFadeIn);
  if (m_nFadeOut != m_pDeck->GetFaderTime(2)) m_pDeck->SetFaderTime(2, m_nFadeOut);
  EndDialog(plat::IDOK);
}

void CRecFaderDlg::PaintBackground(plat::Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  DrawPicture(dc, kTitleBitmap, 18, 14);
  DrawPicture(dc, kFaderBitmap, 12, 154);
  DrawPicture(dc, kRuleBitmap, 8, 77);
  DrawPicture(dc, kRuleBitmap, 8, 136);
  PaintSwitches(dc, m_nSmartSpace, m_nLevelSync);
  Label(dc, plat::RECT{16, 143, 50, 155}, "Fader");
  // The fader's shape: rising, level, falling.
  const int in = m_nFadeInX + 24, out = m_nFadeOutX + 24;
  const plat::Brush fill = plat::Brush::Solid(kFaderFill);
  dc.FillSolidRect(plat::RECT{in, 161, out, kHandleY}, kFaderFill);
  plat::Brush oldBrush = dc.SelectBrush(fill);
  plat::Pen oldPen = dc.SelectPen(plat::Pen::Solid(1, kFaderFill));
  // The ramps run from 24, position 0 of the fader, up to the fade-in handle, and from the
  // fade-out handle down to 219, where a fade-out of no length would lie (120 + 75 + 24).
  const plat::POINT rise[3] = {{24, kHandleY}, {in, 161}, {in, kHandleY}};
  const plat::POINT fall[3] = {{out, 161}, {out, kHandleY}, {219, kHandleY}};
  dc.Polygon(rise, 3);
  dc.Polygon(fall, 3);
  dc.SelectPen(plat::Pen::Solid(1, kHandleLine));
  for (int x : {in, out}) {
    dc.MoveTo(x, 161);
    dc.LineTo(x, kHandleY);
  }
  // The original pen and brush go back before the handles are drawn, so the caller's DC is left as
  // it was.
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  for (int h = 0; h < 2; ++h) {
    const plat::RECT r = HandleRect(h);
    dc.FillSolidRect(r, kHandleLine);
    dc.FrameRect(r, plat::Brush::Solid(plat::RGB(255, 255, 255)));
  }
  // The two times, each between its arrows.
  dc.FillSolidRect(kFadeInRect, kFadeInFace);
  dc.FillSolidRect(kFadeOutRect, kFaderFill);
  plat::RECT inRect = kFadeInRect, outRect = kFadeOutRect;
  plat::Font oldFont = dc.SelectFont(m_font);
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(kFadeInText);
  dc.DrawText(TimeText(m_nFadeIn), &inRect, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
  dc.SetTextColor(kFadeOutText);
  dc.DrawText(TimeText(m_nFadeOut), &outRect, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
  dc.SelectFont(oldFont);
  for (int a = 0; a < 4; ++a) {
    const plat::RECT r = ArrowRect(a);
    // The lit arrows while pressed.
    const int id = (a % 2 == 0 ? 678 : 679) - (m_nPressed == a ? 2 : 0);
    // Arrows that shorten use bitmap 678 and those that lengthen 679; the pressed ones are 676 and
    // 677.
    const plat::Bitmap arrow = plat::LoadBitmap(id);
    plat::Dc src = plat::Dc::CreateCompatible(&dc);
    src.SelectBitmap(arrow);
    // The source is 10 by 26 and is squeezed to half its height to fit the 13-pixel box.
    dc.StretchBlt(r.left, r.top, 10, 13, &src, 0, 0, 10, 26, plat::SRCCOPY);
  }
  // Drawn last so that the pictures and fills above cannot cover the focus frame.
  m_focus.Navigator().DrawFocus(dc);
}

/*
 * Runs the common life of a step panel: window set-up, painting, focus, and the routing of mouse
 * and keys to actions. Open creates the window; OnInitDialog sizes it, lets the derived panel add
 * its buttons, then sets up the navigator. A mouse press goes to the content first, then to a
 * button tracked until release, while Enter and Space reach the same actions through PressAt
 * without tracking. Both routes check MayAct and IsHeld beforehand. An action may replace the
 * panel, so no member is touched once it has run.
 */
#include "recording/easy_panel.h"

#include "app/small_dialog.h"
#include "app/api/app_host.h"
#include "platform/ui/app.h"
#include "platform/ui/message.h"
#include "platform/ui/resources.h"
#include "recording/easy_wizard.h"
#include "skin/skin_context.h"

namespace {

// The 200 by 120 is provisional: OnInitDialog resizes the window to m_size and keeps its top-left
// corner.
plat::DialogTemplate PanelTemplate() {
  return ArialTemplate(200, 120, plat::WS_POPUP | plat::WS_VISIBLE | plat::DS_CENTER);
}

}  // namespace

// The cell's left and top alone decide which kind it is. The easy choice is 9 px high, so its free
// face is read from y 49 and its chosen one from y 58. The 12 x 12 radio cell gets a 6 x 6 lit
// centre instead, which leaves the pen and brush selected in dc.
void DrawEasyChoice(plat::Dc& dc, plat::RECT cell, plat::POINT at, bool chosen) {
  const int w = cell.Width();
  const int h = cell.Height();
  plat::Dc atlas;
  atlas.SelectBitmap(CSkinButton::GetSharedAtlas());
  if (cell.left == kEasyChoiceCell.left && cell.top == kEasyChoiceCell.top) {
    // The easy choice has its chosen face in the row below.
    dc.BitBlt(at.x, at.y, w, h, &atlas, cell.left, cell.top + (chosen ? h : 0), plat::SRCCOPY);
    return;
  }
  // Other cells show one face: the chosen one gets a lit centre.
  dc.BitBlt(at.x, at.y, w, h, &atlas, cell.left, cell.top, plat::SRCCOPY);
  if (!chosen) return;
  constexpr plat::COLORREF kLit = plat::RGB(0x5F, 0xD8, 0xF2);
  dc.SelectPen(plat::Pen::Solid(1, kLit));
  dc.SelectBrush(plat::Brush::Solid(kLit));
  dc.Ellipse(at.x + 3, at.y + 3, at.x + w - 3, at.y + h - 3);
}

bool TrackHeldButton(plat::Window* owner, CSkinButton& button, CAppWaiting* waiting) {
  auto draw = [owner, &button](int pressed) {
    plat::ClientDc dc(owner);
    button.SetPressed(dc, pressed);
  };
  auto pointerOver = [owner, &button] {
    plat::POINT p;
    plat::GetCursorPos(&p);
    plat::ScreenToClient(owner, &p);
    return button.HitTestAny(p);
  };
  draw(1);
  while (waiting != nullptr ? waiting->PumpOneMessage() : plat::PumpOneMessage()) {
    // Any pumped message may destroy the owner's window, so this is checked before each redraw.
    // The owner and button objects themselves must outlive the loop.
    if (!owner->GetSafeHwnd()) return false;
    draw(pointerOver() ? 1 : 0);
  }
  if (!owner->GetSafeHwnd()) return false;
  draw(0);
  return pointerOver();
}

CEasyStepPanel::CEasyStepPanel(CEasyWizard* wizard, int templateId, int pictureId, plat::SIZE size)
    : plat::Dialog(PanelTemplate(), nullptr),
      m_pHost(wizard != nullptr ? wizard->Host() : nullptr),
      m_pWizard(wizard),
      m_nTemplate(templateId),
      m_nPicture(pictureId),
      m_size(size),
      m_navigator(this) {
  SetDragByBody(true);
  m_framePainter.Init(this, CSkinPartPainter::kFrameTable, 8, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames),
                      nullptr);
  m_font = plat::Font::Create(13, 400, "Arial");
  if (m_nPicture != 0) m_picture = plat::LoadBitmap(m_nPicture);
}

CEasyStepPanel::~CEasyStepPanel() {
  // Done here, while this class's members still exist for the messages that destruction sends; the
  // derived part is already gone, so its overrides no longer run.
  if (GetSafeHwnd()) DestroyWindow();
}

bool CEasyStepPanel::Open(plat::HWND owner) {
  // The template makes the window visible at once, so the atlas is loaded before the first paint
  // can need it.
  CSkinButton::LoadSharedBitmaps();
  return Create(owner);
}

bool CEasyStepPanel::MayAct() const { return m_pWizard == nullptr || m_pWizard->MayAct(); }

bool CEasyStepPanel::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::RECT rc;
  plat::GetWindowRect(this, &rc);
  // The WM_SIZE that follows a change of size gives the window its rounded region.
  plat::MoveWindow(this, rc.left, rc.top, m_size.cx, m_size.cy);
  // Comes before the navigator's set-up, so that the buttons exist when the derived panel
  // registers its focus items.
  InitPanel();
  m_navigator.SetOwner(this);
  m_navigator.Init(16);
  return false;
}

// Keeps the focus by index, not by item. If the list shrinks from 6 items to 3, index 2 is
// restored, but index 4 is dropped and the focus stays where Init put it.
void CEasyStepPanel::RebuildFocus() {
  const int current = m_navigator.GetCurrent();
  m_navigator.Init(16);
  if (current < m_navigator.GetCount()) m_navigator.SetCurrent(current);
  plat::InvalidateRect(this, nullptr, false);
}

// The returned pointer stays valid as m_buttons grows, because the vector moves the unique_ptr and
// not the button. The place takes its size from the atlas cell: kBack is 38 x 21 at (101, 174), so
// it covers up to (139, 195).
CSkinButton* CEasyStepPanel::AddButton(const ButtonSpec& spec, std::function<void()> action) {
  PanelButton b;
  b.face = std::make_unique<CSkinButton>();
  const plat::RECT dest{spec.at.x, spec.at.y, spec.at.x + spec.src.Width(), spec.at.y + spec.src.Height()};
  b.face->Place(dest, spec.src, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
  b.action = std::move(action);
  m_buttons.push_back(std::move(b));
  return m_buttons.back().face.get();
}

// Leaves the closing to the wizard; without one, cancelling does nothing.
void CEasyStepPanel::OnCancel() {
  if (m_pWizard != nullptr) m_pWizard->Go(CEasyWizard::kCancel);
}

// Sets only the font. Unlike in PaintContent, the callback must choose its own text colour and
// background mode.
void CEasyStepPanel::DrawNow(const std::function<void(plat::Dc&)>& draw) {
  if (!GetSafeHwnd()) return;
  plat::ClientDc dc(this);
  dc.SelectFont(m_font);
  draw(dc);
}

// Paints from back to front: face, frame, picture, content, buttons, focus marks. Later layers
// cover earlier ones, so content under a button is hidden.
void CEasyStepPanel::Paint() {
  plat::PaintDc dc(this);
  plat::RECT rc;
  plat::GetClientRect(this, &rc);
  dc.FillSolidRect(rc, kFace);
  m_framePainter.Draw(dc, rc, -1, false);
  if (!m_picture.IsNull()) {
    plat::Dc pic;
    pic.SelectBitmap(m_picture);
    dc.BitBlt(kPictureAt.x, kPictureAt.y, m_picture.Width(), m_picture.Height(), &pic, 0, 0, plat::SRCCOPY);
  }
  dc.SelectFont(m_font);
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(kText);
  PaintContent(dc);
  for (auto& b : m_buttons) b.face->Draw(dc);
  m_navigator.PaintIndicator(dc);
  m_navigator.DrawFocus(dc);
}

void CEasyStepPanel::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  // Returning without the base call also keeps the panel from being dragged meanwhile.
  if (!MayAct() || IsHeld()) return;
  if (OnContentPress(pt)) return;
  for (auto& b : m_buttons) {
    if (!b.face->HitTest(pt)) continue;
    // The action may replace this panel: keep it apart from the table.
    auto action = b.action;
    if (TrackHeldButton(this, *b.face, m_pHost) && action) action();
    return;
  }
  plat::Dialog::OnLButtonDown(flags, pt);  // drags the panel by its body
}

// Makes no MayAct or IsHeld check of its own; the key handler does that first. A button without an
// action still counts as hit.
bool CEasyStepPanel::PressAt(plat::POINT pt) {
  if (OnContentPress(pt)) return true;
  for (auto& b : m_buttons) {
    // By place: a key may act before the first paint has shown the button.
    const plat::RECT rc = b.face->GetRect();
    if (pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom) continue;
    auto action = b.action;
    if (action) action();
    return true;
  }
  return false;
}

void CEasyStepPanel::OnArrowKey(int vk) {
  const int current = m_navigator.GetCurrent();
  if (current < 0 || current >= m_navigator.GetCount()) return;
  // Items of other kinds ignore the arrows; Tab moves between groups.
  if (m_navigator.GetItem(current).nKind != FocusItem::kArea) return;
  if (vk == plat::VK_RIGHT || vk == plat::VK_DOWN) m_navigator.MoveNextInGroup();
  else m_navigator.MovePrevInGroup();
}

bool CEasyStepPanel::PreTranslateMessage(plat::MSG* msg) {
  const bool ours = msg->hwnd == this || plat::IsChild(this, msg->hwnd);
  if (!ours) return plat::Dialog::PreTranslateMessage(msg);
  // Drops, once, the character belonging to an Enter or Space already handled as a press.
  if (msg->message == plat::WM_CHAR && m_nSwallowChar != 0 && static_cast<int>(msg->wParam) == m_nSwallowChar) {
    m_nSwallowChar = 0;
    return true;
  }
  if (msg->message != plat::WM_KEYDOWN) return plat::Dialog::PreTranslateMessage(msg);
  const int vk = static_cast<int>(msg->wParam);
  // A new key press forgets a character that never came.
  m_nSwallowChar = 0;
  if (!MayAct() || IsHeld()) return true;
  const bool ctrl = plat::IsKeyDown(plat::VK_CONTROL);
  switch (vk) {
    case plat::VK_TAB:
      if (ctrl) {
        CAppHost* app = m_pHost;
        if (app != nullptr && app->GetMainWnd() != nullptr) plat::SetActiveWindow(app->GetMainWnd());
      } else if (plat::IsKeyDown(plat::VK_SHIFT)) {
        m_navigator.PrevGroup();
      } else {
        m_navigator.NextGroup();
      }
      plat::InvalidateRect(this, nullptr, false);
      return true;
    case plat::VK_RETURN:
    case plat::VK_SPACE: {
      // Set before PressAt, since the action may replace this panel.
      m_nSwallowChar = vk == plat::VK_RETURN ? '\r' : ' ';
      const int current = m_navigator.GetCurrent();
      if (current < 0 || current >= m_navigator.GetCount()) return true;
      const plat::RECT rc = m_navigator.GetItem(current).rc;
      // With the default inset of 8, an item at (20, 40) is pressed at (28, 48). Small items need
      // an override that keeps the point inside them.
      PressAt(plat::POINT{rc.left + KeyPressInset(), rc.top + KeyPressInset()});
      return true;
    }
    case plat::VK_LEFT:
    case plat::VK_RIGHT:
    case plat::VK_UP:
    case plat::VK_DOWN:
      OnArrowKey(vk);
      plat::InvalidateRect(this, nullptr, false);
      return true;
    default:
      return plat::Dialog::PreTranslateMessage(msg);
  }
}

plat::LRESULT CEasyStepPanel::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_ERASEBKGND:
      return 1;  // the paint covers the whole client area
    case plat::WM_PAINT:
      Paint();
      return 0;
    case plat::WM_SIZE: {
      // The low word is the new width and the high word the height: 0x00D20129 means 297 x 210.
      const auto size = static_cast<std::uintptr_t>(lParam);
      const plat::Region shape =
          plat::Region::RoundRect(0, 0, plat::LOWORD(size), plat::HIWORD(size), kCornerEllipse, kCornerEllipse);
      plat::SetWindowRgn(this, &shape, true);
      break;
    }
    case plat::WM_SETCURSOR:
      plat::SetCursor(plat::LoadCursor(MayAct() ? plat::IDC_ARROW : plat::IDC_WAIT));
      // Skips the base handler, which could set another cursor.
      return 1;
    case plat::WM_ACTIVATE:
      m_navigator.OnActivate(plat::LOWORD(wParam));
      break;
    case plat::WM_MOUSEMOVE:
    case plat::WM_LBUTTONUP: {
      const auto xy = static_cast<std::uintptr_t>(lParam);
      // The signed casts keep positions left of or above the client area negative: 0xFFFB becomes
      // -5, not 65531.
      OnContentMouse(msg, plat::POINT{static_cast<std::int16_t>(plat::LOWORD(xy)),
                                      static_cast<std::int16_t>(plat::HIWORD(xy))});
      break;
    }
    default:
      break;
  }
  return plat::Dialog::WindowProc(msg, wParam, lParam);
}

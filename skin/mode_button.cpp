/*
 * Draws and runs a small mode selector made of a name field, a button face with a tooltip, and a
 * popup menu. A type number picks one row of a table, and Build hands its ids, colours and names
 * to the face, menu and text parts. One position serves as both the checked menu entry and the
 * index of the shown name, so SetMode and Draw keep the two together. Questions about decks and
 * recording go through a state object, which decides what is locked, greyed or renamed. Place has
 * to supply the rectangles before the parts can be drawn.
 */
#include "skin/mode_button.h"

#include <algorithm>
#include <array>

#include "platform/ui/resources.h"
#include "skin/skin_context.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/md_services.h"

using namespace plat;

namespace {

// One row for each mode type: the tooltip's string, the tool id, the menu resource with the
// sub-menu inside it, and the string ids of the names.
struct ModeType {
  int tipId;
  UINT toolId;
  int menuId;
  int subMenu;
  std::vector<int> names;
};

// The row number is the mode type, so rows can't be reordered. The names must follow the order of
// the sub-menu's entries, because a menu position is used directly as an index into them. The
// table is built once, on the first call.
const std::array<ModeType, CModeButton::kTypeCount>& Types() {
  static const std::array<ModeType, CModeButton::kTypeCount> types = {{
      {2242, 308, 581, 2, {63300, 63301, 63302, 63305}},
      {61276, 306, 532, 1, {63310, 63311, 63312, 63313, 63314}},
      {61274, 302, 429, 4, {63417, 63321}},
      {61274, 302, 429, 0, {63330, 63331, 63332}},
      {61274, 302, 429, 1, {63340, 63341, 63342}},
      {61275, 305, 581, 1, {63350, 63351, 63352, 63353}},
      {61273, 301, 581, 0, {63364, 63365}},
      {63368, 301, 581, 3, {63366, 63367}},
      {61274, 302, 429, 3, {63348, 63344, 63346}},
      {63386, 312, 581, 4, {63387, 63388}},
      {61276, 306, 532, 2, {63311, 63318, 63315, 63308, 63309}},
      {61276, 306, 532, 3, {63311, 63316, 63313, 63317, 63314}},
      {61276, 306, 532, 4, {63311, 63316, 63313, 63317, 63314, 63319}},
      {2242, 308, 581, 5, {63300, 63325, 63326, 63327}},
  }};
  return types;
}

// Gives null for a type outside the table; CModeButton::Build then uses zero ids and an empty name
// list.
const ModeType* TypeOf(int type) {
  if (type < 0 || type >= CModeButton::kTypeCount) return nullptr;
  return &Types()[static_cast<size_t>(type)];
}

// These three groups don't overlap, and together with type 5, which is handled on its own, they
// cover types 0 to 13.
bool IsPlayType(int t) { return t == 0 || t == 6 || t == 7 || t == 9 || t == 13; }
bool IsTimeType(int t) { return t == 1 || t == 10 || t == 11 || t == 12; }
bool IsTextType(int t) { return t == 2 || t == 3 || t == 4 || t == 8; }

// The faces of the kinds on sheet 988: normal, hot, pressed, disabled.
constexpr int kFaceW = 11, kFaceH = 10;
const SkinPart kFaces[5][4] = {
    {{988, 0, 0, CSkinPartPainter::kCopy, 138, 70, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 162, 70, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 150, 70, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 174, 70, kFaceW, kFaceH}},
    {{988, 0, 1, CSkinPartPainter::kCopy, 138, 59, kFaceW, kFaceH},
     {988, 0, 1, CSkinPartPainter::kCopy, 162, 59, kFaceW, kFaceH},
     {988, 0, 1, CSkinPartPainter::kCopy, 150, 59, kFaceW, kFaceH},
     {988, 0, 1, CSkinPartPainter::kCopy, 174, 59, kFaceW, kFaceH}},
    {{988, 0, 0, CSkinPartPainter::kCopy, 138, 48, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 162, 48, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 150, 48, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 174, 48, kFaceW, kFaceH}},
    {{988, 0, 0, CSkinPartPainter::kCopy, 989, 64, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 1001, 64, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 1013, 64, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 1025, 64, kFaceW, kFaceH}},
    {{988, 0, 0, CSkinPartPainter::kCopy, 1450, 53, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 1462, 53, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 1474, 53, kFaceW, kFaceH},
     {988, 0, 0, CSkinPartPainter::kCopy, 1025, 64, kFaceW, kFaceH}},
};

// The result is a row of kFaces. Type 1 gives face 1, or 3 when fixed; type 8 gives face 1, or 4
// when fixed.
int FaceKind(int type, bool fixed) {
  if (type == 5) return 2;
  if (IsTimeType(type)) return fixed ? 3 : 1;
  if (IsTextType(type)) return fixed ? 4 : 1;
  return 0;
}

struct TextLook {
  COLORREF back, text;
  UINT align;
  int height;
};

// The order of the tests matters. Type 0 keeps its play look even when fixed, while a fixed type 6
// falls past every test to the last line, as do fixed types 2, 3 and 8 and any unknown type.
TextLook LookOf(int type, bool fixed) {
  const COLORREF white = ColorRef(0xFFFFFF);
  if (IsPlayType(type) && (!fixed || type == 0)) return {ColorRef(0x916C7A), white, DT_RIGHT, 14};
  if (type == 5) return {ColorRef(0xCCCCCC), ColorRef(0x0000E6), DT_CENTER, 14};
  if (!fixed && IsTimeType(type)) return {ColorRef(0xAC847C), white, DT_LEFT, 14};
  if (!fixed && IsTextType(type)) return {ColorRef(0xAC847C), white, DT_CENTER, 12};
  if (fixed && IsTimeType(type)) return {ColorRef(0xB1645B), ColorRef(0xA0FFFF), DT_LEFT, 14};
  if (fixed && type == 4) return {ColorRef(0xCCCCCC), ColorRef(0x666666), DT_CENTER, 12};
  return {ColorRef(0xB1645B), ColorRef(0xA0FFFF), DT_CENTER, 12};
}


constexpr UINT kCmdTotalTime = 32842;
constexpr UINT kCmdRepeat = 32833;
constexpr UINT kCmdDiscRemain = 32845;

CModeSelectorState g_defaultState;

}  // namespace

// ------------------------------------------------------------------ state

CModeSelectorState::~CModeSelectorState() = default;
// These base answers describe an idle system with no decks. They apply until a button is given a
// state of its own, so callers needn't test for null.
int CModeSelectorState::GetRecJobState() const { return 0; }
PlayState CModeSelectorState::GetMdPlayState() const { return PlayState::kNone; }
bool CModeSelectorState::IsMdGroupMode() const { return false; }
bool CModeSelectorState::HasDvdChanger() const { return false; }
bool CModeSelectorState::IsDvdTimeModeAvailable(int) const { return false; }
FunctionSlot CModeSelectorState::GetCurrentFunction() const { return slot::kNone; }

// Each model pointer may be null, in which case the answer is the same as the base class gives.
int CModeSelectorModels::GetRecJobState() const { return recJob ? recJob->GetState() : 0; }
PlayState CModeSelectorModels::GetMdPlayState() const { return mdDeckA ? mdDeckA->CurrentPlayState() : PlayState::kNone; }
bool CModeSelectorModels::IsMdGroupMode() const { return mdDeckA && mdDeckA->Groups().IsGroupModeActive(); }
bool CModeSelectorModels::HasDvdChanger() const { return dvdDeck != nullptr; }
bool CModeSelectorModels::IsDvdTimeModeAvailable(int mode) const {
  return dvdDeck && dvdDeck->IsTimeModeAvailable(mode);
}
FunctionSlot CModeSelectorModels::GetCurrentFunction() const { return currentFunction; }

// ------------------------------------------------------------------- face

void CModeButtonFace::Build(Window* owner, int kind, int tipStringId, int toolId, RECT button) {
  m_pOwner = owner;
  // Clamped because the value indexes the five rows of kFaces.
  m_nKind = std::clamp(kind, 0, 4);
  m_nTipId = tipStringId;
  m_nToolId = toolId;
  m_rcButton = button;
  m_nState = kNormal;
  m_painter.Init(owner, kFaces[m_nKind], 4, &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames),
                 nullptr);
  // A rebuild drops the old tooltip first, so an owner without a window ends up with none; the
  // other methods therefore test m_pTip.
  m_pTip.reset();
  if (!owner || !owner->GetSafeHwnd()) return;
  m_pTip = std::make_unique<ToolTip>();
  if (!m_pTip->Create(owner->GetSafeHwnd(), TTS_ALWAYSTIP)) {
    m_pTip.reset();
    return;
  }
  m_pTip->AddTool(static_cast<UINT_PTR>(toolId), button, LoadString(tipStringId));
  m_pTip->Activate(true);
}

void CModeButtonFace::Draw(Dc& dc) { m_painter.Draw(dc, m_rcButton, m_nState, true); }

void CModeButtonFace::Move(int dx, int dy) {
  OffsetRect(&m_rcButton, dx, dy);
  // The tooltip keeps its own copy of the rectangle and would otherwise still react at the old
  // place.
  if (m_pTip) m_pTip->SetToolRect(static_cast<UINT_PTR>(m_nToolId), m_rcButton);
}

void CModeButtonFace::Relay(const MSG& msg) {
  if (!m_pTip) return;
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP)
    m_pTip->RelayEvent(&msg);
}

// ------------------------------------------------------------------- menu

void CModeMenu::Build(Window* owner, int menuId, int subMenu, int modeType, FunctionSlot sourceType,
                      RECT anchor) {
  m_pOwner = owner;
  m_nMenuId = menuId;
  m_nSubMenu = subMenu;
  m_nSourceType = sourceType;
  m_rcAnchor = anchor;
  // Build runs again when the type changes, so positions greyed for the previous type have to go.
  m_disabled.clear();
  // This applies to type 1 alone, not to the other time types. The numbers are positions in the
  // sub-menu: a PC CD loses the entries at 0 and 4, a CD just the one at 0.
  if (modeType == 1) {
    if (sourceType == slot::kCd || sourceType == slot::kDvdChanger || sourceType == slot::kMusicLibrary)
      m_disabled = {0};
    else if (sourceType == slot::kPcCd || sourceType == slot::kAudioFile)
      m_disabled = {0, 4};
  }
}

// The menu is loaded afresh on each call, so greying, renaming and check marks from an earlier
// popup don't carry over. A null menu means that the resource or its sub-menu could not be had.
Menu CModeMenu::Prepare(const CModeSelectorState& state) const {
  Menu bar = Menu::Load(m_nMenuId);
  if (bar.IsNull()) return Menu();
  Menu sub = bar.GetSubMenu(m_nSubMenu);
  if (sub.IsNull()) return Menu();
  const int n = sub.GetMenuItemCount();
  if (m_nSourceType == slot::kDvdChanger) {
    const bool dvd = state.HasDvdChanger();
    for (int pos = 0; pos < n; ++pos) {
      const UINT id = sub.GetMenuItemID(pos);
      const int mode = DvdTimeModeOfCommand(id);
      // The checked entry and the total-time command stay selectable even without a changer.
      // Another time command needs the deck's consent: 32853 maps to mode 2, so
      // IsDvdTimeModeAvailable(2) decides. Entries that are no time mode need just a changer.
      bool enabled = pos == m_nChecked || id == kCmdTotalTime;
      if (mode >= 0) enabled = enabled || (dvd && state.IsDvdTimeModeAvailable(mode));
      else enabled = enabled || dvd;
      sub.EnableMenuItem(static_cast<UINT>(pos), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    }
  }
  // In group mode one entry gets a group wording but keeps its command id, so handling of the
  // choice is unaffected. The loop stops at the first match, whichever of the two commands it is.
  if (m_nSourceType == slot::kMd && state.IsMdGroupMode()) {
    for (int pos = 0; pos < n; ++pos) {
      const UINT id = sub.GetMenuItemID(pos);
      if (id == kCmdRepeat) {
        sub.ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_STRING, id, LoadString(63304));
        break;
      }
      if (id == kCmdDiscRemain) {
        sub.ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_STRING, id, LoadString(63324));
        break;
      }
    }
  }
  // Runs after the DVD pass, so a listed position ends up greyed even if that pass enabled it, as
  // position 0 does for type 1 on a DVD changer.
  for (int pos : m_disabled)
    if (pos < n) sub.EnableMenuItem(static_cast<UINT>(pos), MF_BYPOSITION | MF_GRAYED);
  if (m_nChecked >= 0 && m_nChecked < n)
    sub.CheckMenuItem(static_cast<UINT>(m_nChecked), MF_BYPOSITION | MF_CHECKED);
  return sub;
}

void CModeMenu::Popup(const CModeSelectorState& state) const {
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  if (!owner) return;
  const Menu menu = Prepare(state);
  if (menu.IsNull()) return;
  // With TPM_RIGHTALIGN the menu's right edge lines up with the button's and it opens from the
  // button's bottom. The choice reaches the owner as WM_COMMAND; the check mark and the name stay
  // as they are until SetMode or Draw is given the new position.
  POINT pt{m_rcAnchor.right, m_rcAnchor.bottom};
  ClientToScreen(owner, &pt);
  menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, owner);
}

// Searches the resource itself, so the result doesn't depend on a popup having been shown. -1
// means no such entry or no menu.
int CModeMenu::CommandToPosition(UINT command) const {
  const Menu bar = Menu::Load(m_nMenuId);
  if (bar.IsNull()) return -1;
  const Menu sub = bar.GetSubMenu(m_nSubMenu);
  if (sub.IsNull()) return -1;
  for (int pos = 0; pos < sub.GetMenuItemCount(); ++pos)
    if (sub.GetMenuItemID(pos) == command) return pos;
  return -1;
}

// ------------------------------------------------------------------- text

void CModeText::Build(Window* owner, RECT rc, const std::vector<int>& names, COLORREF back,
                      COLORREF text, UINT align, int fontHeight, FunctionSlot sourceType) {
  m_pOwner = owner;
  m_rc = rc;
  m_names = names;
  m_crBack = back;
  m_crText = text;
  m_nAlign = align;
  m_nFontHeight = fontHeight;
  m_font = Font::Create(fontHeight, FW_NORMAL, "Arial");
  m_nSourceType = sourceType;
  // A rebuild keeps the index if the new list still has it. Going from type 12 at index 5 to type
  // 1, which has five names, returns it to 0.
  if (m_nIndex >= GetCount()) m_nIndex = 0;
}

// For an MD source in group mode two names have group versions, matching the entry renamed in
// CModeMenu::Prepare. 0 means there is nothing to draw.
int CModeText::CurrentStringId(const CModeSelectorState& state) const {
  if (m_nIndex < 0 || m_nIndex >= GetCount()) return 0;
  const int id = m_names[static_cast<size_t>(m_nIndex)];
  if (m_nSourceType == slot::kMd && state.IsMdGroupMode()) {
    if (id == 63301) return 63303;
    if (id == 63314) return 63323;
  }
  return id;
}

void CModeText::Draw(Dc& dc, int position, const CModeSelectorState& state) {
  if (position >= GetCount()) return;
  // A negative position redraws the name already held; one past the end has returned above without
  // touching the field.
  if (position >= 0) m_nIndex = position;
  const int id = CurrentStringId(state);
  if (id == 0) return;
  const Font oldFont = dc.SelectFont(m_font);
  const COLORREF oldText = dc.SetTextColor(m_crText);
  const COLORREF oldBk = dc.SetBkColor(m_crBack);
  dc.FillSolidRect(m_rc, m_crBack);
  // Centred on the field's middle, a half pixel rounded up: a name whose
  // line is a pixel taller than the field ("Group Mode" in 11 pixels) keeps
  // its descender inside, where its line's unused top pixel goes.
  RECT rc = m_rc;
  TextMetric tm;
  dc.GetTextMetrics(&tm);
  const int spare = (m_rc.bottom - m_rc.top) - tm.tmHeight;
  // An odd negative number leaves -1 as its remainder in C++, hence the test against 0 and not 1.
  // An 11-pixel field with a 12-pixel line has spare -1, and raising the top gives the line its
  // full 12 pixels.
  if (spare < 0 && spare % 2 != 0) rc.top -= 1;
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  dc.DrawText(LoadString(id), &rc, m_nAlign | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The context belongs to the caller, so mode, colours and font are all put back.
  dc.SetBkMode(oldMode);
  dc.SetBkColor(oldBk);
  dc.SetTextColor(oldText);
  dc.SelectFont(oldFont);
}

// ----------------------------------------------------------------- button

CModeButton::CModeButton(Window* owner, int modeType, FunctionSlot sourceType)
    : m_pOwner(owner), m_nSourceType(sourceType) {
  TakeType(modeType);
}

CModeButton::~CModeButton() = default;

const CModeSelectorState& CModeButton::GetState() const { return m_pState ? *m_pState : g_defaultState; }

// Splits the fixed flag from the type number: 4 | kFixed becomes type 4 with m_bFixed set. Whether
// a type can be locked depends on the number alone.
void CModeButton::TakeType(int modeType) {
  m_bFixed = (modeType & kFixed) != 0;
  m_nType = modeType & ~kFixed;
  m_bLockable = !(m_nType == 2 || m_nType == 3 || m_nType == 4);
}

void CModeButton::Build() {
  const ModeType* t = TypeOf(m_nType);
  static const std::vector<int> kNone;
  m_face.Build(m_pOwner, FaceKind(m_nType, m_bFixed), t ? t->tipId : 0, t ? static_cast<int>(t->toolId) : 0,
               m_rcButton);
  m_menu.Build(m_pOwner, t ? t->menuId : 0, t ? t->subMenu : 0, m_nType, m_nSourceType, m_rcButton);
  const TextLook look = LookOf(m_nType, m_bFixed);
  m_text.Build(m_pOwner, m_rcText, t ? t->names : kNone, look.back, look.text, look.align, look.height,
               m_nSourceType);
}

void CModeButton::Place(RECT text, RECT button) {
  m_rcText = text;
  m_rcButton = button;
  Build();
}

void CModeButton::SetModeType(int modeType) {
  // Joined again with the flag for the comparison, so switching between the fixed and unfixed form
  // of one type also rebuilds, while setting the same value doesn't recreate the tooltip.
  const int current = m_nType | (m_bFixed ? kFixed : 0);
  if (modeType == current) return;
  TakeType(modeType);
  Build();
}

void CModeButton::Move(RECT text) {
  // Measured from the text's right edge, so the button keeps its distance when the field changes
  // width: a right edge going from 100 to 120 moves the button by 20. The old rectangle must be
  // read before it is replaced below.
  const int dx = text.right - m_rcText.right, dy = text.top - m_rcText.top;
  OffsetRect(&m_rcButton, dx, dy);
  m_face.Move(dx, dy);
  m_menu.Move(dx, dy);
  m_rcText = text;
  m_text.SetRect(text);
}

int CModeButton::GetModeCount() const { return m_text.GetCount(); }

void CModeButton::SetMode(int value) {
  int position = value;
  // For types 10 to 12 the values 1 to 8 are codes for time commands, not positions: 4 stands for
  // 32845, whose place in the sub-menu is looked up. If this sub-menu lacks the command, the mode
  // stays unchanged. 0 is still taken as a position.
  if (m_nType >= 10 && m_nType <= 12 && value >= 1 && value <= 8) {
    static const UINT kCommands[8] = {32842, 32843, 32844, 32845, 32851, 32852, 32853, 32854};
    position = m_menu.CommandToPosition(kCommands[value - 1]);
    if (position < 0) return;
  }
  if (position < 0 || position >= GetModeCount()) return;
  m_menu.SetChecked(position);
  m_text.SetIndex(position);
}

bool CModeButton::IsLocked() const {
  if (!m_bLockable) return false;
  const CModeSelectorState& s = GetState();
  if (IsTimeType(m_nType))
    return (m_nSourceType == slot::kMd || m_nSourceType == slot::kHd) && s.GetRecJobState() > 0;
  // Type 5 locks for an MD source alone. A job state of 2 or more locks it while the deck records
  // or stands by; -1 or -2 needs actual recording or kRecordClassOnly.
  if (m_nType == 5) {
    if (m_nSourceType != slot::kMd) return false;
    const int job = s.GetRecJobState();
    const PlayState play = s.GetMdPlayState();
    if (job >= 2 && IsRecordOrStandby(play)) return true;
    return (job == -1 || job == -2) && (IsRecording(play) || play == PlayState::kRecordClassOnly);
  }
  // A CD, PC CD or DVD changer is also locked while another function is the current one, even with
  // no recording job.
  if (IsPlayType(m_nType)) {
    if ((m_nSourceType == slot::kCd || m_nSourceType == slot::kPcCd || m_nSourceType == slot::kDvdChanger) &&
        m_nSourceType != s.GetCurrentFunction())
      return true;
    return s.GetRecJobState() > 0;
  }
  return false;
}

void CModeButton::Draw(Dc& dc, int position) {
  // The lock is turned into a face state here. Leaving it returns to normal from the disabled
  // state alone, so a hot or pressed face survives a repaint.
  if (IsLocked()) m_face.SetState(CModeButtonFace::kDisabled);
  else if (m_face.GetState() == CModeButtonFace::kDisabled) m_face.SetState(CModeButtonFace::kNormal);
  m_face.Draw(dc);
  if (position >= 0 && position < GetModeCount()) m_menu.SetChecked(position);
  m_text.Draw(dc, position, GetState());
}

// Paints straight into the owner's client area, so the face changes at once without waiting for
// WM_PAINT.
void CModeButton::DrawFaceNow() {
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  if (!owner) return;
  Dc* dc = GetDC(owner);
  if (!dc) return;
  m_face.Draw(*dc);
  ReleaseDC(owner, dc);
}

bool CModeButton::OnLButtonDown(POINT pt) {
  if (m_face.GetState() == CModeButtonFace::kDisabled) return false;
  if (PtInRect(m_rcButton, pt)) {
    // The pressed face is drawn before the menu opens and the normal one after PopupMenu returns.
    m_face.SetState(CModeButtonFace::kPressed);
    DrawFaceNow();
    PopupMenu();
    m_face.SetState(CModeButtonFace::kNormal);
    DrawFaceNow();
    return true;
  }
  if (m_face.GetState() != CModeButtonFace::kNormal) {
    m_face.SetState(CModeButtonFace::kNormal);
    DrawFaceNow();
  }
  return false;
}

void CModeButton::OnMouseMove(POINT pt) {
  if (m_face.GetState() == CModeButtonFace::kDisabled) return;
  const int state = PtInRect(m_rcButton, pt) ? CModeButtonFace::kHot : CModeButtonFace::kNormal;
  // Skipping an unchanged state avoids a repaint on every mouse message.
  if (state == m_face.GetState()) return;
  m_face.SetState(state);
  DrawFaceNow();
}

void CModeButton::PopupMenu() {
  // Asked again here because the disabled face dates from the last Draw, and a lock may have begun
  // since.
  if (!IsLocked()) m_menu.Popup(GetState());
}

void CModeButton::RelayEvent(const MSG& msg) { m_face.Relay(msg); }

RECT CModeButton::GetRect() const {
  RECT rc;
  UnionRect(&rc, m_rcText, m_rcButton);
  return rc;
}

// The mode numbers don't follow the command order: 32845 is mode 4, while 32853 is mode 2. -1
// marks a command that is no DVD time mode, which includes the total-time command 32842.
int DvdTimeModeOfCommand(UINT id) {
  switch (id) {
    case 32843: return 0;
    case 32844: return 1;
    case 32853: return 2;
    case 32854: return 3;
    case 32845: return 4;
    case 32851: return 5;
    case 32852: return 6;
    default: return -1;
  }
}

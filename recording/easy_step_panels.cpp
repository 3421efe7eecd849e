/*
 * Builds and runs the wizard's choice panels and its progress panel. In each panel InitPanel takes
 * its starting state from the units and adds the buttons, RegisterItems lays out the focus items
 * in a fixed order, and PaintContent draws from the members. A press changes the member, asks for
 * a redraw and, on the disc and station panels, sends the choice straight to the unit. Those two
 * panels have the wizard read the unit back before Back or Next, while Cancel moves on without
 * reading. Focus numbers are tied to rows and choices, so the registering order and the press
 * handlers must change together.
 */
#include "recording/easy_step_panels.h"

#include <algorithm>

#include "app/api/radio.h"
#include "app/quenday_doc.h"
#include "panes/source_part.h"
#include "platform/ui/resources.h"
#include "recording/easy_wizard.h"
#include "res/string_table.h"
#include "skin/anime_bitmap.h"
#include "units/disc_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/update_hint.h"

namespace {

// Only the size of the cell is used; its position inside the picture is dropped, so the result is
// the area the cell covers once drawn at the given point.
plat::RECT CellAt(plat::POINT at, plat::RECT cell) {
  return plat::RECT{at.x, at.y, at.x + cell.Width(), at.y + cell.Height()};
}

}  // namespace

// ------------------------------------------------------------------ source choice

CEasySourcePanel::CEasySourcePanel(CEasyWizard* wizard) : CEasyStepPanel(wizard, kTemplate, kPicture) {
  m_second = plat::LoadBitmap(kSecondPicture);
}

// The panel opens on "CD" when the wizard's present source has a disc changer, and on "TUNER" for
// any other source.
void CEasySourcePanel::InitPanel() {
  const FunctionSlot type = Wizard()->GetSourceType();
  m_nChoice = Facts(Wizard()->Host(), type).discChanger ? 0 : 1;
  AddButton(kNext, [this] { OnNext(); });
  AddButton(kCancel, [this] { Wizard()->Go(CEasyWizard::kCancel); });
}

// The two choices must stay items 0 and 1, because Choose passes the choice value to SetCurrent as
// the item number. The buttons follow from item 2.
void CEasySourcePanel::RegisterItems(CFocusNavigator& nav) {
  nav.SetItem(0, 0, kCdAt.x - 3, kCdAt.y - 4, kCdAt.x + 50, kCdAt.y + 13, 0, kFace, FocusItem::kArea);
  nav.SetItem(1, 0, kTunerAt.x - 3, kTunerAt.y - 4, kTunerAt.x + 70, kTunerAt.y + 13, 0, kFace, FocusItem::kArea);
  int n = 2;
  for (int i = 0; i < ButtonCount(); ++i, ++n) {
    const plat::RECT r = Button(i).GetRect();
    nav.SetItem(n, n - 1, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, 0, kFace, FocusItem::kButton);
  }
  nav.SetCount(n);
}

void CEasySourcePanel::PaintContent(plat::Dc& dc) {
  if (!m_second.IsNull()) {
    plat::Dc pic;
    pic.SelectBitmap(m_second);
    dc.BitBlt(kSecondPictureAt.x, kSecondPictureAt.y, m_second.Width(), m_second.Height(), &pic, 0, 0,
              plat::SRCCOPY);
  }
  DrawEasyChoice(dc, kEasyChoiceCell, kCdAt, m_nChoice == 0);
  DrawEasyChoice(dc, kEasyChoiceCell, kTunerAt, m_nChoice == 1);
  dc.TextOut(107, 94, "CD");
  dc.TextOut(177, 94, "TUNER");
}

// The areas include the labels: "CD" answers from x 84 to 133 and "TUNER" from 154 to 223, both
// for y 93 to 105, since PtInRect leaves out the right and bottom edges.
bool CEasySourcePanel::OnContentPress(plat::POINT pt) {
  // The choice with its label.
  if (plat::PtInRect(plat::RECT{kCdAt.x, kCdAt.y, kCdAt.x + 50, kCdAt.y + 13}, pt)) Choose(0);
  else if (plat::PtInRect(plat::RECT{kTunerAt.x, kTunerAt.y, kTunerAt.x + 70, kTunerAt.y + 13}, pt)) Choose(1);
  else return false;
  return true;
}

void CEasySourcePanel::Choose(int choice) {
  m_nChoice = choice;
  Navigator().SetCurrent(choice);
  plat::InvalidateRect(this, nullptr, false);
}

// The "CD" choice becomes the DVD changer when the main unit has one, and the plain CD function
// otherwise, also when there is no main unit. The wizard is told the source before the unit is
// switched, and the step moves last.
void CEasySourcePanel::OnNext() {
  CSystemUnit* unit = CEasyWizard::MainUnit(m_pHost);
  FunctionSlot source = slot::kTuner;
  if (m_nChoice == 0)
    source = unit != nullptr && (unit->GetCapabilities() & caps::kDvdChanger) ? slot::kDvdChanger : slot::kCd;
  CEasyWizard* wizard = Wizard();
  wizard->SetSource(source);
  // A unit already on the wanted function is left alone.
  if (source != CEasyWizard::CurrentFunction(m_pHost)) CEasyWizard::SelectFunction(m_pHost, source);
  wizard->Go(CEasyWizard::kNext);
}

// ------------------------------------------------------------------ disc choice

CEasyDiscPanel::CEasyDiscPanel(CEasyWizard* wizard, bool destination)
    : CEasyStepPanel(wizard, kTemplate, destination ? kDestPicture : kPicture), m_bDest(destination) {}

// Looked up again on each call instead of being kept, and the callers handle a null result.
CDiscDeck* CEasyDiscPanel::Unit() const {
  return GetSourceDevice(Wizard()->Host(), m_bDest ? slot::kMd : Wizard()->GetSourceType());
}

// A unit with 10 slots gives 5 rows, one with 3 gives 3, and a missing unit gives none.
int CEasyDiscPanel::ShownRows() const {
  CDiscDeck* unit = Unit();
  return unit != nullptr ? std::clamp(unit->GetDiscSlotCount(), 0, kRows) : 0;
}

void CEasyDiscPanel::InitPanel() {
  // Without a unit the pressed row stays 0, which matches no row because rows count from 1.
  if (CDiscDeck* unit = Unit()) m_nPressed = unit->GetCurrentDisc();
  AddButton(kBack, [this] { Leave(CEasyWizard::kBack); });
  AddButton(kNext, [this] { Leave(CEasyWizard::kNext); });
  AddButton(kCancel, [this] { Wizard()->Go(CEasyWizard::kCancel); });
}

// Both directions store the disc in the wizard first, so a choice also survives going back.
void CEasyDiscPanel::Leave(int move) {
  if (m_bDest) Wizard()->ReadDestDisc();
  else Wizard()->ReadSourceDisc();
  Wizard()->Go(move);
}

// Disc row r becomes item r - 1, which OnContentPress relies on when it sets the current item.
// With 3 rows shown the buttons start at item 3.
void CEasyDiscPanel::RegisterItems(CFocusNavigator& nav) {
  int n = 0;
  for (int row = 1; row <= ShownRows(); ++row, ++n)
    nav.SetItem(n, 0, 20 - 3, RowTop(row) - 3, 274 + 3, RowTop(row) + 20 + 3, 0, kFace, FocusItem::kArea);
  for (int i = 0; i < ButtonCount(); ++i, ++n) {
    const plat::RECT r = Button(i).GetRect();
    nav.SetItem(n, i + 1, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, 0, kFace, FocusItem::kButton);
  }
  nav.SetCount(n);
}

void CEasyDiscPanel::PaintRows(plat::Dc& dc) {
  CDiscDeck* unit = Unit();
  const int shown = ShownRows();
  for (int row = 1; row <= kRows; ++row) {
    const int y = RowTop(row);
    const plat::RECT label{20, y, 65, y + 20};
    const plat::RECT title{66, y, 274, y + 20};
    dc.FillSolidRect(label, kLabelBox);
    dc.FillSolidRect(title, kTitleBox);
    // All five rows get their boxes, but only rows with a slot get a label, a title and a radio
    // button.
    if (row > shown || unit == nullptr) continue;
    dc.SetTextColor(kLabelText);
    dc.TextOut(label.left + 18, y + 5, (m_bDest ? "MD" : "CD") + std::to_string(row));
    std::string text;
    unit->GetShownDiscTitle(kTextFirst, &text, row);
    dc.SetTextColor(plat::RGB(255, 255, 255));
    // Down to the title box's last pixels: a descender ("g") stays whole.
    plat::RECT rc{title.left + 18, y + 5, title.right - 8, y + 19};
    dc.DrawText(text, &rc, plat::DT_SINGLELINE | plat::DT_NOPREFIX | plat::DT_END_ELLIPSIS);
    DrawEasyChoice(dc, kEasyRadioCell, ChoiceAt(row), row == m_nPressed);
  }
  // The rows change the text colour, so the panel's own is put back for whatever is drawn next.
  dc.SetTextColor(kText);
}

void CEasyDiscPanel::PaintContent(plat::Dc& dc) { PaintRows(dc); }

// The pressed row is read from the unit again, so it also follows a disc change that did not start
// on this panel.
void CEasyDiscPanel::RedrawRows() {
  if (CDiscDeck* unit = Unit()) m_nPressed = unit->GetCurrentDisc();
  plat::InvalidateRect(this, nullptr, false);
}

bool CEasyDiscPanel::OnContentPress(plat::POINT pt) {
  CDiscDeck* unit = Unit();
  if (unit == nullptr) return false;
  for (int row = 1; row <= ShownRows(); ++row) {
    if (!plat::PtInRect(CellAt(ChoiceAt(row), kEasyRadioCell), pt)) continue;
    const int state = unit->GetDiscState(row);
    // A press on a slot in any other state counts as handled but changes nothing: the old row
    // stays pressed and no disc is started.
    if (state != discstate::kLoaded && state != discstate::kNotLoaded) return true;
    // Compared before m_nPressed is overwritten. Pressing the chosen row again sends no hint, yet
    // still calls PlayDisc.
    const bool changed = row != m_nPressed;
    m_nPressed = row;
    Navigator().SetCurrent(row - 1);
    plat::InvalidateRect(this, nullptr, false);
    if (changed) Wizard()->OnUpdate(CUpdateHint(hint::kCategoryAll, HintCode::kCurrentDisc));
    unit->PlayDisc(row, 0);
    return true;
  }
  return false;
}

// ------------------------------------------------------------------ preset list

CEasyPresetList::CEasyPresetList(plat::Window* owner, const plat::Font* font, CAppObjects* objects)
    : CScrollList(owner, nullptr), m_pFont(font), m_pObjects(objects) {}

void CEasyPresetList::ShowBand(int band) {
  CTuner* tuner = CEasyWizard::Tuner(m_pObjects);
  m_nBand = band;
  m_nCount = tuner != nullptr ? tuner->GetPresetCount(band) : 0;
  // A preset is marked only when the tuner is on the band shown; otherwise -1 matches no row.
  m_nSelected = tuner != nullptr && tuner->GetBand() == band ? tuner->GetPresetNo() : -1;
  Layout(kArea, GetOwner(), plat::ColorRef(0xCCCCCC), kRowHeight, m_nCount, nullptr);
  // Puts the chosen preset on top, but no further down than the last full page. With 12 presets,
  // number 6 gives first row 6, while number 11 gives min(11, 9) = 9 and shows rows 9 to 12.
  if (m_nSelected > kVisibleRows) ScrollTo(std::min(m_nSelected, std::max(1, m_nCount - kVisibleRows + 1)), false);
  if (GetOwner() != nullptr && GetOwner()->GetSafeHwnd()) plat::InvalidateRect(GetOwner(), nullptr, false);
}

void CEasyPresetList::PaintAll(plat::Dc& dc) {
  RedrawRows(dc);
  if (GetScrollBar() != nullptr) GetScrollBar()->Paint(dc);
}

// A step past either end is refused, not shortened. With 12 presets the first row can be 1 to 9,
// and a list of fewer than four never moves.
void CEasyPresetList::ScrollBy(int rows) {
  const int target = GetFirstVisible() + rows;
  if (target < 1 || target + kVisibleRows - 1 > m_nCount) return;
  ScrollTo(target, false);
  if (GetOwner() != nullptr) plat::InvalidateRect(GetOwner(), nullptr, false);
}

void CEasyPresetList::DrawRow(int row, plat::Dc& dc, plat::RECT rc) {
  const int x = rc.left;
  const int y = rc.top;
  const plat::RECT number{x, y, x + 21, y + 20};
  const plat::RECT name{x + 22, y, x + 236, y + 20};
  // The background stops short of the scroll bar. The boxes are 20 px high in a 21 px row, so a
  // line of background stays between rows.
  dc.FillSolidRect(plat::RECT{x, y, rc.right - kBarWidth, y + kRowHeight}, plat::ColorRef(0xCCCCCC));
  dc.FillSolidRect(number, plat::ColorRef(0xA1695E));
  dc.FillSolidRect(name, plat::ColorRef(0xC48073));
  // Rows past the last preset keep their empty boxes.
  if (row < 1 || row > m_nCount) return;
  if (m_pFont != nullptr) dc.SelectFont(*m_pFont);
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(plat::RGB(255, 255, 255));
  char num[16];
  std::snprintf(num, sizeof num, "%02d  ", row);
  std::string text = num;
  if (CQuendayDoc* doc = CEasyWizard::Doc(m_pObjects); doc != nullptr && doc->GetStationDatabase() != nullptr)
    text += doc->GetStationDatabase()->GetPresetName(row, m_nBand);
  dc.TextOut(name.left + 5, y + 5, text);
  // The button is placed by its position among the visible rows, as in OnLButtonDown, so picture
  // and press area agree while scrolled.
  const int k = row - GetFirstVisible();
  DrawEasyChoice(dc, kEasyRadioCell, RowButtonAt(k), row == m_nSelected);
}

// The mark moves before the tuner is checked, so the list shows the press even without a tuner.
void CEasyPresetList::SelectRow(int row) {
  CTuner* tuner = CEasyWizard::Tuner(m_pObjects);
  m_nSelected = row;
  if (GetOwner() != nullptr) plat::InvalidateRect(GetOwner(), nullptr, false);
  if (tuner == nullptr) return;
  CTuner::Station station;
  tuner->GetCurrentStation(&station);
  // Presets are chosen in the band-key state of the tuner.
  if ((station.flags & 0x60) != 0x40) tuner->SendBandKey(2);
  tuner->SelectPreset(m_nBand, row);
}

// Only the 12 by 12 px radio buttons select a preset; every other press goes to the base list. The
// loop ends at the last preset, so empty rows cannot be chosen.
void CEasyPresetList::OnLButtonDown(plat::UINT flags, int x, int y) {
  for (int k = 0; k < kVisibleRows; ++k) {
    const int row = GetFirstVisible() + k;
    if (row > m_nCount) break;
    const plat::POINT at = RowButtonAt(k);
    if (x >= at.x && x < at.x + 12 && y >= at.y && y < at.y + 12) {
      SelectRow(row);
      return;
    }
  }
  CScrollList::OnLButtonDown(flags, x, y);
}

// ------------------------------------------------------------------ station choice

CEasyStationPanel::CEasyStationPanel(CEasyWizard* wizard) : CEasyStepPanel(wizard, kTemplate, kPicture) {}

CEasyStationPanel::~CEasyStationPanel() = default;

void CEasyStationPanel::InitPanel() {
  CTuner* tuner = CEasyWizard::Tuner(m_pHost);
  const auto bands = CEasyWizard::TunerBands(m_pHost);
  m_nBands = static_cast<int>(bands.size());
  for (int k = 0; k < m_nBands; ++k) {
    m_bands[static_cast<size_t>(k)] = {bands[static_cast<size_t>(k)].name, bands[static_cast<size_t>(k)].code};
    // If no band matches the tuner's, the index stays -1 and no band button is drawn pressed.
    if (tuner != nullptr && m_bands[static_cast<size_t>(k)].code == tuner->GetBand()) m_nBandIndex = k;
  }
  m_pList = std::make_unique<CEasyPresetList>(this, &PanelFont(), m_pHost);
  m_pList->ShowBand(tuner != nullptr ? tuner->GetBand() : 0);
  AddButton(kBack, [this] { Leave(CEasyWizard::kBack); });
  AddButton(kNext, [this] { Leave(CEasyWizard::kNext); });
  AddButton(kCancel, [this] { Wizard()->Go(CEasyWizard::kCancel); });
}

void CEasyStationPanel::Leave(int move) {
  Wizard()->ReadPreset();
  Wizard()->Go(move);
}

// The order is bands, visible preset rows, buttons. With 3 bands and 12 presets the bands are
// items 0 to 2, the rows 3 to 6, and the buttons start at 7. OnArrowKey needs m_nFirstRowItem to
// recognise the rows.
void CEasyStationPanel::RegisterItems(CFocusNavigator& nav) {
  int n = 0;
  for (int k = 0; k < m_nBands; ++k, ++n) {
    const plat::POINT at = BandAt(k);
    nav.SetItem(n, 0, at.x - 2, at.y - 2, at.x + 38, at.y + 14, 0, kFace, FocusItem::kArea);
  }
  m_nFirstRowItem = n;
  const int rows = m_pList ? std::min(CEasyPresetList::kVisibleRows, m_pList->GetPresetCount()) : 0;
  for (int k = 0; k < rows; ++k, ++n) {
    const plat::POINT at = CEasyPresetList::RowButtonAt(k);
    nav.SetItem(n, 1, at.x - 4, at.y - 4, at.x + 236, at.y + 17, 0, kFace, FocusItem::kArea);
  }
  for (int i = 0; i < ButtonCount(); ++i, ++n) {
    const plat::RECT r = Button(i).GetRect();
    nav.SetItem(n, 2 + i, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, 0, kFace, FocusItem::kButton);
  }
  nav.SetCount(n);
}

void CEasyStationPanel::PaintContent(plat::Dc& dc) {
  for (int k = 0; k < m_nBands; ++k) {
    const plat::POINT at = BandAt(k);
    DrawEasyChoice(dc, kEasyRadioCell, at, k == m_nBandIndex);
    dc.TextOut(at.x + 18, at.y, m_bands[static_cast<size_t>(k)].name);
  }
  if (m_pList) m_pList->PaintAll(dc);
}

// The list is filled first because the number of focus rows depends on the new preset count. The
// tuner changes band last, so ShowBand still sees the old band and marks no preset when the band
// is a new one.
void CEasyStationPanel::ChooseBand(int index) {
  m_nBandIndex = index;
  const int code = m_bands[static_cast<size_t>(index)].code;
  m_pList->ShowBand(code);
  RebuildFocus();
  if (CTuner* tuner = CEasyWizard::Tuner(m_pHost)) tuner->SelectBand(code);
}

bool CEasyStationPanel::OnContentPress(plat::POINT pt) {
  for (int k = 0; k < m_nBands; ++k) {
    const plat::POINT at = BandAt(k);
    if (plat::PtInRect(plat::RECT{at.x, at.y, at.x + 12, at.y + 12}, pt)) {
      ChooseBand(k);
      return true;
    }
  }
  // The whole list area counts as handled, even where the press hits neither a row button nor the
  // bar.
  if (m_pList && plat::PtInRect(CEasyPresetList::kArea, pt)) {
    m_pList->OnLButtonDown(plat::MK_LBUTTON, pt.x, pt.y);
    return true;
  }
  return false;
}

void CEasyStationPanel::OnContentMouse(plat::UINT msg, plat::POINT pt) {
  if (!m_pList) return;
  if (msg == plat::WM_MOUSEMOVE) m_pList->OnMouseMove(0, pt.x, pt.y);
  else m_pList->OnLButtonUp(0, pt.x, pt.y);
}

// Up on the first visible row and Down on the last scroll the list while the focus stays on its
// item. Left and Right do nothing on the rows, nor do Up and Down outside them; the remaining keys
// go to the base panel.
void CEasyStationPanel::OnArrowKey(int vk) {
  const int current = Navigator().GetCurrent();
  const int rows = std::min(CEasyPresetList::kVisibleRows, m_pList ? m_pList->GetPresetCount() : 0);
  const bool onRows = current >= m_nFirstRowItem && current < m_nFirstRowItem + rows;
  if (onRows && vk == plat::VK_UP && current == m_nFirstRowItem) {
    m_pList->ScrollBy(-1);
    return;
  }
  if (onRows && vk == plat::VK_DOWN && current == m_nFirstRowItem + rows - 1) {
    m_pList->ScrollBy(1);
    return;
  }
  if (onRows && (vk == plat::VK_LEFT || vk == plat::VK_RIGHT)) return;
  if (!onRows && (vk == plat::VK_UP || vk == plat::VK_DOWN)) return;
  CEasyStepPanel::OnArrowKey(vk);
}

// ------------------------------------------------------------------ progress

CEasyProgressPanel::CEasyProgressPanel(CEasyWizard* wizard) : CEasyStepPanel(wizard, kTemplate, 0) {
  SetSysCloseIgnored(true);
}

CEasyProgressPanel::~CEasyProgressPanel() { StopAnimation(); }

void CEasyProgressPanel::InitPanel() {
  AddButton(kStop, [this] { Wizard()->Go(CEasyWizard::kStop); });
  m_pAnim = std::make_unique<CAnimeBitmap>();
  const plat::RECT cell{0, 0, kAnimationRect.Width(), kAnimationRect.Height()};
  // If the picture does not load, no slot is added and the panel works without animation.
  if (m_pAnim->Load(kAnimation, cell, this, kFrameMs) != 0) {
    m_nSlot = m_pAnim->AddSlot(kAnimationRect);
    m_pAnim->Start();
  }
}

// Runs from WM_DESTROY and again from the destructor; the second call finds no animation and
// returns at once. The slot is removed before the object is released.
void CEasyProgressPanel::StopAnimation() {
  if (!m_pAnim) return;
  m_pAnim->Stop();
  if (m_nSlot >= 0) m_pAnim->RemoveSlot(m_nSlot);
  m_nSlot = -1;
  m_pAnim.reset();
}

void CEasyProgressPanel::RegisterItems(CFocusNavigator& nav) {
  const plat::RECT r = Button(0).GetRect();
  nav.SetItem(0, 0, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, 0, kFace, FocusItem::kButton);
  nav.SetCount(1);
}

void CEasyProgressPanel::PaintContent(plat::Dc& dc) { dc.TextOut(36, 91, plat::LoadString(63381)); }

plat::LRESULT CEasyProgressPanel::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_TIMER:
      if (m_pAnim) m_pAnim->OnTimer(wParam);
      break;
    case plat::WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off before
      // the comparison.
      if ((wParam & 0xFFF0) == 0xF060) return 0;  // the close command is not ours to take
      break;
    case plat::WM_DESTROY:
      // The animation ends while its window still exists. The view is then unblocked however the
      // panel was closed, and the message still reaches the base class.
      StopAnimation();
      if (Wizard() != nullptr) Wizard()->UnblockView();
      break;
    default:
      break;
  }
  return CEasyStepPanel::WindowProc(msg, wParam, lParam);
}

/*
 * Shows the last step before a recording, with the two lines that sum up the job, and the extra
 * window opened from it: an album picker when the source is the hard disk, otherwise a panel for
 * MD recording mode and track erasing. The record panel owns the extra window, stops the tuner
 * while it is open and takes the function back to the source when it closes. The extra window
 * never destroys itself; it posts a command, and the record panel deletes it on receipt. Deck
 * state passes between the two through the MD deck itself, from which the summary is built again
 * at each paint.
 */
#include "recording/easy_record_panel.h"

#include <algorithm>
#include <cstdio>

#include "app/api/hd_unit.h"
#include "app/deck_error.h"
#include "app/error_message.h"
#include "app/message_popup.h"
#include "app/quenday_doc.h"
#include "panes/source_part.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "recording/easy_wizard.h"
#include "recording/rec_job.h"
#include "skin/skin_combo_box.h"
#include "units/disc_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

namespace {

constexpr plat::COLORREF kInk = plat::RGB(50, 67, 149);
constexpr int kStrRecModes = 63350;  // STEREO, MONO, LP2, LP4
constexpr int kStrHighSpeed = 63369;
constexpr int kStrNormalSpeed = 63370;
constexpr int kStrEraseFrom = 63376;
constexpr int kStrEraseTo = 63377;
constexpr int kStrRecordable = 63378;
constexpr int kStrMinutes = 63379;
constexpr int kStrSeconds = 63380;
constexpr int kStrErasing = 61209;
constexpr int kStrBadRange = 61211;
constexpr int kStrNoDisc = 61228;

// The name stays empty when the host has no main unit, so callers can join it into their text
// without a check.
std::string FunctionName(CAppObjects* host, FunctionSlot slot) {
  std::string name;
  if (CSystemUnit* unit = CEasyWizard::MainUnit(host)) unit->GetFunctionName(slot, &name);
  return name;
}

void ShowError(const std::string& text, unsigned style) {
  CStackMarker marker;
  marker.ShowErrorMessage(text, style);
}

// A whole number of the field, or nothing for an empty or other text.
bool ParseTrack(const std::string& text, int* out) {
  // Four digits at most keep the value at 9999 or below, so the sum cannot overflow. On failure
  // the caller's number is left as it was.
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // "47" goes 4, then 4 x 10 + 7 = 47; leading zeros do no harm, "0012" gives 12.
    value = value * 10 + (c - '0');
  }
  *out = value;
  return true;
}

}  // namespace

// ------------------------------------------------------------------ album picker

plat::Menu CEasyMenuWnd::BuildMenu(const CAppSettings* settings) {
  // A null menu tells OpenList that the current function has no albums to offer.
  plat::Menu menu;
  if (CEasyWizard::CurrentFunction(settings) != slot::kHd) return menu;
  menu = plat::Menu::CreatePopupMenu();
  const int limit = CSkinComboBox::GetMenuTextLimit();
  // The text is shortened before its ampersands are escaped, so the limit counts what the user
  // sees and no doubled ampersand is cut in half.
  auto item = [limit](int album) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03d - Album%03d", album, album);
    std::string text = buf;
    CSkinComboBox::EllipsizeText(text, limit);
    return CSkinComboBox::EscapeAmpersands(text);
  };
  char buf[40];
  // Three levels of hundreds, tens and single albums. For hundred 1 and ten 2, first is 121: the
  // entry "Album 121 - 130" stands inside "Album101 - 200". The division drops a remainder, so
  // kAlbums has to be a multiple of 100 for each album to have an entry.
  for (int hundred = 0; hundred < kAlbums / 100; ++hundred) {
    plat::Menu group = plat::Menu::CreatePopupMenu();
    for (int ten = 0; ten < 10; ++ten) {
      const int first = hundred * 100 + ten * 10 + 1;
      plat::Menu tens = plat::Menu::CreatePopupMenu();
      // Album a has the command kCommandBase + a - 1; AlbumOfCommand turns this round, so the two
      // must change together.
      for (int a = first; a < first + 10; ++a) tens.AppendMenu(plat::MF_STRING, kCommandBase + a - 1, item(a));
      std::snprintf(buf, sizeof buf, "Album %03d - %03d", first, first + 9);
      group.AppendMenu(plat::MF_POPUP, tens, buf);
    }
    std::snprintf(buf, sizeof buf, "Album%03d - %03d", hundred * 100 + 1, hundred * 100 + 100);
    menu.AppendMenu(plat::MF_POPUP, group, buf);
  }
  // Play lists are numbered straight on after the last album and share its command range, which
  // lets SelectAlbum take either kind as one number.
  plat::Menu lists = plat::Menu::CreatePopupMenu();
  for (int a = kAlbums + 1; a <= kAlbums + kPlayLists; ++a)
    lists.AppendMenu(plat::MF_STRING, kCommandBase + a - 1, item(a));
  menu.AppendMenu(plat::MF_POPUP, lists, "Play List");
  return menu;
}

int CEasyMenuWnd::AlbumOfCommand(plat::UINT_PTR command) {
  // A dismissed menu returns command 0, which comes out below 1 as long as kCommandBase is
  // positive, and so becomes 0 for no choice.
  const int album = static_cast<int>(command) - kCommandBase + 1;
  return album >= 1 && album <= kAlbums + kPlayLists ? album : 0;
}

bool CEasyMenuWnd::OpenList() {
  plat::Menu menu = BuildMenu(m_pSettings);
  // False means that no menu could be shown; a menu closed without a choice still counts as opened
  // and gives true.
  if (menu.IsNull()) return false;
  plat::POINT at{m_rc.left, m_rc.top};
  plat::ClientToScreen(m_pOwner, &at);
  const plat::UINT_PTR command =
      menu.TrackPopupMenu(plat::TPM_RIGHTALIGN | plat::TPM_RETURNCMD | plat::TPM_NONOTIFY, at.x, at.y, m_pOwner);
  const int album = AlbumOfCommand(command);
  // The menu runs its own message loop, so the function may have changed while it was open. The
  // choice is dropped if the hard disk is no longer current.
  if (album == 0 || CEasyWizard::CurrentFunction(m_pSettings) != slot::kHd) return true;
  CQuendayDoc* doc = CEasyWizard::Doc(m_pObjects);
  if (auto* hd = doc != nullptr ? dynamic_cast<CHdUnitApi*>(doc->GetHdUnit()) : nullptr) hd->SelectAlbum(album);
  return true;
}

void CEasyMenuWnd::Draw(plat::Dc& dc, const plat::Font& font) const {
  dc.FillSolidRect(m_rc, CEasyMdSpacePanel::kField);
  dc.SelectFont(font);
  dc.SetTextColor(plat::RGB(255, 255, 255));
  plat::RECT rc{m_rc.left + 6, m_rc.top, m_rc.right - 16, m_rc.bottom};
  dc.DrawText("Album", &rc, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX);
  DrawEasyChoice(dc, plat::RECT{2271, 0, 2283, 10}, plat::POINT{m_rc.right - 14, m_rc.top + 7}, false);
}

// ------------------------------------------------------------------ MD space

CEasyMdSpacePanel::CEasyMdSpacePanel(CEasyWizard* wizard, CEasyRecordPanel* recordPanel, int pictureId)
    : CEasyStepPanel(wizard, kTemplate, pictureId, plat::SIZE{kWidth, kHeight}), m_pRecord(recordPanel) {
  m_captionMode = plat::LoadBitmap(kCaptionMode);
  m_captionErase = plat::LoadBitmap(kCaptionErase);
}

CEasyMdSpacePanel::~CEasyMdSpacePanel() = default;

void CEasyMdSpacePanel::InitPanel() {
  CMdDeck* md = CEasyWizard::MdDeck(m_pHost);
  // A negative count is taken as an empty disc. The mode below is held to 0-3 because it picks one
  // of four radio buttons and is added to a string number.
  m_nTracks = md != nullptr ? std::max(md->GetTrackCount(0), 0) : 0;
  m_nMode = md != nullptr ? std::clamp(md->GetRecMode(), 0, 3) : 0;
  m_pFrom = AddEdit(kFromId, 0, 0, 10, 10, plat::WS_BORDER | plat::WS_TABSTOP);
  m_pTo = AddEdit(kToId, 0, 0, 10, 10, plat::WS_BORDER | plat::WS_TABSTOP);
  auto place = [](plat::Edit* e, const plat::RECT& rc) {
    if (e != nullptr) plat::MoveWindow(e, rc.left, rc.top, rc.Width(), rc.Height());
  };
  place(m_pFrom, kFromField);
  place(m_pTo, kToField);
  // The fields start with the whole disc: 1 to 12 for twelve tracks, 0 to 0 for none.
  SetRange(std::to_string(m_nTracks > 0 ? 1 : 0), std::to_string(m_nTracks));
  AddButton(kOk, [this] { OnOK(); });
  AddButton(kCancelMd, [this] { OnCancel(); });
  ReadTime();
  // The system is switched to MD while this panel is open; OnSecondClosed switches it back to the
  // source. A tuner source is left alone at both ends.
  if (Wizard()->GetSourceType() != slot::kTuner) CEasyWizard::SelectFunction(m_pHost, slot::kMd);
}

void CEasyMdSpacePanel::SetRange(const std::string& from, const std::string& to) {
  SetDlgItemText(kFromId, from);
  SetDlgItemText(kToId, to);
}

void CEasyMdSpacePanel::ReadTime() {
  CMdDeck* md = CEasyWizard::MdDeck(m_pHost);
  if (md == nullptr) {
    // -1 marks an unknown time, which TimeLine shows as dashes.
    m_nSeconds = -1;
    return;
  }
  // Time mode 4 is set just for this reading and must come before it; the deck is left in mode 0.
  md->SetTimeMode(4);
  m_nSeconds = md->GetDiscTime(0, 5);
  md->SetTimeMode(0);
}

std::string CEasyMdSpacePanel::TimeLine() const {
  // 754 seconds give " 12" minutes and " 34" seconds; an unknown time gives "--" for both.
  auto part = [](int v) { return v < 0 ? std::string("--") : " " + std::to_string(v); };
  const int minutes = m_nSeconds < 0 ? -1 : m_nSeconds / 60;
  const int seconds = m_nSeconds < 0 ? -1 : m_nSeconds % 60;
  return plat::LoadString(kStrRecordable) + part(minutes) + plat::LoadString(kStrMinutes) + part(seconds) +
         plat::LoadString(kStrSeconds);
}

void CEasyMdSpacePanel::RegisterItems(CFocusNavigator& nav) {
  // The modes must stay the first four items, since ChooseMode and OnArrowKey use the item number
  // as the mode. The counter moves on only for fields that exist, so the numbering has no gaps.
  int n = 0;
  for (int mode = 0; mode < 4; ++mode, ++n) {
    const plat::POINT at = RadioAt(mode);
    nav.SetItem(n, 0, at.x - 3, at.y - 3, at.x + 60, at.y + 15, 0, kFace, FocusItem::kArea);
  }
  if (m_pFrom != nullptr) nav.SetItem(n++, 1, kFromField.left, kFromField.top, kFromField.right, kFromField.bottom, 0,
                                      kFace, FocusItem::kSpinEdit, m_pFrom);
  if (m_pTo != nullptr)
    nav.SetItem(n++, 2, kToField.left, kToField.top, kToField.right, kToField.bottom, 0, kFace, FocusItem::kSpinEdit, m_pTo);
  for (int i = 0; i < ButtonCount(); ++i, ++n) {
    const plat::RECT r = Button(i).GetRect();
    nav.SetItem(n, 3 + i, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, 0, kFace, FocusItem::kButton);
  }
  nav.SetCount(n);
}

void CEasyMdSpacePanel::DrawFrame(plat::Dc& dc, plat::RECT frame, const plat::Bitmap& caption) const {
  dc.FrameRect(frame, plat::Brush::Solid(kInk));
  if (caption.IsNull()) return;
  plat::Dc pic;
  pic.SelectBitmap(caption);
  // The caption picture is laid over the frame's top edge, 10 pixels in and 5 above, so it has to
  // be drawn after the frame.
  dc.BitBlt(frame.left + 10, frame.top - 5, caption.Width(), caption.Height(), &pic, 0, 0, plat::SRCCOPY);
}

void CEasyMdSpacePanel::PaintContent(plat::Dc& dc) {
  dc.SetTextColor(kInk);
  DrawFrame(dc, kModeFrame, m_captionMode);
  DrawFrame(dc, kEraseFrame, m_captionErase);
  // The labels keep to the room before the next choice or field.
  const plat::Font small = plat::Font::Create(11, 400, "Arial");
  const plat::Font previous = dc.SelectFont(small);
  for (int mode = 0; mode < 4; ++mode) {
    const plat::POINT at = RadioAt(mode);
    DrawEasyChoice(dc, kEasyRadioCell, at, mode == m_nMode);
    dc.TextOut(at.x + 18, at.y + 1, plat::LoadString(kStrRecModes + mode));
  }
  const plat::UINT right = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_RIGHT | plat::DT_NOPREFIX;
  plat::RECT from{24, kFromField.top, kFromField.left - 4, kFromField.bottom};
  dc.DrawText(plat::LoadString(kStrEraseFrom), &from, right);
  plat::RECT to{kFromField.right + 4, kFromField.top, kToField.left - 4, kToField.bottom};
  dc.DrawText(plat::LoadString(kStrEraseTo), &to, right);
  // The earlier font comes back before the time line is drawn; only the labels use the small one.
  dc.SelectFont(previous);
  dc.TextOut(20, 186, TimeLine());
}

void CEasyMdSpacePanel::ChooseMode(int mode) {
  // Pressing the mode already chosen sends nothing to the deck.
  if (mode == m_nMode || mode < 0 || mode > 3) return;
  CMdDeck* md = CEasyWizard::MdDeck(m_pHost);
  // The choice is kept and shown even without a deck; the steps after the null check need one.
  m_nMode = mode;
  Navigator().SetCurrent(mode);
  plat::InvalidateRect(this, nullptr, false);
  if (md == nullptr) return;
  m_bChangingMode = true;
  plat::BeginWaitCursor();
  md->SetRecMode(mode);
  plat::EndWaitCursor();
  m_bChangingMode = false;
  // Other views are told after the deck has been given the mode, so what they read from it in
  // answer is not from before the call.
  if (CQuendayDoc* doc = CEasyWizard::Doc(m_pHost))
    doc->Broadcast(CUpdateHint(hint::kCategoryMdA, HintCode::kRecordingMode, mode));
  // How much fits on an MD depends on the recording mode, so the time is read and painted again.
  ReadTime();
  plat::InvalidateRect(this, nullptr, false);
}

bool CEasyMdSpacePanel::OnContentPress(plat::POINT pt) {
  for (int mode = 0; mode < 4; ++mode) {
    const plat::POINT at = RadioAt(mode);
    // Only the 12 by 12 pixel circle reacts to a press, not its label; the right and bottom edges
    // are outside.
    if (plat::PtInRect(plat::RECT{at.x, at.y, at.x + 12, at.y + 12}, pt)) {
      ChooseMode(mode);
      return true;
    }
  }
  return false;
}

void CEasyMdSpacePanel::OnArrowKey(int vk) {
  const int current = Navigator().GetCurrent();
  // Arrow keys move the focus among the four modes and stop at both ends. They leave the deck's
  // mode as it is.
  if (current < 0 || current > 3 || (vk != plat::VK_LEFT && vk != plat::VK_RIGHT)) return;
  const int mode = vk == plat::VK_RIGHT ? std::min(current + 1, 3) : std::max(current - 1, 0);
  Navigator().SetCurrent(mode);
}

void CEasyMdSpacePanel::Close() {
  // Posted, not sent: the record panel deletes this object when it handles the command, and the
  // method that called Close must have returned by then.
  if (m_pRecord != nullptr && m_pRecord->GetSafeHwnd())
    plat::PostMessage(m_pRecord, plat::WM_COMMAND, kCmdClosed, 0);
}

void CEasyMdSpacePanel::OnCancel() { Close(); }

void CEasyMdSpacePanel::OnOK() {
  if (IsHeld()) return;
  Erase();
}

void CEasyMdSpacePanel::Erase() {
  CMdDeck* md = CEasyWizard::MdDeck(m_pHost);
  // With no tracks or no deck there is nothing to erase, so OK just closes the panel.
  if (m_nTracks == 0 || md == nullptr) {
    Close();
    return;
  }
  if (!md->IsDiscWritable(0)) {
    std::string text;
    md->GetErrorText(deckres::kWriteProtected, &text);
    ShowError(text, plat::MB_ICONHAND);
    Close();
    return;
  }
  int from = 0;
  int to = 0;
  // A bad entry leaves the panel open so that the user can correct it, unlike the write-protected
  // disc above.
  if (!ParseTrack(GetDlgItemText(kFromId), &from) || !ParseTrack(GetDlgItemText(kToId), &to)) {
    ShowError(plat::LoadString(kStrBadRange), plat::MB_ICONHAND);
    return;
  }
  // The ends may be typed in either order: 8 to 3 erases tracks 3 to 8.
  if (from > to) std::swap(from, to);
  if (from < 1 || to > m_nTracks) {
    ShowError(plat::LoadString(kStrBadRange), plat::MB_ICONHAND);
    return;
  }
  // From here to UnblockView there must be no early return, or the view would stay blocked and the
  // erasing flag set.
  m_bErasing = true;
  Wizard()->BlockView();
  auto popup = std::make_unique<CMessagePopupDlg>(m_pHost, m_pHost, this, plat::LoadString(kStrErasing), 0);
  // The popup is laid over the panel's place. If it cannot be created, the erase goes on without
  // it.
  if (popup->Create(this)) {
    plat::RECT rc;
    plat::GetWindowRect(this, &rc);
    plat::MoveWindow(popup.get(), rc.left, rc.top, CEasyStepPanel::kWidth, CEasyStepPanel::kHeight);
  }
  const int count = md->GetTrackCount(0);
  // EraseTracks is given no range; the selected flags carry it. Marks left on other tracks are
  // therefore cleared first, or they would be part of the selection. For 3 to 5, all tracks lose
  // the mark and then 3, 4 and 5 get it.
  for (int t = 1; t <= count; ++t) md->SetTrackFlags(t, md->GetTrackFlags(t, 0) & ~trackflag::kSelected, 0);
  for (int t = from; t <= to; ++t) md->SetTrackFlags(t, md->GetTrackFlags(t, 0) | trackflag::kSelected, 0);
  const int rc = md->Edits().EraseTracks();
  if (rc != 0) {
    // After a failure the marks are taken off again, so a later edit does not find them still
    // selected.
    for (int t = from; t <= to; ++t) md->SetTrackFlags(t, md->GetTrackFlags(t, 0) & ~trackflag::kSelected, 0);
    // An erase the stereo's silence cut short is told after the lost link's
    // box when the disc, read again, still holds as many tracks.
    ShowDeckError(md, rc, plat::MB_ICONHAND, [md, count] { return md->GetTrackCount(0) == count; });
  }
  popup.reset();
  Wizard()->UnblockView();
  m_bErasing = false;
  Close();
}

CEasyMdSpacePanelEx::CEasyMdSpacePanelEx(CEasyWizard* wizard, CEasyRecordPanel* recordPanel)
    : CEasyMdSpacePanel(wizard, recordPanel, kAlbumPicture), m_menu(this, m_pHost, m_pHost) {
  m_captionAlbum = plat::LoadBitmap(kCaptionAlbum);
}

void CEasyMdSpacePanelEx::InitPanel() {
  // The base InitPanel is not called: this window has no track fields and does not switch to MD.
  // OpenList applies an album as soon as it is picked, so both buttons merely close.
  m_menu.Place(kMenuRect);
  AddButton(kOkEx, [this] { Close(); });
  AddButton(kCancelEx, [this] { Close(); });
}

void CEasyMdSpacePanelEx::RegisterItems(CFocusNavigator& nav) {
  nav.SetItem(0, 0, kMenuRect.left - 2, kMenuRect.top - 2, kMenuRect.right + 2, kMenuRect.bottom + 2, 0, kFace,
              FocusItem::kArea);
  // Item 0 is the album field, so button i becomes item i + 1.
  int n = 1;
  for (int i = 0; i < ButtonCount(); ++i, ++n) {
    const plat::RECT r = Button(i).GetRect();
    nav.SetItem(n, n, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, 0, kFace, FocusItem::kButton);
  }
  nav.SetCount(n);
}

void CEasyMdSpacePanelEx::PaintContent(plat::Dc& dc) {
  DrawFrame(dc, kAlbumFrame, m_captionAlbum);
  m_menu.Draw(dc, PanelFont());
}

bool CEasyMdSpacePanelEx::OnContentPress(plat::POINT pt) {
  if (!plat::PtInRect(kMenuRect, pt)) return false;
  m_menu.OpenList();
  return true;
}

// ------------------------------------------------------------------ settings

CEasyRecordPanel::CEasyRecordPanel(CEasyWizard* wizard) : CEasyStepPanel(wizard, kTemplate, kPicture) {}

// The second panel points back to this one, so it is destroyed first.
CEasyRecordPanel::~CEasyRecordPanel() { m_pSecond.reset(); }

void CEasyRecordPanel::InitPanel() {
  AddButton(kStart, [this] { OnStart(); });
  AddButton(kBack, [this] { Wizard()->Go(CEasyWizard::kBack); });
  AddButton(kCancel, [this] { Wizard()->Go(CEasyWizard::kCancel); });
  AddButton(kSecond, [this] { OpenSecondPanel(); });
  BuildTexts();
}

// With the names CD and MD, disc 3, destination disc 1 and mode 2, the first line reads "Record
// CD3 to MD1 with LP2". A tuner source gets no number, and the mode is added for an MD destination
// only.
void CEasyRecordPanel::BuildTexts() {
  FunctionSlot type = slot::kCd, destType = slot::kCd;
  int disc = 0, preset = 0, destDisc = 0;
  Wizard()->GetSource(&type, &disc, &preset);
  Wizard()->GetDestination(&destType, &destDisc);
  m_line1 = "Record " + FunctionName(m_pHost, type);
  if (type != slot::kTuner) m_line1 += std::to_string(disc);
  m_line1 += " to " + FunctionName(m_pHost, destType) + std::to_string(destDisc);
  if (destType == slot::kMd) {
    CMdDeck* md = CEasyWizard::MdDeck(m_pHost);
    const int mode = md != nullptr ? std::clamp(md->GetRecMode(), 0, 3) : 0;
    m_line1 += " with " + plat::LoadString(kStrRecModes + mode);
  }
  CRecJob* job = CEasyWizard::Job(m_pHost);
  // A broadcast can only be recorded as it plays, so a tuner source is shown at normal speed
  // whatever the job says.
  const bool high = type != slot::kTuner && job != nullptr && job->IsHighSpeed();
  m_line2 = " in " + plat::LoadString(high ? kStrHighSpeed : kStrNormalSpeed) + ".";
}

void CEasyRecordPanel::SetMessage(const std::string& text) {
  m_message = text;
  plat::InvalidateRect(this, nullptr, false);
}

void CEasyRecordPanel::RegisterItems(CFocusNavigator& nav) {
  for (int i = 0; i < ButtonCount(); ++i) {
    const plat::RECT r = Button(i).GetRect();
    nav.SetItem(i, i, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, 0, kFace, FocusItem::kButton);
  }
  nav.SetCount(ButtonCount());
}

void CEasyRecordPanel::PaintContent(plat::Dc& dc) {
  // The texts are built at each paint to follow a mode or speed changed meanwhile; the fill then
  // removes the old lines, which may have been longer.
  BuildTexts();
  dc.FillSolidRect(plat::RECT{74, 61, 274, 91}, kFace);
  dc.SetTextColor(kInk);
  dc.TextOut(74, 61, m_line1);
  dc.TextOut(74, 76, m_line2);
  if (m_message.empty()) return;
  dc.SetTextColor(kMessageColour);
  plat::RECT rc = kMessageRect;
  dc.DrawText(m_message, &rc, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX | plat::DT_END_ELLIPSIS);
}

bool CEasyRecordPanel::CheckDisc(FunctionSlot type, int disc) {
  CDiscDeck* deck = GetSourceDevice(Wizard()->Host(), type);
  // An open tray counts as no disc only on a deck with a single slot; with several slots the
  // wanted slot alone decides. An answer of 0 or less from IsDiscPresent means missing.
  const bool missing = deck == nullptr || (deck->GetDiscSlotCount() == 1 && deck->CurrentPlayState() == PlayState::kTrayOpen) ||
                       deck->IsDiscPresent(disc) <= 0;
  if (!missing) return true;
  ShowError(plat::LoadString(kStrNoDisc) + "(" + FunctionName(m_pHost, type) + ")", plat::MB_ICONHAND);
  return false;
}

void CEasyRecordPanel::OnStart() {
  FunctionSlot type = slot::kCd, destType = slot::kCd;
  int disc = 0, preset = 0, destDisc = 0;
  Wizard()->GetSource(&type, &disc, &preset);
  Wizard()->GetDestination(&destType, &destDisc);
  // The destination is checked first and the first failure ends the start, so the user sees one
  // error box at a time. The tuner has no disc to check.
  if (!CheckDisc(destType, destDisc)) return;
  if (type != slot::kTuner && !CheckDisc(type, disc)) return;
  Wizard()->Go(CEasyWizard::kRecord);
}

void CEasyRecordPanel::OpenSecondPanel() {
  // Paired with StartTuner in OnSecondClosed.
  Wizard()->AbortTuner();
  if (m_pSecond) return;
  if (Wizard()->GetSourceType() == slot::kHd) m_pSecond = std::make_unique<CEasyMdSpacePanelEx>(Wizard(), this);
  else m_pSecond = std::make_unique<CEasyMdSpacePanel>(Wizard(), this);
  // A window that failed to open is dropped, otherwise the check above would refuse every later
  // try.
  if (!m_pSecond->Open(this)) m_pSecond.reset();
}

void CEasyRecordPanel::OnSecondClosed() {
  // The focus moves here before the second panel's window is destroyed, so it is not lost with
  // that window.
  plat::SetFocus(this);
  m_pSecond.reset();
  const FunctionSlot type = Wizard()->GetSourceType();
  // Undoes the switch to MD made when the MD panel opened.
  if (type != slot::kTuner) CEasyWizard::SelectFunction(m_pHost, type);
  BuildTexts();
  plat::InvalidateRect(this, nullptr, false);
  Wizard()->StartTuner();
  plat::SetActiveWindow(this);
}

bool CEasyRecordPanel::PreTranslateMessage(plat::MSG* msg) {
  // Ctrl+Tab goes to the second panel while one is open.
  if (m_pSecond && msg->message == plat::WM_KEYDOWN && static_cast<int>(msg->wParam) == plat::VK_TAB &&
      plat::IsKeyDown(plat::VK_CONTROL) && (msg->hwnd == this || plat::IsChild(this, msg->hwnd))) {
    plat::SetActiveWindow(m_pSecond.get());
    return true;
  }
  return CEasyStepPanel::PreTranslateMessage(msg);
}

plat::LRESULT CEasyRecordPanel::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  // The posted command arrives here from the message loop, outside the second panel's own methods,
  // so deleting that panel is possible now.
  if (msg == plat::WM_COMMAND && plat::LOWORD(wParam) == CEasyMdSpacePanel::kCmdClosed) {
    OnSecondClosed();
    return 0;
  }
  return CEasyStepPanel::WindowProc(msg, wParam, lParam);
}

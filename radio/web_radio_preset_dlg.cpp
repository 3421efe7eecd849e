// The web radio's preset memory dialog.
#include "radio/web_radio_preset_dlg.h"

#include <cstdio>
#include <string>

#include "app/error_message.h"
#include "link/program_messages.h"
#include "platform/ui/msgbox.h"
#include "radio/preset_dlg_colours.h"
#include "radio/url_check.h"
#include "radio/web_radio_deck.h"
#include "skin/spin_edit.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

namespace {

// The reset button's face on the shared atlas.
constexpr plat::RECT kResetFace{2448, 65, 2548, 91};
// After a reset the preset lists read the presets again.
constexpr HintCode kResetHintCode = HintCode::kPressEnded;
// The widest fields end at x 276 and the reset button at y 246, which leaves margins of 24 and 16
// pixels.
constexpr int kClientWidth = 300, kClientHeight = 262;
constexpr const char* kAddressRefused = "This address cannot be played, so it was not stored.";

}  // namespace

// The navigator only stores the pointer here. It must not use it yet, because the controls
// declared after it are not constructed at this point.
CWebRadioPresetDlg::CWebRadioPresetDlg(CAppModal* modal, CAppFrames* frames, CWebRadioDeck* deck, plat::HWND parent)
    : CPresetMemoryDlg(modal, frames, parent), m_nav(this), m_pDeck(deck) {
  SetFocusNavigator(&m_nav);
  SetDragByBody(true);
}

CWebRadioPresetDlg::~CWebRadioPresetDlg() {
  // The window has to go while this class's controls, fonts and overrides still exist; a base
  // destructor would run after they are gone.
  if (GetSafeHwnd()) DestroyWindow();
}

CUnitDocument* CWebRadioPresetDlg::Document() const { return m_pDeck != nullptr ? m_pDeck->GetDocument() : nullptr; }

// The deck presents its presets as the tracks of disc 1. The 0 without a deck also keeps the name
// loop in OnInitDialog from using the null pointer.
int CWebRadioPresetDlg::PresetCount() const { return m_pDeck != nullptr ? m_pDeck->GetTrackCount(1) : 0; }

bool CWebRadioPresetDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // Only the Memory page: a smaller window, its buttons beside the reset.
  // The template maps to 350 x 292 pixels here: made 25 narrower and 50
  // lower (325 x 242) it would cut the reset button (y 220-246) and leave
  // Memory and Memory Cancel, at their template place (y 256), outside the
  // window. The window holds the page's controls instead, with the two
  // buttons on the reset button's line.
  plat::RECT win, client;
  plat::GetWindowRect(this, &win);
  plat::GetClientRect(this, &client);
  // The call takes the outer size, so the frame's share, window minus client, is added to the
  // wanted client size. A window 316 wide with a client area of 310 has 6 pixels of frame and
  // becomes 306 wide.
  plat::SetWindowPos(this, nullptr, 0, 0, kClientWidth + win.Width() - client.Width(),
                     kClientHeight + win.Height() - client.Height(),
                     plat::SWP_NOMOVE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
  NotifyMdOpen();
  CommitTitleEdits();
  ShowPicture();
  plat::SetWindowPos(GetDlgItem(kMemoryId), nullptr, 150, kResetRect.top, 0, 0,
                     plat::SWP_NOSIZE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
  plat::SetWindowPos(GetDlgItem(kMemoryCancelId), nullptr, 216, kResetRect.top, 0, 0,
                     plat::SWP_NOSIZE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
  m_font14 = plat::Font::Create(14, plat::FW_NORMAL, "Arial");
  m_font12 = plat::Font::Create(12, plat::FW_NORMAL, "Arial");
  m_reset.Place(kResetRect, kResetFace, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);

  // Starts at the deck's selected preset, else at the one now current, else at 1; the deck's 0
  // stands for none in both cases.
  int preset = 1;
  if (m_pDeck != nullptr) {
    if (const int selected = m_pDeck->GetSelectedPreset(); selected != 0) preset = selected;
    else if (const int current = m_pDeck->GetCurrentTrack(); current != 0) preset = current;
  }
  m_spin.Create(kSpinRect, this, presetdlg::kFieldText, presetdlg::kFieldBack);
  m_spin.SetMaximum(PresetCount());
  m_spin.SetValue(preset);
  m_spin.SetReadOnly();
  m_nameBox.CreateWithMode(kNameBoxRect, this, presetdlg::kFieldText, presetdlg::kFieldBack, 1, 1);
  m_url.CreateWithMode(kUrlRect, this, presetdlg::kFieldText, presetdlg::kFieldBack, 0, 1);
  m_nameBox.ResetState();
  // Names are appended from number 1 upwards, so list index 0 is station 1. ShowDefaultStation
  // depends on this when it adds 1 to the index.
  for (int n = 1; n <= PresetCount(); ++n) {
    std::string name;
    m_pDeck->GetDefaultName(n, &name);
    m_nameBox.AppendItem(name);
  }
  m_spin.Announce(m_spin.GetValue());

  BecomeModal();
  m_nav.SetOwner(this);
  // Six is the number of items RegisterFocusItems sets, so the two change together. That method
  // reads the places of the two Memory buttons, which is why they are moved further up.
  m_nav.Init(6);
  return true;
}

// The order matters beyond the focus path: HandleKey knows Memory and Memory Cancel only as the
// last two items, so a new item belongs before them.
void CWebRadioPresetDlg::RegisterFocusItems() {
  int i = 0;
  // The item's frame lies 2 pixels outside the control: the number field at 28, 83, 88, 111 gets
  // 26, 81, 90, 113. A skin button is set on the same item by a second call, with i - 1 because
  // the first call has already counted on.
  auto add = [&](int group, const plat::RECT& rc, int kind, plat::Window* control, CSkinButton* button = nullptr) {
    m_nav.SetItem(i++, group, rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2, 0, presetdlg::kItemFrame, kind, control);
    if (button != nullptr) m_nav.SetItem(i - 1, group, rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2, 0,
                                         presetdlg::kItemFrame, kind, button);
  };
  add(0, kSpinRect, FocusItem::kSpinEdit, &m_spin);
  add(1, kNameBoxRect, FocusItem::kComboBox, &m_nameBox);
  add(2, kUrlRect, FocusItem::kComboBox, &m_url);
  add(3, kResetRect, FocusItem::kButton, nullptr, &m_reset);
  const plat::RECT memory = m_nav.GetChildRect(GetDlgItem(kMemoryId));
  m_nav.SetItem(i++, 4, memory.left, memory.top, memory.right, memory.bottom, 0, presetdlg::kItemFrame, FocusItem::kArea);
  const plat::RECT cancel = m_nav.GetChildRect(GetDlgItem(kMemoryCancelId));
  m_nav.SetItem(i++, 5, cancel.left, cancel.top, cancel.right, cancel.bottom, 0, presetdlg::kItemFrame, FocusItem::kArea);
  m_nav.SetCount(i);
}

// ---------------------------------------------------------------------------
// Fields

void CWebRadioPresetDlg::ShowPreset() {
  std::string name, url;
  // An empty number field, or no deck, leaves both strings empty, so the fields are cleared
  // instead of keeping another preset's texts.
  const std::string text = m_spin.GetText();
  if (!text.empty() && m_pDeck != nullptr) {
    m_pDeck->GetPresetName(m_spin.GetValue(), &name);
    m_pDeck->GetPresetUrl(m_spin.GetValue(), &url);
  }
  m_nameBox.SetText(name);
  m_url.SetText(url);
}

// Fills the fields from the built-in station at a list index counted from 0. The deck's presets
// are not touched until OnMemory.
void CWebRadioPresetDlg::ShowDefaultStation(int index) {
  if (m_pDeck == nullptr) return;
  std::string name, url;
  m_pDeck->GetDefaultName(index + 1, &name);
  m_pDeck->GetDefaultUrl(index + 1, &url);
  m_nameBox.SetText(name);
  m_url.SetText(url);
}

void CWebRadioPresetDlg::Refresh() {
  // The maximum is taken from the deck again before the number is announced.
  m_spin.SetMaximum(PresetCount());
  m_spin.Announce(m_spin.GetValue());
  plat::InvalidateRect(this, nullptr, true);
}

// ---------------------------------------------------------------------------
// Painting

void CWebRadioPresetDlg::Paint() {
  plat::PaintDc dc(this);
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(presetdlg::kLabelColour);
  dc.SelectFont(m_font14);
  DrawLabel(dc, {30, 40, kClientWidth, 69 - 1}, "Memory");
  dc.SelectFont(m_font12);
  // Each field label ends one pixel above its field, here at 83 - 1 = 82.
  DrawLabel(dc, {30, 69, kClientWidth, kSpinRect.top - 1}, "Preset Memory No.");
  DrawLabel(dc, {30, 118, kClientWidth, kNameBoxRect.top - 1}, "Station Name");
  DrawLabel(dc, {30, 165, kClientWidth, kUrlRect.top - 1}, "URL");
  m_reset.Draw(dc);
  m_nav.DrawIndicator(dc, m_nav.IsActive());
  for (int i = 0; i < m_nav.GetCount(); ++i) m_nav.DrawItemFrame(dc, i, i == m_nav.GetCurrent());
}

// ---------------------------------------------------------------------------
// Actions

void CWebRadioPresetDlg::OnMemory() {
  const std::string text = m_spin.GetText();
  int n = 0;
  // The number is parsed from the text, so an empty or non-numeric field stores nothing. With 20
  // presets, 0 and 21 are turned away by the range check below.
  if (text.empty() || m_pDeck == nullptr || std::sscanf(text.c_str(), "%d", &n) != 1) return;
  if (n < 1 || n > PresetCount()) return;
  // A name the deck refuses (double-byte characters) is left as it was.
  m_pDeck->SetPresetName(n, m_nameBox.GetText());
  // An address that can never play is refused now, with the reason, rather
  // than failing without one each time it is played; the name is stored and
  // both fields stay as typed, so that the address can be mended.
  const std::string url = m_url.GetText();
  if (const std::string problem = WebAddressProblem(url); !problem.empty()) {
    plat::InvalidateRect(this, nullptr, true);
    CStackMarker().ShowErrorMessage(plat::Utf8{std::string(kAddressRefused) + "\n" + problem},
                                    plat::MB_OK | plat::MB_ICONWARNING);
    return;
  }
  m_pDeck->SetPresetUrl(n, url);
  plat::InvalidateRect(this, nullptr, true);
}

// Undoes nothing: what OnMemory has already handed to the deck stays there, and only text still in
// the fields is dropped.
void CWebRadioPresetDlg::OnMemoryCancel() { EndDialog(plat::IDCANCEL); }

// Only Cancel stops the reset: a question that cannot be shown, because
// another box is open, resets.
void CWebRadioPresetDlg::OnReset() {
  if (m_pDeck == nullptr) return;
  if (QuestionCanShow() && CStackMarker().ShowErrorMessage(kOverwriteString, plat::MB_OKCANCEL) == plat::IDCANCEL)
    return;
  // The presets are overwritten before the broadcast, because the lists read them again on that
  // hint. ShowPreset then replaces whatever was typed in the fields.
  m_pDeck->ResetToDefaults();
  if (CUnitDocument* doc = Document()) doc->Broadcast(CUpdateHint(hint::kCategoryWebRadio, kResetHintCode, 0));
  ShowPreset();
}

void CWebRadioPresetDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  // The reset button is painted by this dialog, so its presses are found by position. The press is
  // used up even when HoldButton answers false, and does not go on to the base class.
  if (plat::PtInRect(kResetRect, pt)) {
    if (presetdlg::HoldButton(this, m_reset)) OnReset();
    return;
  }
  CSkinnedDialog::OnLButtonDown(flags, pt);
}

bool CWebRadioPresetDlg::HandleKey(plat::UINT key) {
  const int count = m_nav.GetCount();
  const int current = m_nav.GetCurrent();
  // Without registered items there is nothing to act on, and count - 1 below would be no valid
  // index.
  if (count == 0) return false;
  if (key == plat::VK_RETURN || key == plat::VK_SPACE) {
    const FocusItem& item = m_nav.GetItem(current);
    if (item.nKind == FocusItem::kButton && item.pButton == &m_reset) {
      OnReset();
    } else if (current == count - 1) {
      // Returns at once, since the dialog has just been ended and needs no repaint.
      OnMemoryCancel();
      return true;
    } else if (current == count - 2) {
      // With six items this is index 4. Return or Space on a field matches no branch, yet the key
      // still counts as handled.
      OnMemory();
    }
  } else if (!presetdlg::MoveFocus(m_nav, key)) {
    return false;
  }
  // The actions above can show a message box, and the window may be gone by the time it closes.
  if (GetSafeHwnd()) plat::InvalidateRect(this, nullptr, false);
  return true;
}

void CWebRadioPresetDlg::OnPresetNumber(plat::WPARAM value) {
  // Any value other than 1 is taken as a choice in the name list.
  if (value == 1) ShowPreset();
  else ShowDefaultStation(m_nameBox.GetChoice());
}

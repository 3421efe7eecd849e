// The six pages of the option dialog: what each reads when the dialog opens,
// draws, does on a press, registers for the keyboard and applies on OK.
#include <algorithm>
#include <cstdio>

#include "app/option_dlg.h"
#include "app/pccd_drive_api.h"
#include "app/api/app_host.h"
#include "app/quenday_app.h"  // appsec
#include "app/quenday_doc.h"
#include "platform/core/profile.h"
#include "platform/ui/resources.h"
#include "skin/link_static.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"
#include "units/system_unit.h"

using namespace plat;

namespace {

// Second colour of the etched look: frames and separators pair a white line with a kEtchColour
// line one pixel above it (and, for frames, left of it).
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFocusNormal = ColorRef(0xCCCCCC);
// RegisterPageItems gives the PC Input page keyboard items only when the unit has at least one of
// these flags. USB and the PC function are offered as inputs too but do not count here.
constexpr std::uint32_t kOptionalInputs = caps::kAnalog1 | caps::kAnalog2 | caps::kInput6 | caps::kInput7 | caps::kInput8;

// The inputs a PC source may be given, in the order they are offered.
struct InputRow {
  // Tested against m_dwCaps; a row whose flag is not set gives no record.
  std::uint32_t flag;
  int code;
  // The slot whose name labels the record. On OK, a PC CD record with a code from 9 to 13 that is
  // not selected is given back to this slot.
  FunctionSlot homeSlot;
  bool audioFile;  // also offered to the audio-file source
};
// Row order is screen order, because the records are appended as the table is walked. The table
// has seven rows and each list holds kMaxInputs (6) records, so with all seven flags set the last
// row is left out of the PC CD list.
constexpr InputRow kInputRows[] = {
    {caps::kPcFunction, 18, slot::kPc, true},        {caps::kUsb, 17, slot::kUsb, true},
    {caps::kInput6, 9, slot::kInput6, false},        {caps::kInput7, 10, slot::kOpticalIn, false},
    {caps::kInput8, 11, slot::kInput8, false},       {caps::kAnalog1, 12, slot::kAnalogIn1, false},
    {caps::kAnalog2, 13, slot::kAnalogIn, false},
};
constexpr int kRowPitch = 17;
constexpr int kRowsPerFrame = 4;
constexpr int kColumnPitch = 170;  // a fifth and later record of a frame opens a second column

// Fills a column of four before moving right: record 3 stands at (72, 151), record 4 at (242,
// 100).
POINT AudioFileAt(int i) { return POINT{72 + kColumnPitch * (i / kRowsPerFrame), 100 + kRowPitch * (i % kRowsPerFrame)}; }
// The same grid 98 pixels lower, inside the PC CD frame: record 5 stands at (242, 215).
POINT PcCdInputAt(int i) { return POINT{72 + kColumnPitch * (i / kRowsPerFrame), 198 + kRowPitch * (i % kRowsPerFrame)}; }

// The inputs a PC source's stored assignment keeps: the digital and analog
// inputs (9 to 13) and USB (17); any other (the PC function's 18 too) is
// stored as no input. The document's save at the end of the program keeps
// 18 as well (KeepInputAssignment).
int StoredInput(int code) { return (code >= 9 && code <= 13) || code == 17 ? code : CSystemUnit::kNoCode; }

// Search engines; the stored value may be one past them (none chosen).
constexpr int kEngineRight[COptionDlg::kEngineCount] = {132, 132, 126, 130, 153};
// Equals 5 while the engine indices run from 0 to 4, so a comparison of m_nEngine with a part
// index is false for each part and no engine shows as chosen.
constexpr int kLastStoredEngine = COptionDlg::kEngineCount;
POINT EngineAt(int i) { return POINT{70, 135 + 19 * i}; }

// Print rows.
struct LabelRow {
  // The number the document uses for the label program. m_nLabelKind is compared with it, and it
  // is not the row index: row 0 has kind 8, row 1 has kind 3.
  int kind;
  int icon;
  int text;
  POINT part;
  // The icon's top left corner. The label window is placed from it too, 20 pixels right and 2
  // down.
  POINT iconAt;
  int focusWidth;  // the focus rectangle reaches this far right of the part
};
constexpr LabelRow kLabelRowsTable[COptionDlg::kLabelRows] = {
    {8, 2422, 63446, {70, 124}, {87, 123}, 180},
    {3, 2429, 63448, {70, 180}, {87, 179}, 183},
};

// Clip choices.
constexpr POINT kClipAt[3] = {{70, 135}, {70, 165}, {70, 183}};
// Each text stands 20 pixels right of its part and 2 down. DrawClip and ComputeTextRects both read
// this table, so the text and its focus rectangle move together.
constexpr POINT kClipTextAt[3] = {{90, 137}, {90, 167}, {90, 185}};

// A pitch of 15 leaves one free pixel between the 14-pixel parts; the fifth drive stands at y =
// 180, inside the frame that ends at 204.
POINT DriveAt(int i) { return POINT{70, 120 + 15 * i}; }
POINT DriveTextAt(int i) { return POINT{91, 123 + 15 * i}; }

// A drive by its letter, where the deck has no device name for it.
std::string DriveText(int letter) {
  // Letters count from 0, so 3 gives "CD-ROM(D:)": ten characters and the terminator, well within
  // the buffer.
  char buf[16];
  std::snprintf(buf, sizeof buf, "CD-ROM(%c:)", 'A' + letter);
  return buf;
}

// Only the 14 x 14 part counts, not the text beside it. PtInRect leaves out the right and bottom
// edges, so neighbouring parts cannot both be hit.
bool Hit(const CSkinButton& part, POINT pt) { return PtInRect(part.GetRect(), pt); }

// The part shows the state, drawn now.
void Show(Dc& dc, CSkinButton& part, bool pressed) {
  // Draws only what the caller passes, so a press handler must change its model before it calls
  // this.
  part.SetState(dc, pressed ? CSkinButton::kPressed : 0);
  part.Draw(dc);
}

}  // namespace

// ================================================================ helpers

CSystemUnit* COptionDlg::Unit() const {
  // Null without a document or without a main unit. The page operations test for it and then show
  // or apply nothing that needs the unit.
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? doc->GetMainUnit() : nullptr;
}

CPccdDriveApi* COptionDlg::PcCdDeck() const {
  // The cast also yields null when the document has no PC CD object or when that object does not
  // offer the drive interface, so callers need one test for all these cases.
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? dynamic_cast<CPccdDriveApi*>(doc->GetPcCd()) : nullptr;
}

std::string COptionDlg::DriveLabel(int letter) const {
  // The letter indexes the 26-entry table unchecked and must be 0 to 25. The deck is asked for a
  // name by drive number, not by letter; -1 in the table means the letter has no drive number, and
  // an empty name falls back to the letter text.
  CPccdDriveApi* deck = PcCdDeck();
  const int drive = m_driveTable[static_cast<size_t>(letter)];
  std::string name = deck != nullptr && drive != -1 ? deck->GetDriveName(drive) : std::string();
  return name.empty() ? DriveText(letter) : name;
}

// The size matches kChoiceSource, so a part is copied from the atlas without scaling. Right and
// bottom are exclusive.
RECT COptionDlg::ChoiceRect(int x, int y) { return RECT{x, y, x + kChoiceSize, y + kChoiceSize}; }

// Growing by 2 and shifting by -1 leaves a margin of 3 pixels at the left and top and 1 at the
// right and bottom. A part {70,135,84,149} with a text {90,137,150,150} gives {67,132,151,151}.
// UnionRect ignores an empty rectangle, so a record with an empty name gets a focus rectangle
// around its part alone.
RECT COptionDlg::FocusRectOf(RECT part, RECT text) {
  RECT rc;
  UnionRect(&rc, part, text);
  InflateRect(&rc, 2, 2);
  OffsetRect(&rc, -1, -1);
  return rc;
}

// Measures in a memory context, so it works before anything is painted. It has to use m_font, the
// font DrawPage selects, or the text rectangles would not fit the drawn texts; m_font must
// therefore exist before ComputeTextRects runs.
SIZE COptionDlg::TextSize(const std::string& text) const {
  Dc dc = Dc::CreateCompatible();
  dc.SelectBitmap(Bitmap::Create(1, 1));
  dc.SelectFont(m_font);
  return dc.GetTextExtent(text);
}

void COptionDlg::DrawText(Dc& dc, int x, int y, const std::string& text) { dc.TextOut(x, y, text); }

void COptionDlg::DrawGroupFrame(Dc& dc, RECT frame, RECT gap, POINT caption, const std::string& text) {
  // The gap in the frame holds its caption whole: as wide as the caption
  // and a pixel more, and down through both lines of the etched edge.
  gap.right = std::max(gap.right, caption.x + dc.GetTextExtent(text).cx + 1);
  // Rectangle leaves out its bottom row, so the gap must end at frame.top + 2 to cover both the
  // etched line and the white one below it. For the "PC CD" frame (top 187) a gap bottom of 188
  // becomes 189, which clears rows 187 and 188.
  gap.bottom = std::max(gap.bottom, frame.top + 2);
  const Pen oldPen = dc.SelectPen(Pen::Solid(1, kWhite));
  // With a filling brush the second rectangle would paint over the white lines that lie inside it
  // along the left and top edges.
  const Brush oldBrush = dc.SelectBrush(Brush::Null());
  dc.Rectangle(frame.left + 1, frame.top + 1, frame.right + 1, frame.bottom + 1);
  dc.SelectPen(Pen::Solid(1, kEtchColour));
  dc.Rectangle(frame);
  // The gap is cut after both rectangles and before the caption: earlier, the edge would run
  // through the text; later, the fill would wipe the text out.
  dc.SelectPen(Pen::Solid(1, kPageColour));
  dc.SelectBrush(Brush::Solid(kPageColour));
  dc.Rectangle(gap);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  DrawText(dc, caption.x, caption.y, text);
}

// Draws a white line at y and the etched one at y - 1, so y names the lower line of the pair.
// LineTo leaves out its end point, so x2 itself stays unpainted.
void COptionDlg::DrawSeparator(Dc& dc, int y, int x1, int x2) {
  const Pen oldPen = dc.SelectPen(Pen::Solid(1, kWhite));
  dc.MoveTo(x1, y);
  dc.LineTo(x2, y);
  dc.SelectPen(Pen::Solid(1, kEtchColour));
  dc.MoveTo(x1, y - 1);
  dc.LineTo(x2, y - 1);
  dc.SelectPen(oldPen);
}

// ============================================================ initialising

void COptionDlg::InitPcInput() {
  // Clearing the counts first leaves both lists empty when there is no unit. m_dwCaps must be set
  // before this runs, since it decides which records exist.
  m_nAudioCount = 0;
  m_nPcCdCount = 0;
  CSystemUnit* unit = Unit();
  if (unit == nullptr) return;
  // The codes the unit holds now decide the selection. A code that is not among the offered
  // records selects none, and ApplyPcInput then stores no input if the user leaves it so.
  const int audioCode = unit->GetFunctionCode(slot::kAudioFile);
  const int pcCdCode = unit->GetFunctionCode(slot::kPcCd);
  for (const InputRow& row : kInputRows) {
    if ((m_dwCaps & row.flag) == 0) continue;
    InputChoice c;
    c.code = row.code;
    c.homeSlot = row.homeSlot;
    unit->GetFunctionName(row.homeSlot, &c.name);
    if (row.audioFile && m_nAudioCount < kMaxInputs) {
      // One record is built per row and copied into both lists, so the selection is worked out
      // anew for each list. The codes in the table differ, so at most one record per list starts
      // selected.
      c.selected = audioCode == row.code ? 1 : 0;
      m_audio[static_cast<size_t>(m_nAudioCount++)] = c;
    }
    if (m_nPcCdCount < kMaxInputs) {
      c.selected = pcCdCode == row.code ? 1 : 0;
      m_pccd[static_cast<size_t>(m_nPcCdCount++)] = c;
    }
  }
}

void COptionDlg::InitSearchEngine() {
  // A value above the last stored one (5) starts again at the first engine;
  // 5 (no engine of the five) shows none chosen and is kept.
  m_nEngine = GetProfileInt(appsec::kOption, "SearchEngine", 0);
  if (m_nEngine > kLastStoredEngine) m_nEngine = 0;
}

void COptionDlg::InitLabelPrograms() {
  CQuendayDoc* doc = Doc();
  m_nLabelKind = doc != nullptr ? doc->GetLabelExportKind() : 3;
  // Kinds run from 3 to 9 but only 8 and 3 have a row. A kind such as 5 is kept, shows neither row
  // selected, and is written back unchanged on OK unless a row is pressed.
  if (m_nLabelKind < 3 || m_nLabelKind > 9) m_nLabelKind = 3;
  for (int r = 0; r < kLabelRows; ++r)
    m_bLabelPresent[static_cast<size_t>(r)] =
        doc != nullptr && doc->IsLabelProgramPresent(kLabelRowsTable[r].kind);
}

void COptionDlg::InitCddb() {
  m_bCddbSupported = false;
  CQuendayDoc* doc = Doc();
  if (doc == nullptr) return;
  // The first deck found decides, in the order PC CD, CD changer, DVD changer. A later deck is not
  // asked even when the first one cannot read track offsets.
  if (CPccdDriveApi* pccd = PcCdDeck()) m_bCddbSupported = pccd->CanReadTrackOffsets();
  else if (CCdDeck* cd = doc->GetCdChanger()) m_bCddbSupported = cd->CanReadTrackOffsets();
  else if (CDvdDeck* dvd = doc->GetDvdChanger()) m_bCddbSupported = dvd->CanReadTrackOffsets();
}

void COptionDlg::InitClip() {
  m_nClipAutoPlay = GetProfileInt(appsec::kOption, "ClipAutoPlay", 1);
  m_nClipDisplay = GetProfileInt(appsec::kOption, "ClipDisplay", 0);
  // Only the value 1 counts as on. For the display any other value shows "VIEWER", so exactly one
  // of entries 1 and 2 is set; the value read stays in m_nClipDisplay until a press changes it.
  m_clipSelected[0] = m_nClipAutoPlay == 1 ? 1 : 0;
  m_clipSelected[1] = m_nClipDisplay == 1 ? 1 : 0;
  m_clipSelected[2] = m_clipSelected[1] ? 0 : 1;
}

void COptionDlg::InitPcCdDrives() {
  // The table maps a letter (0 for A) to the deck's drive number. It is filled with -1 before the
  // early return, so without a deck no letter can be selected on OK.
  m_driveTable.fill(-1);
  m_nDriveCount = 0;
  m_nDriveLetter = 0;
  CPccdDriveApi* deck = PcCdDeck();
  if (Unit() == nullptr || deck == nullptr || (m_dwCaps & caps::kPcCdSource) == 0) return;
  const int found = std::min(deck->GetDriveList(m_driveTable.data()), kMaxDrives);
  // Collects the letters in alphabetical order until the count is reached, at most kMaxDrives.
  // With drives at D and E only, m_driveLetters becomes {3, 4}.
  for (int letter = 0; letter < CPccdDriveApi::kLetters && m_nDriveCount < found; ++letter)
    if (m_driveTable[static_cast<size_t>(letter)] != -1) m_driveLetters[static_cast<size_t>(m_nDriveCount++)] = letter;
  m_nDriveLetter = deck->GetCurrentDrive();
  // m_nDriveLetter indexes m_driveTable on OK, so a value outside the letters falls back to 0. If
  // A has no drive, no part shows as chosen and OK selects no drive.
  if (m_nDriveLetter < 0 || m_nDriveLetter >= CPccdDriveApi::kLetters) m_nDriveLetter = 0;
}

// Places the parts by the fixed capacities, not by the records found, so it does not depend on the
// Init methods. Parts past a count are placed but not drawn or hit, because those loops stop at
// the count.
void COptionDlg::PlaceParts() {
  auto place = [](CSkinButton& part, POINT at) {
    part.Place(ChoiceRect(at.x, at.y), kChoiceSource, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);
  };
  for (int i = 0; i < kEngineCount; ++i) place(m_engineParts[static_cast<size_t>(i)], EngineAt(i));
  for (int i = 0; i < kMaxInputs; ++i) {
    place(m_audioParts[static_cast<size_t>(i)], AudioFileAt(i));
    place(m_pccdParts[static_cast<size_t>(i)], PcCdInputAt(i));
  }
  for (int r = 0; r < kLabelRows; ++r) place(m_labelParts[static_cast<size_t>(r)], kLabelRowsTable[r].part);
  for (int i = 0; i < 3; ++i) place(m_clipParts[static_cast<size_t>(i)], kClipAt[i]);
  for (int i = 0; i < kMaxDrives; ++i) place(m_driveParts[static_cast<size_t>(i)], DriveAt(i));
}

namespace {

// A label that shows a text and lets presses through to the dialog.
class CPlainLabel : public CLinkStatic {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Makes the hit test go on to the window beneath in the same thread, so a click on the text
    // reaches the dialog.
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    // A press sent straight to the label ends here and does not reach the base class.
    if (msg == WM_LBUTTONDOWN) return 0;
    return CLinkStatic::WindowProc(msg, wParam, lParam);
  }
};

}  // namespace

// Needs m_bLabelPresent from InitLabelPrograms. Row 0 gets its window even when its program is
// absent, but disabled.
void COptionDlg::CreateLabelWindows() {
  for (int r = 0; r < kLabelRows; ++r) {
    // The second program's row exists only when that program is there.
    if (r == 1 && !m_bLabelPresent[1]) continue;
    const LabelRow& row = kLabelRowsTable[r];
    auto label = std::make_unique<CPlainLabel>();
    // Colour and text are set before the window is created, because GetTextRect supplies the size
    // it is created with.
    label->SetBackColor(kPageColour);
    label->SetText(LoadString(row.text));
    const RECT text = label->GetTextRect();
    const RECT at{row.iconAt.x + 20, row.iconAt.y + 2, row.iconAt.x + 20 + text.right, row.iconAt.y + 2 + text.bottom};
    // A window that cannot be made is dropped and its entry in m_labels stays null, which
    // DrawLabelPrograms allows for.
    if (!label->Create(LoadString(row.text), at, this)) continue;
    // The label is a child window and would show on the other pages as well. SW_SHOWNA shows it
    // without activating it.
    ShowWindow(label.get(), m_nPage == kPagePrint ? SW_SHOWNA : SW_HIDE);
    EnableWindow(label.get(), r == 1 || m_bLabelPresent[0]);
    m_labels[static_cast<size_t>(r)] = std::move(label);
  }
}

// Runs after the Init methods, which supply the counts and names. The results serve twice: as
// drawing positions for the PC Input names and as the text half of the focus rectangles.
void COptionDlg::ComputeTextRects() {
  auto textAt = [this](POINT at, const std::string& text) {
    const SIZE sz = TextSize(text);
    return RECT{at.x, at.y, at.x + sz.cx, at.y + sz.cy};
  };
  // A record's name stands 20 pixels right of its part and 2 pixels down.
  for (int i = 0; i < m_nAudioCount; ++i) {
    const POINT p = AudioFileAt(i);
    m_rcAudioText[static_cast<size_t>(i)] = textAt(POINT{p.x + 20, p.y + 2}, m_audio[static_cast<size_t>(i)].name);
  }
  for (int i = 0; i < m_nPcCdCount; ++i) {
    const POINT p = PcCdInputAt(i);
    m_rcPcCdText[static_cast<size_t>(i)] = textAt(POINT{p.x + 20, p.y + 2}, m_pccd[static_cast<size_t>(i)].name);
  }
  for (int r = 0; r < kLabelRows; ++r) {
    const POINT p = kLabelRowsTable[r].part;
    // A strip of fixed width from the part rather than a measured text: row 0 reaches from x = 70
    // to 70 + 14 + 180 = 264 and from y = 124 to 140.
    m_rcLabelText[static_cast<size_t>(r)] = RECT{p.x, p.y, p.x + kChoiceSize + kLabelRowsTable[r].focusWidth, p.y + 16};
  }
  for (int i = 0; i < 3; ++i) m_rcClipText[static_cast<size_t>(i)] = textAt(kClipTextAt[i], ClipLabels()[static_cast<size_t>(i)]);
  for (int i = 0; i < m_nDriveCount; ++i)
    m_rcDriveText[static_cast<size_t>(i)] = textAt(DriveTextAt(i), DriveLabel(m_driveLetters[static_cast<size_t>(i)]));
}

// ================================================================= drawing

void COptionDlg::DrawPage(Dc& dc) {
  // Font, colours and background mode are saved here and put back at the end, since the context
  // belongs to the caller.
  const Font oldFont = dc.SelectFont(m_font);
  const COLORREF oldText = dc.SetTextColor(kTextColour);
  const COLORREF oldBack = dc.SetBkColor(kPageColour);
  // Text is drawn with its background filled in the page colour, so it replaces what stood behind
  // it.
  const int oldMode = dc.SetBkMode(OPAQUE);
  switch (m_nPage) {
    case kPagePcInput: DrawPcInput(dc); break;
    case kPageSearch: DrawSearchEngine(dc); break;
    case kPagePrint: DrawLabelPrograms(dc); break;
    case kPageCddb: DrawCddb(dc); break;
    case kPagePcCd: DrawPcCdDrives(dc); break;
    case kPageClip: DrawClip(dc); break;
    default: break;
  }
  dc.SetBkMode(oldMode);
  dc.SetBkColor(oldBack);
  dc.SetTextColor(oldText);
  dc.SelectFont(oldFont);
}

void COptionDlg::DrawPcInput(Dc& dc) {
  // PressPcInput tests the same flags, so a list that is not drawn takes no presses either.
  if (m_dwCaps & caps::kAudioFileInput) {
    DrawGroupFrame(dc, RECT{54, 90, 394, 174}, RECT{61, 88, 121, 92}, POINT{66, 86}, "AUDIO FILE");
    for (int i = 0; i < m_nAudioCount; ++i) {
      const auto at = static_cast<size_t>(i);
      Show(dc, m_audioParts[at], m_audio[at].selected != 0);
      DrawText(dc, m_rcAudioText[at].left, m_rcAudioText[at].top, m_audio[at].name);
    }
  }
  if (m_dwCaps & caps::kPcCdSource) {
    DrawGroupFrame(dc, RECT{54, 187, 394, 270}, RECT{61, 186, 104, 188}, POINT{66, 182}, "PC CD");
    for (int i = 0; i < m_nPcCdCount; ++i) {
      const auto at = static_cast<size_t>(i);
      Show(dc, m_pccdParts[at], m_pccd[at].selected != 0);
      DrawText(dc, m_rcPcCdText[at].left, m_rcPcCdText[at].top, m_pccd[at].name);
    }
  }
}

void COptionDlg::DrawSearchEngine(Dc& dc) {
  DrawGroupFrame(dc, RECT{51, 106, 395, 239}, RECT{60, 105, 225, 108}, POINT{64, 101}, "Search Engine Default Setting");
  for (int i = 0; i < kEngineCount; ++i) {
    // With m_nEngine at 5 no index matches and the five parts are all drawn unpressed.
    Show(dc, m_engineParts[static_cast<size_t>(i)], i == m_nEngine);
    DrawText(dc, 87, 137 + 19 * i, EngineLabels()[static_cast<size_t>(i)]);
  }
}

// Besides drawing, this keeps the label windows in place and enabled to match the page.
void COptionDlg::DrawLabelPrograms(Dc& dc) {
  DrawGroupFrame(dc, RECT{51, 99, 394, 268}, RECT{62, 98, 137, 101}, POINT{66, 94}, "Print Setting");
  for (int r = 0; r < kLabelRows; ++r) {
    const auto at = static_cast<size_t>(r);
    // The second row is left out here, in CreateLabelWindows and in RegisterPageItems by the same
    // test; the three must agree, or the keyboard could land on a row that is not drawn.
    if (r == 1 && !m_bLabelPresent[1]) continue;
    const LabelRow& row = kLabelRowsTable[r];
    const bool enabled = r == 1 || m_bLabelPresent[0];
    // Row 0 stays unpressed while its program is absent, even if the stored kind is 8.
    Show(dc, m_labelParts[at], enabled && m_nLabelKind == row.kind);
    const Bitmap icon = LoadBitmap(row.icon);
    if (!icon.IsNull()) {
      Dc mem = Dc::CreateCompatible(&dc);
      mem.SelectBitmap(icon);
      dc.BitBlt(row.iconAt.x, row.iconAt.y, icon.Width(), icon.Height(), &mem, 0, 0, SRCCOPY);
    }
    if (CLinkStatic* label = m_labels[at].get(); label != nullptr && label->GetSafeHwnd()) {
      const RECT text = label->GetTextRect();
      RECT now;
      GetWindowRect(label, &now);
      POINT topLeft{now.left, now.top};
      // GetWindowRect answers in screen coordinates, while the wanted position is in the dialog's
      // client coordinates.
      ScreenToClient(this, &topLeft);
      const int x = row.iconAt.x + 20, y = row.iconAt.y + 2;
      // The window is moved only when its place or size differs. Moving it with repaint on each
      // drawing would ask for more painting from inside the painting.
      if (topLeft.x != x || topLeft.y != y || now.right - now.left != text.right || now.bottom - now.top != text.bottom)
        MoveWindow(label, x, y, text.right, text.bottom, true);
      if (IsWindowEnabled(label) != enabled) EnableWindow(label, enabled);
    }
  }
  DrawSeparator(dc, 167, 71, 377);
}

void COptionDlg::DrawCddb(Dc& dc) {
  // When track offsets can be read the page stays empty; the message is its only content.
  if (!m_bCddbSupported) DrawText(dc, 80, 95, LoadString(63398));
}

void COptionDlg::DrawPcCdDrives(Dc& dc) {
  if (Unit() == nullptr) return;
  // Without the PC CD source the message replaces the frame and the list.
  if ((m_dwCaps & caps::kPcCdSource) == 0) {
    DrawText(dc, 80, 95, LoadString(63355));
    return;
  }
  DrawGroupFrame(dc, RECT{51, 106, 395, 204}, RECT{62, 105, 144, 108}, POINT{68, 103}, "PC CD Setting");
  CPccdDriveApi* deck = PcCdDeck();
  for (int i = 0; i < m_nDriveCount; ++i) {
    const int letter = m_driveLetters[static_cast<size_t>(i)];
    Show(dc, m_driveParts[static_cast<size_t>(i)], letter == m_nDriveLetter);
    const POINT t = DriveTextAt(i);
    // The label is kept because its width places the warning below. With t.x = 91, a label up to
    // 57 pixels wide leaves the warning at x = 154; one 100 pixels wide moves it to 197.
    const std::string label = DriveLabel(letter);
    DrawText(dc, t.x, t.y, label);
    // The warning stands after the name, which a device name makes longer
    // than a letter's.
    if (deck != nullptr && !deck->IsDriveAvailable(m_driveTable[static_cast<size_t>(letter)]))
      DrawText(dc, std::max(154, static_cast<int>(t.x + TextSize(label).cx + 6)), t.y, LoadString(63397));
  }
}

void COptionDlg::DrawClip(Dc& dc) {
  DrawGroupFrame(dc, RECT{51, 107, 394, 217}, RECT{60, 106, 143, 109}, POINT{65, 103}, "CLIP Setting");
  // Divides the independent "Auto CLIP Play" switch from the two display choices, of which one is
  // chosen.
  DrawSeparator(dc, 156, 71, 378);
  for (int i = 0; i < 3; ++i) {
    const auto at = static_cast<size_t>(i);
    Show(dc, m_clipParts[at], m_clipSelected[at] != 0);
    DrawText(dc, kClipTextAt[i].x, kClipTextAt[i].y, ClipLabels()[at]);
  }
}

// ================================================================= presses

bool COptionDlg::PressPage(Dc& dc, POINT pt) {
  // The page must decide who gets the press, because parts of different pages share places: engine
  // 0 and clip choice 0 both stand at (70, 135). Handlers change the model and redraw; settings
  // are written only by the Apply methods.
  switch (m_nPage) {
    case kPagePcInput: return PressPcInput(dc, pt);
    case kPageSearch: return PressSearchEngine(dc, pt);
    case kPagePrint: return PressLabelPrograms(dc, pt);
    case kPagePcCd: return PressPcCdDrives(dc, pt);
    case kPageClip: return PressClip(dc, pt);
    default: return false;  // the CD DB page takes no presses
  }
}

bool COptionDlg::PressPcInput(Dc& dc, POINT pt) {
  // Each list: at most one record selected, none allowed.
  auto press = [&](std::array<InputChoice, kMaxInputs>& list, std::array<CSkinButton, kMaxInputs>& parts, int count) {
    for (int i = 0; i < count; ++i) {
      if (!Hit(parts[static_cast<size_t>(i)], pt)) continue;
      InputChoice& c = list[static_cast<size_t>(i)];
      // Pressing the selected record clears it, which leaves the list with none. ApplyPcInput then
      // gives that source no input.
      c.selected = c.selected ? 0 : 1;
      if (c.selected)
        for (int j = 0; j < count; ++j)
          if (j != i) list[static_cast<size_t>(j)].selected = 0;
      // All records are redrawn, since selecting one may have cleared another.
      for (int j = 0; j < count; ++j) Show(dc, parts[static_cast<size_t>(j)], list[static_cast<size_t>(j)].selected != 0);
      return true;
    }
    return false;
  };
  if ((m_dwCaps & caps::kAudioFileInput) && press(m_audio, m_audioParts, m_nAudioCount)) return true;
  if ((m_dwCaps & caps::kPcCdSource) && press(m_pccd, m_pccdParts, m_nPcCdCount)) return true;
  return false;
}

bool COptionDlg::PressSearchEngine(Dc& dc, POINT pt) {
  for (int i = 0; i < kEngineCount; ++i) {
    if (!Hit(m_engineParts[static_cast<size_t>(i)], pt)) continue;
    // Pressing the current engine changes nothing but still returns true, because the result
    // reports a hit, not a change. Once an engine is chosen, no press leads back to none chosen.
    if (i != m_nEngine) {
      m_nEngine = i;
      for (int j = 0; j < kEngineCount; ++j) Show(dc, m_engineParts[static_cast<size_t>(j)], j == m_nEngine);
    }
    return true;
  }
  return false;
}

bool COptionDlg::PressLabelPrograms(Dc& dc, POINT pt) {
  for (int r = 0; r < kLabelRows; ++r) {
    // A row whose program is absent is passed over, so a press on it is no hit and cannot select
    // its kind.
    if (!m_bLabelPresent[static_cast<size_t>(r)] || !Hit(m_labelParts[static_cast<size_t>(r)], pt)) continue;
    if (m_nLabelKind != kLabelRowsTable[r].kind) {
      m_nLabelKind = kLabelRowsTable[r].kind;
      // Both rows are redrawn because the choice moves from one to the other. Row 1 is drawn only
      // when it exists on the page.
      Show(dc, m_labelParts[0], m_bLabelPresent[0] && m_nLabelKind == kLabelRowsTable[0].kind);
      if (m_bLabelPresent[1]) Show(dc, m_labelParts[1], m_nLabelKind == kLabelRowsTable[1].kind);
    }
    return true;
  }
  return false;
}

bool COptionDlg::PressPcCdDrives(Dc& dc, POINT pt) {
  if (Unit() == nullptr || (m_dwCaps & caps::kPcCdSource) == 0) return false;
  for (int i = 0; i < m_nDriveCount; ++i) {
    if (!Hit(m_driveParts[static_cast<size_t>(i)], pt)) continue;
    const int letter = m_driveLetters[static_cast<size_t>(i)];
    if (letter != m_nDriveLetter) {
      // The choice is kept as a letter, not as a list index, which is also how the drawing and
      // ApplyPcCdDrive read it.
      m_nDriveLetter = letter;
      for (int j = 0; j < m_nDriveCount; ++j)
        Show(dc, m_driveParts[static_cast<size_t>(j)], m_driveLetters[static_cast<size_t>(j)] == m_nDriveLetter);
    }
    return true;
  }
  return false;
}

bool COptionDlg::PressClip(Dc& dc, POINT pt) {
  if (Hit(m_clipParts[0], pt)) {
    // A switch of its own: each press turns it over, without regard to the two display choices.
    m_clipSelected[0] = m_clipSelected[0] ? 0 : 1;
    m_nClipAutoPlay = m_clipSelected[0];
    Show(dc, m_clipParts[0], m_clipSelected[0] != 0);
    return true;
  }
  for (int i = 1; i < 3; ++i) {
    if (!Hit(m_clipParts[static_cast<size_t>(i)], pt)) continue;
    // The other two act as a pair in which one stays chosen, so pressing the chosen one does
    // nothing. "FULL DISPLAY" (i = 1) sets m_nClipDisplay to 1 and "VIEWER" (i = 2) sets it to 0.
    if (!m_clipSelected[static_cast<size_t>(i)]) {
      m_clipSelected[1] = i == 1 ? 1 : 0;
      m_clipSelected[2] = i == 2 ? 1 : 0;
      m_nClipDisplay = i == 1 ? 1 : 0;
      Show(dc, m_clipParts[1], m_clipSelected[1] != 0);
      Show(dc, m_clipParts[2], m_clipSelected[2] != 0);
    }
    return true;
  }
  return false;
}

// =============================================================== focus items

int COptionDlg::RegisterPageItems(int at, int* groups) {
  *groups = 0;
  // Each call uses the next index, so `at` ends on the first free one: the Search Engine page
  // called with 6 fills 6 to 10 and returns 11. The part goes in by address, so it must outlive
  // the registration; it is a member of the dialog.
  auto item = [&](int group, RECT rc, CSkinButton* part) {
    m_nav.SetItem(at++, group, rc.left, rc.top, rc.right, rc.bottom, 2, kFocusNormal, FocusItem::kButton, part);
  };
  switch (m_nPage) {
    case kPagePcInput:
      // Leaves the index unchanged and the group count at 0, so the page adds no keyboard items.
      if ((m_dwCaps & kOptionalInputs) == 0) break;
      if ((m_dwCaps & caps::kAudioFileInput) && m_nAudioCount > 0) {
        ++*groups;
        for (int i = 0; i < m_nAudioCount; ++i)
          item(*groups, FocusRectOf(m_audioParts[static_cast<size_t>(i)].GetRect(), m_rcAudioText[static_cast<size_t>(i)]),
               &m_audioParts[static_cast<size_t>(i)]);
      }
      if ((m_dwCaps & caps::kPcCdSource) && m_nPcCdCount > 0) {
        // Groups are numbered as they are used. With both lists present PC CD is group 2; without
        // the audio-file list it is group 1.
        ++*groups;
        for (int i = 0; i < m_nPcCdCount; ++i)
          item(*groups, FocusRectOf(m_pccdParts[static_cast<size_t>(i)].GetRect(), m_rcPcCdText[static_cast<size_t>(i)]),
               &m_pccdParts[static_cast<size_t>(i)]);
      }
      break;
    case kPageSearch:
      *groups = 1;
      for (int i = 0; i < kEngineCount; ++i) {
        const POINT p = EngineAt(i);
        // Uses fixed right edges instead of measured texts. Engine 0 starts as {70,135,132,151}
        // and ends as {67,134,133,152}.
        RECT rc{p.x, p.y, kEngineRight[i], p.y + 16};
        InflateRect(&rc, 2, 1);
        OffsetRect(&rc, -1, 0);
        item(1, rc, &m_engineParts[static_cast<size_t>(i)]);
      }
      break;
    case kPagePrint:
      *groups = 1;
      for (int r = 0; r < kLabelRows; ++r) {
        if (r == 1 && !m_bLabelPresent[1]) continue;
        RECT rc;
        // Row 0 joins {70,124,84,138} with {70,124,264,140} and ends as {67,122,265,140} after the
        // growth and the shift.
        UnionRect(&rc, m_labelParts[static_cast<size_t>(r)].GetRect(), m_rcLabelText[static_cast<size_t>(r)]);
        InflateRect(&rc, 2, 1);
        OffsetRect(&rc, -1, -1);
        item(1, rc, &m_labelParts[static_cast<size_t>(r)]);
      }
      break;
    case kPagePcCd:
      if ((m_dwCaps & caps::kPcCdSource) == 0 || m_nDriveCount == 0) break;
      *groups = 1;
      for (int i = 0; i < m_nDriveCount; ++i)
        item(1, FocusRectOf(m_driveParts[static_cast<size_t>(i)].GetRect(), m_rcDriveText[static_cast<size_t>(i)]),
             &m_driveParts[static_cast<size_t>(i)]);
      break;
    case kPageClip:
      *groups = 2;
      // The switch has a group to itself, so moves within a group go round the two display choices
      // without touching it.
      item(1, FocusRectOf(m_clipParts[0].GetRect(), m_rcClipText[0]), &m_clipParts[0]);
      item(2, FocusRectOf(m_clipParts[1].GetRect(), m_rcClipText[1]), &m_clipParts[1]);
      item(2, FocusRectOf(m_clipParts[2].GetRect(), m_rcClipText[2]), &m_clipParts[2]);
      break;
    default:
      break;
  }
  return at;
}

// ================================================================== applying

void COptionDlg::ApplyPcInput() {
  CSystemUnit* unit = Unit();
  if (unit == nullptr) return;
  // Read once before any code is changed, so both lists below compare with the function that was
  // in use when OK was pressed.
  const FunctionSlot current = m_pHost != nullptr ? m_pHost->CurrentFunction() : slot::kNone;
  if (m_dwCaps & caps::kAudioFileInput) {
    bool any = false;
    for (int i = 0; i < m_nAudioCount; ++i) {
      const InputChoice& c = m_audio[static_cast<size_t>(i)];
      if (c.selected) {
        any = true;
        unit->SetFunctionCode(slot::kAudioFile, c.code);
        // When the changed source is the one in use, it is selected again after its new code is
        // set; the order matters, since the selection is to work with the new code.
        if (current == slot::kAudioFile) unit->SelectFunction(slot::kAudioFile);
      } else if (c.code == 18) {
        // The PC function's input, when not selected here, is assigned to the PC slot, its home
        // slot in kInputRows.
        unit->AssignSlot(18, slot::kPc);
      }
    }
    if (!any) unit->SetFunctionCode(slot::kAudioFile, CSystemUnit::kNoCode);
  }
  if (m_dwCaps & caps::kPcCdSource) {
    bool any = false;
    for (int i = 0; i < m_nPcCdCount; ++i) {
      const InputChoice& c = m_pccd[static_cast<size_t>(i)];
      if (c.selected) {
        any = true;
        unit->SetFunctionCode(slot::kPcCd, c.code);
        if (current == slot::kPcCd) unit->SelectFunction(slot::kPcCd);
      } else if (c.code >= 9 && c.code <= 13) {
        // Each unselected input from 9 to 13 goes back to its own slot, for example 9 to
        // slot::kInput6. This happens whether or not the PC CD source held it before.
        unit->SetSlotCode(c.code, c.homeSlot);
      }
    }
    if (!any) unit->SetFunctionCode(slot::kPcCd, CSystemUnit::kNoCode);
  }
  // The codes are read back from the unit rather than taken from the lists, so they are also
  // written for a source whose list is not offered. A code of 12 is stored as 12, while 18 is
  // stored as kNoCode.
  WriteProfileInt(appsec::kConfiguration, "PC-CD", StoredInput(unit->GetFunctionCode(slot::kPcCd)));
  WriteProfileInt(appsec::kConfiguration, "AUFILE", StoredInput(unit->GetFunctionCode(slot::kAudioFile)));
}

void COptionDlg::ApplySearchEngine() {
  // Repeats the limit of InitSearchEngine before writing; 5 passes and is stored as it is.
  if (m_nEngine > kLastStoredEngine) m_nEngine = 0;
  WriteProfileInt(appsec::kOption, "SearchEngine", m_nEngine);
}

void COptionDlg::ApplyLabelProgram() {
  CQuendayDoc* doc = Doc();
  // Writes nothing for a kind outside 3 to 9. A kind inside the range but without a row goes back
  // as it was read.
  if (doc != nullptr && m_nLabelKind >= 3 && m_nLabelKind <= 9) doc->SetLabelExportKind(m_nLabelKind);
}

// The CD DB page offers no choices, so OK has nothing to store for it.
void COptionDlg::ApplyCddb() {}

// Writes the values as read unless a press changed them: a stored "ClipDisplay" of 2 shows
// "VIEWER" and is written back as 2.
void COptionDlg::ApplyClip() {
  WriteProfileInt(appsec::kOption, "ClipAutoPlay", m_nClipAutoPlay);
  WriteProfileInt(appsec::kOption, "ClipDisplay", m_nClipDisplay);
}

void COptionDlg::ApplyPcCdDrive() {
  // The deck is fetched again instead of being kept from InitPcCdDrives, and the conditions are
  // the same as there.
  CPccdDriveApi* deck = PcCdDeck();
  if (Unit() == nullptr || deck == nullptr || (m_dwCaps & caps::kPcCdSource) == 0) return;
  // Only a letter that is a CD-ROM drive can be selected.
  const int drive = m_driveTable[static_cast<size_t>(m_nDriveLetter)];
  if (drive != -1) deck->SelectDrive(drive);
}

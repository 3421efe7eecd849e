/*
 * Draws one disc record in two window-less elements and writes an edited title back to the
 * database. Both find their database through the bound index, which a hint can switch. The header
 * works from cached texts: the selection is stored, Refresh() reads the record into strings, and
 * Paint() draws those strings without asking the database. The label instead asks for its texts
 * whenever they are needed, so a redraw is enough to show a changed record. Its edit must end
 * before the index moves, because the text is written through the current binding.
 */
#include "panes/pane_header.h"

#include "app/api/app_host.h"
#include "discdb/disc_database.h"
#include "discdb/genre_table.h"
#include "panes/db_track_lists.h"
#include "panes/source_list.h"
#include "platform/ui/resources.h"
#include "skin/skin_list.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// Null settings give an empty folder, so the header can be built without them.
std::string ProgramFolder(const CAppSettings* settings) {
  return settings != nullptr ? settings->AppPath() : std::string();
}

// The name box of the information pane's label: 56 pixels from 10 pixels
// into the label.
constexpr int kNameBoxOffset = 10;
constexpr int kNameBoxWidth = 56;

}  // namespace

// -------------------------------------------------------------- header

CPaneHeader::CPaneHeader(CAppObjects* objects, CAppFrames* frames, const CAppSettings* settings, FunctionSlot sourceType,
                         Window* view, std::uint32_t flags, int dbIndex, Dc* backBuffer)
    : CMediaSourceBinding(objects, dbIndex),
      CSourcePart(objects, frames, sourceType, view, flags),
      CDrawElement(view, backBuffer),
      m_font(Font::Create(14, FW_NORMAL, "Arial")),
      m_pGenres(std::make_unique<CGenreTable>(ProgramFolder(settings))) {
  // No record is selected yet (the node starts at -1), so this leaves the texts empty.
  Refresh();
}

// Defined here because the genre table's type is complete in this file and only declared in the
// header, and the owning pointer needs the full type to delete it.
CPaneHeader::~CPaneHeader() = default;

// m_rcText is the first row only, and Paint() shifts it down for the others; m_rcClick spans the
// values of all three. With top = 100 the text row is 100 to 116 and the click area 100 to 148.
void CPaneHeader::SetRect(int left, int top, int right, int bottom) {
  m_rc = RECT{left, top, right, bottom};
  m_rcText = RECT{left, top, right - 16, top + kRowHeight};
  m_rcClick = RECT{left + kValueLeft, top, right - 16, top + 3 * kRowHeight};
}

// Only stores the selection: the texts stay those of the former record until Refresh() runs.
void CPaneHeader::SetMediaSelection(int node, int kind, int position) {
  m_selection[0] = node;
  m_selection[1] = kind;
  m_selection[2] = position;
}

// The fields are cleared first, so that leaving early without a database or record shows no text
// of the former one.
void CPaneHeader::Refresh() {
  m_strArtist.clear();
  m_strGenre.clear();
  m_strUrl.clear();
  m_nGenre = 0;
  CDiscDatabase* db = GetDatabase();
  const int node = m_selection[0];
  if (db == nullptr || node < 0) return;
  const int genre = db->GetGenre(node);
  // A negative genre is stored as 0 with an empty name, so a 0 from GetGenre() does not prove that
  // the record has genre 0.
  m_nGenre = genre < 0 ? 0 : genre;
  if (genre >= 0) m_pGenres->GetGenreName(genre, m_strGenre);
  db->GetUrl(node, m_strUrl);
  m_strArtist = db->GetArtist(node, 0);
}

void CPaneHeader::OnUpdate(void* /*sender*/, int /*kind*/, const CUpdateHint& hint) {
  switch (hint.m_nCode) {
    case HintCode::kRecordDoubleClick: case HintCode::kRecordChanged:
      Refresh();
      Redraw();
      break;
    case HintCode::kInfoRecordChosen:
      // The index changes before Refresh(), which reads through it.
      SetIndex(hint.As<hintdata::InfoRecordChosen>()->database);
      Refresh();
      break;
    default: Redraw(); break;
  }
}

int CPaneHeader::OnClick(int x, int y) {
  for (int row = 1; row <= 3; ++row) {
    // Right and bottom edges are exclusive, so adjoining rows never both match: with m_rcClick.top
    // = 100, y = 115 is row 1 and y = 116 is row 2.
    const RECT r{m_rcClick.left, m_rcClick.top + (row - 1) * kRowHeight, m_rcClick.right,
                 m_rcClick.top + row * kRowHeight};
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return row;
  }
  return 4;
}

void CPaneHeader::Paint(Dc& dc) {
  const Font oldFont = dc.SelectFont(m_font);
  const COLORREF oldText = dc.GetTextColor();
  const COLORREF oldBack = dc.GetBkColor();
  dc.FillSolidRect(m_rc, kBackground);
  dc.FillSolidRect(m_rcText, kBackground);
  for (int row = 0; row < 3; ++row) {
    const RECT line{m_rcText.left, m_rcText.top + row * kRowHeight, m_rcText.right, m_rcText.bottom + row * kRowHeight};
    const Bitmap label = LoadBitmap(kLabelBitmaps[row]);
    // A label bitmap that fails to load leaves only its own place blank; the value field is still
    // drawn.
    if (!label.IsNull()) {
      Dc mem = Dc::CreateCompatible();
      mem.SelectBitmap(label);
      dc.BitBlt(line.left, line.top + 2, kLabelWidth, label.GetSize().cy, &mem, 0, 0, SRCCOPY);
    }
    // The field ends one pixel above the row's bottom, which leaves a line of background between
    // the rows.
    dc.FillSolidRect(RECT{line.left + kValueLeft, line.top, line.right, line.bottom - 1}, kValueBackground);
  }
  dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
  dc.SetBkColor(kValueBackground);
  dc.SetBkMode(TRANSPARENT);
  const std::string* texts[3] = {&m_strArtist, &m_strGenre, &m_strUrl};
  for (int row = 1; row <= 3; ++row) {
    const int down = row <= 0 ? 8 : (row - 1) * kRowHeight;
    RECT r{m_rcText.left + kTextLeft, m_rcText.top + down, m_rcText.right, m_rcText.bottom + down};
    dc.DrawText(*texts[row - 1], &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBack);
  dc.SelectFont(oldFont);
}

// ---------------------------------------------------------- pane item

CPccdPaneItem::CPccdPaneItem(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, Window* view,
                             std::uint32_t flags, int dbIndex, Dc* backBuffer)
    : CSourceLabel(objects, frames, sourceType, view, flags, backBuffer), CMediaSourceBinding(objects, dbIndex) {}

CPccdPaneItem::~CPccdPaneItem() = default;

std::string CPccdPaneItem::GetDatabaseName() const {
  switch (GetIndex()) {
    case 1: return "CD";
    case 2: return "MD";
    case 5: return "PCCD";
    default: return {};
  }
}

void CPccdPaneItem::OnUpdate(const CUpdateHint& hint) {
  switch (hint.m_nCode) {
    case HintCode::kRecordDoubleClick:
      if (m_pEdit) EndTitleEdit(true, false);
      Redraw();
      break;
    case HintCode::kTextsChanged: case HintCode::kTitleColumnMode: Redraw(); break;
    case HintCode::kInfoRecordChosen:
      // The edit is closed while the old index still holds, since EndTitleEdit() writes to
      // whatever database is bound at that moment.
      if (m_pEdit) EndTitleEdit(true, false);
      SetIndex(hint.As<hintdata::InfoRecordChosen>()->database);
      Redraw();
      break;
    default: break;
  }
}

bool CPccdPaneItem::IsHighlighted() { return m_pEdit != nullptr; }

bool CPccdPaneItem::IsTwoLine() const { return m_titleMode == listmode::kTitleOverFile; }

void CPccdPaneItem::GetDiscTitleVariant(int variant, std::string* text) {
  *text = dbtitle::RecordField(Objects(), GetDatabase(), GetRecord(), variant);
}

void CPccdPaneItem::GetTitleTexts(std::string* first, std::string* second) {
  dbtitle::RecordLines(Objects(), GetDatabase(), GetRecord(), m_titleMode, first, second);
}

void CPccdPaneItem::GetEditText(std::string* text, int line) {
  *text = dbtitle::RecordCell(Objects(), GetDatabase(), GetRecord(), m_titleMode, line <= 1 ? 0 : 1);
}

void CPccdPaneItem::DrawSourceName(Dc& dc) {
  const Colours& c = kColours[2];
  const RECT box{m_rc.left + kNameBoxOffset, m_rc.top, m_rc.left + kNameBoxOffset + kNameBoxWidth, m_rc.bottom};
  // The fill starts at the label's edge and not at the box's: with m_rc.left = 0 it covers 0 to
  // 66, while the name is centred in 10 to 66.
  dc.FillSolidRect(RECT{m_rc.left, m_rc.top, box.right, m_rc.bottom}, c.back);
  m_rcNameBox = box;
  const COLORREF oldText = dc.SetTextColor(c.text);
  dc.SetBkMode(TRANSPARENT);
  RECT r = box;
  dc.DrawText(GetDatabaseName(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(oldText);
}

void CPccdPaneItem::EndTitleEdit(bool close, bool backward) {
  if (!m_pEdit) return;
  const std::string text = m_pEdit->GetText();
  CDiscDatabase* db = GetDatabase();
  const int record = GetRecord();
  // The kept second title goes in before the edited text, so if both go to the same field the
  // edited text wins. The flag is cleared even when there is no record to write to.
  if (m_bKeepSecond) {
    if (db != nullptr && record >= 0) db->SetTitle(record, dbtitle::FieldOf(1), m_strSecond);
    m_bKeepSecond = false;
  }
  const int line = m_nEditLine;
  int variant = 0;
  if (m_titleMode == listmode::kFileName) variant = 1;
  else if (m_titleMode == listmode::kTitleOverFile) variant = line <= 1 ? 0 : 1;
  if (db != nullptr && record >= 0) db->SetTitle(record, dbtitle::FieldOf(variant), text);
  // Line and item are copied before DropEditBox() ends the edit, as the step to the other line
  // needs them.
  const int item = m_nEditItem;
  DropEditBox();
  // Sent after the writes, so that a receiver reading the record finds the new title.
  sourcelist::Send(Objects(), CUpdateHint(hint::kCategoryTitleWrite, listhint::kTitleWritten, 0));
  if (!close && IsTwoLine()) {
    if (backward && line == 2) BeginTitleEdit(item, 1, true);
    else if (!backward && line == 1) BeginTitleEdit(item, 2, true);
  }
  Redraw();
}

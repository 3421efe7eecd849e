/*
 * Shows the jacket picture of a source's current item in one box and lets the user register or
 * reset it. Painting asks for up to two stored files, takes the second when it can be read, and
 * falls back to a cell of a shared default bitmap. Registering runs from the menu or an update
 * hint through the file dialog to the store step, which keeps the chosen file as first and, for a
 * JPEG, a converted BMP as second. The tuner stores by band and preset in the station database,
 * disc sources by item through their deck. The box set by the layout call is needed beforehand,
 * since painting and converting both measure it.
 */
#include "clips/jacket_part.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/api/app_host.h"
#include "app/api/radio.h"
#include "app/error_message.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "clips/clip_image.h"
#include "clips/jpeg_to_bmp.h"
#include "discdb/disc_database.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"
#include "skin/draw_element.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/tuner.h"
#include "units/unit_document.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

namespace fs = std::filesystem;
using plat::RECT;

namespace {

// The position in this table is the picture number that DefaultPictureIndex returns, so entries
// must not be reordered. Cells lie 67 apart across and 47 apart down, but not in reading order:
// number 13 is at 34, 141, while 17 is at 235, 94.
constexpr plat::POINT kDefaultOrigins[CJacketPart::kDefaultCount] = {
    {34, 0},  {101, 0},  {168, 0},  {235, 0},   {302, 0},   {369, 0},   {34, 47},
    {101, 47}, {168, 47}, {235, 47}, {34, 94},   {101, 94},  {168, 94},  {34, 141},
    {101, 141}, {168, 141}, {235, 141}, {235, 94}, {302, 47}, {369, 47},
};

constexpr const char* kJacketFilter = "Jacket File(*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|";
constexpr const char* kSelectPreset = "Select Preset and then register the image.";
constexpr const char* kResetNeedsPreset =
    "Only images registered to a Preset number can be initialized. \nSelect a Preset number first. Then perform "
    "the initialization.";
constexpr const char* kSetFailed = "Image setting has failed!";
constexpr const char* kResetFailed = "The image initialization has failed.";
constexpr int kStringCannotDisplay = 63162;
constexpr int kStringNotOpened = 63167;
constexpr int kStringDecodingFailed = 63168;
constexpr int kStringWrongFormat = 63180;
constexpr int kStringNoDvdJacket = 63467;

// Only tests that the file opens. An empty or damaged file passes too, because nothing is read
// from it.
bool Readable(const std::string& path) {
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

// The error code overload keeps a missing file or a refused delete from throwing; the failure is
// ignored on purpose of the call, as an empty path is.
void RemoveIfExists(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) fs::remove(path, ec);
}

}  // namespace

// The box's drawing element: paints through the part and shows only the box.
class CJacketPart::CElement : public CDrawElement {
 public:
  CElement(CJacketPart* part, plat::Window* owner, plat::Dc* backBuffer)
      : CDrawElement(owner, backBuffer), m_part(part) {}
  void Paint(plat::Dc& dc) override { m_part->Paint(dc); }
  void BlitAll() override { BlitRect(m_part->m_rc); }

 private:
  // Not owned. The part holds this element, so the pointer stays good for the element's life.
  CJacketPart* m_part;
};

// The one host serves the base class, the object lookup and the settings alike. The atlas may fail
// to load, so Paint tests it before use.
CJacketPart::CJacketPart(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                         plat::Dc* backBuffer)
    : CSourcePart(host, host, sourceType, view, flags),
      m_pObjects(host),
      m_pSettings(host),
      m_element(std::make_unique<CElement>(this, view, backBuffer)),
      m_atlas(plat::LoadBitmap(kAtlasBitmap)) {}

// Defined here because the element's class is complete only in this source, and deleting it
// through the smart pointer needs the complete type.
CJacketPart::~CJacketPart() = default;

// A list too short to hold the jacket's entry leaves the former box in place.
void CJacketPart::Layout(const RECT* rects, int count) {
  if (rects != nullptr && count > kRectJacket) m_rc = rects[kRectJacket];
}

// The old item is noted before the base class gets the new one; the other order could lose it.
int CJacketPart::SetCurrentItem(int item) {
  m_nLastItem = m_nCurrentItem;
  return CSourcePart::SetCurrentItem(item);
}

// Leaves the record kind as it was; SetDatabaseRecord sets all three together.
void CJacketPart::SetTreeState(int level, int record) {
  m_nRecordLevel = level;
  m_nRecord = record;
}

// With a null database the information mode finds no paths, and the box shows its default picture.
void CJacketPart::BindDatabase(int index) { m_pDatabase = GetDiscDatabase(index); }

void CJacketPart::SetDatabaseRecord(int record, int kind, int level) {
  m_nRecord = record;
  m_nRecordKind = kind;
  m_nRecordLevel = level;
}

// A number outside the table gives 0, 0, which is not the origin of any cell listed.
plat::POINT CJacketPart::DefaultPictureOrigin(int index) {
  if (index < 0 || index >= kDefaultCount) return plat::POINT{0, 0};
  return kDefaultOrigins[index];
}

bool CJacketPart::IsTuner() const { return m_nSourceType == slot::kTuner; }

// 255 stands for "no DVD deck". SetJacketPicture refuses it together with kinds 0 and 3, and
// DvdPicture turns it into the plain picture.
int CJacketPart::DvdDiscKind() const {
  auto* dvd = dynamic_cast<CDvdDeck*>(GetDevice());
  return dvd != nullptr ? dvd->GetDiscKind(m_nCurrentItem) : 255;
}

// Without an MD deck the kind is -1, which falls through to the plain picture like any other
// unlisted kind.
int CJacketPart::MdPicture(int plain) const {
  auto* md = dynamic_cast<CMdDeck*>(GetDevice());
  const int kind = md != nullptr ? md->GetDiscKind(m_nCurrentItem) : -1;
  return kind == 2 ? 8 : kind == 17 ? 7 : plain;
}

int CJacketPart::DvdPicture(int plain) const {
  switch (DvdDiscKind()) {
    case dvdkind::kCd: return 5;
    case dvdkind::kCd2: return 4;
    case dvdkind::kVideo: return 2;
    case 16: return 3;
    default: return plain;
  }
}

int CJacketPart::FilePicture(int plain) const { return m_nRecordKind == 2 ? 16 : m_nRecordKind == 3 ? 15 : plain; }

// The display mode is tested before the source, so the information mode shows picture 13 whatever
// the source. Otherwise the table decides: an MD item of kind 17 goes through MdPicture and gives
// 7, one of an unlisted kind gives 6, and a source not in the table gives 11.
int CJacketPart::DefaultPictureIndex() const {
  constexpr int kDatabasePicture = 13;
  constexpr int kOtherSourcePicture = 11;
  if (GetDisplayMode() == dispmode::kInfo) return kDatabasePicture;
  // Each source's picture; the MD deck, the DVD changer and the music files
  // choose among theirs by what the current item holds.
  struct SourcePicture {
    FunctionSlot source;
    int picture;
    // Null for a source with a single picture. Otherwise it is called with that row's picture as
    // the fallback.
    int (CJacketPart::*byItem)(int plain) const;
  };
  static constexpr SourcePicture kPictures[] = {
      {slot::kCd, 0, nullptr},
      {slot::kPcCd, 0, nullptr},
      {slot::kMd, 6, &CJacketPart::MdPicture},
      {slot::kTuner, 10, nullptr},
      {slot::kAudioFile, 14, &CJacketPart::FilePicture},
      {slot::kHd, 9, nullptr},
      {slot::kDvdChanger, 1, &CJacketPart::DvdPicture},
      {slot::kPcLibrary, 17, nullptr},
      {slot::kMusicLibrary, 18, nullptr},
      {slot::kWebRadio, 19, nullptr},
  };
  for (const SourcePicture& p : kPictures)
    if (p.source == m_nSourceType) return p.byItem != nullptr ? (this->*p.byItem)(p.picture) : p.picture;
  return kOtherSourcePicture;
}

// Both results are emptied first, so each early return means "no picture" and the caller needs no
// status. The paths are only looked up here; whether the files exist is for Paint to find out.
void CJacketPart::GetJacketPaths(std::string* first, std::string* second) const {
  first->clear();
  second->clear();
  if (GetDisplayMode() == dispmode::kInfo) {
    if (m_nRecordLevel <= 1 || m_pDatabase == nullptr || m_nRecord < 0) return;
    const std::string folder = m_pSettings != nullptr ? m_pSettings->JacketPath() : std::string();
    const std::string name = m_pDatabase->GetJacketFile(m_nRecord);
    // The database holds names relative to the jacket folder. An empty name must leave the path
    // empty, or the bare folder would pass for a picture.
    if (!name.empty()) *first = folder + name;
    const std::string name2 = m_pDatabase->GetJacketFile2(m_nRecord);
    if (!name2.empty()) *second = folder + name2;
    return;
  }
  if (!IsListedSource(m_nSourceType) || m_nSourceType == slot::kHd) return;
  if (IsTuner()) {
    CStationDatabaseApi* db = GetStationDatabase();
    if (m_pTuner == nullptr || db == nullptr || m_pTuner->GetPresetNo() == CTuner::kNoPreset) return;
    db->GetJacketOrgPath(first, m_pTuner->GetBand(), m_pTuner->GetPresetNo());
    db->GetJacketSamPath(second, m_pTuner->GetBand(), m_pTuner->GetPresetNo());
    return;
  }
  // For music files only record levels above 1 carry a picture, the same limit as in the
  // information mode.
  if (m_nSourceType == slot::kAudioFile && m_nRecordLevel <= 1) return;
  if (CDiscDeck* deck = GetDevice()) {
    deck->GetJacketPath(first, m_nCurrentItem);
    deck->GetJacketPath2(second, m_nCurrentItem);
  }
}

void CJacketPart::Paint(plat::Dc& dc) {
  if (plat::IsRectEmpty(m_rc)) return;
  dc.FillSolidRect(m_rc, kFillColour);
  std::string first, second;
  GetJacketPaths(&first, &second);
  // The second file is normally the copy already drawn at box size, so it is preferred. If it was
  // deleted or cannot be opened, the registered original is used instead.
  const std::string& shown = Readable(second) ? second : first;
  plat::Bitmap picture = shown.empty() ? plat::Bitmap() : plat::Bitmap::FromFile(shown);
  bool drawn = false;
  if (!picture.IsNull() && picture.Width() > 0 && picture.Height() > 0) {
    drawn = DrawFitted(dc, picture);
    if (!drawn) {
      // A picture that cannot be drawn into the box (a thin strip fits to
      // nothing) is told once and taken off: the box shows the default.
      dc.FillSolidRect(m_rc, kFillColour);
      ErrorMessage(kStringCannotDisplay);
      // A successful reset asks for a redraw while this paint is still running. This pass does not
      // rely on it: drawn is still false, so the default picture follows below.
      ResetJacket();
    }
  }
  if (!drawn && !m_atlas.IsNull()) {
    const plat::POINT at = DefaultPictureOrigin(DefaultPictureIndex());
    plat::Dc src = plat::Dc::CreateCompatible(&dc);
    src.SelectBitmap(m_atlas);
    dc.SetStretchBltMode(plat::HALFTONE);
    dc.StretchBlt(m_rc.left, m_rc.top, m_rc.right - m_rc.left, m_rc.bottom - m_rc.top, &src, at.x, at.y,
                  kDefaultWidth, kDefaultHeight, plat::SRCCOPY);
    dc.SetBrushOrg(0, 0);
  }
  m_nLastType = m_nSourceType;
  // The tuner's picture goes by band and preset, so the item is not recorded for it.
  if (!IsTuner()) m_nLastItem = m_nCurrentItem;
  // The one-pixel frame comes last and lies inside the box, covering the outermost pixels of
  // whatever picture was drawn.
  dc.FillSolidRect(RECT{m_rc.left, m_rc.top, m_rc.right, m_rc.top + 1}, kFrameColour);
  dc.FillSolidRect(RECT{m_rc.left, m_rc.bottom - 1, m_rc.right, m_rc.bottom}, kFrameColour);
  dc.FillSolidRect(RECT{m_rc.left, m_rc.top, m_rc.left + 1, m_rc.bottom}, kFrameColour);
  dc.FillSolidRect(RECT{m_rc.right - 1, m_rc.top, m_rc.right, m_rc.bottom}, kFrameColour);
}

// Returns false when the fitted size is empty or a copy fails. Paint answers that by taking the
// picture off, MakeJacketSample by leaving its file unchanged.
bool CJacketPart::DrawFitted(plat::Dc& dc, const plat::Bitmap& picture) {
  const RECT r = FitIntoBox(picture.Width(), picture.Height(), m_rc);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  // Stretched off screen first, then copied in one piece.
  plat::Dc src = plat::Dc::CreateCompatible(&dc);
  src.SelectBitmap(picture);
  plat::Dc off = plat::Dc::CreateCompatible(&dc);
  const plat::Bitmap fitted = plat::Bitmap::Create(w, h);
  off.SelectBitmap(fitted);
  off.SetStretchBltMode(plat::HALFTONE);
  const bool ok = off.StretchBlt(0, 0, w, h, &src, 0, 0, picture.Width(), picture.Height(), plat::SRCCOPY);
  off.SetBrushOrg(0, 0);
  if (!ok) return false;
  return dc.BitBlt(r.left, r.top, w, h, &off, 0, 0, plat::SRCCOPY);
}

// Before a layout has given the box a size there is nothing to redraw.
void CJacketPart::Redraw() {
  if (!plat::IsRectEmpty(m_rc)) m_element->Redraw();
}

// The right and bottom edges do not belong to the box. A click inside counts as handled even when
// NotifyJacketClick finds no listed source or document to tell.
bool CJacketPart::OnClick(int x, int y) {
  if (!plat::PtInRect(m_rc, plat::POINT{x, y})) return false;
  NotifyJacketClick();
  return true;
}

void CJacketPart::NotifyJacketClick() {
  if (!IsListedSource(m_nSourceType)) return;
  CQuendayDoc* doc = DocumentOf(m_pObjects);
  if (doc == nullptr) return;
  // The hint lives on the stack and is passed by address, so it is valid only during the update
  // call. The part's flags travel as its value.
  const CUpdateHint h(GetSourceFunctionCode(m_nSourceType), HintCode::kSelectAll, static_cast<int>(m_dwFlags));
  doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
}

// Resetting and registering by hint do not ask CanShowMenu, which is why SetJacketPicture and
// ResetJacket check the source themselves. A list mode other than 0 locks the menu until a hint
// brings 0 again.
void CJacketPart::OnUpdate(const CUpdateHint& hint) {
  switch (hint.m_nCode) {
    case HintCode::kListMode: m_nMenuLock = hint.As<hintdata::ListMode>()->mode; break;
    case HintCode::kInitialiseImage: ResetJacket(); break;
    case HintCode::kRegisterImage: BrowseJacket(); break;
    default: break;
  }
}

bool CJacketPart::CanShowMenu() const {
  if (!IsListedSource(m_nSourceType) || m_nMenuLock != 0) return false;
  if (m_nSourceType == slot::kHd || IsPcSideSource(m_nSourceType)) return false;
  // SetJacketPicture refuses DVD kind 3 as well, so no menu is offered for it. Kinds 0 and 255 do
  // get the menu, and registering then ends in the message.
  return !(m_nSourceType == slot::kDvdChanger && DvdDiscKind() == 3);
}

// Resetting is greyed when no first file is stored; the second does not count, since it only
// accompanies the first.
void CJacketPart::ShowMenu(int screenX, int screenY) {
  if (!CanShowMenu()) return;
  plat::Menu menu = plat::LoadMenu(kMenuJacket).GetSubMenu(0);
  if (menu.IsNull()) return;
  std::string first;
  if (IsTuner()) {
    CStationDatabaseApi* db = GetStationDatabase();
    if (db != nullptr && m_pTuner != nullptr && m_pTuner->GetPresetNo() != CTuner::kNoPreset)
      db->GetJacketOrgPath(&first, m_pTuner->GetBand(), m_pTuner->GetPresetNo());
  } else if (CDiscDeck* deck = GetDevice()) {
    deck->GetJacketPath(&first, m_nCurrentItem);
  }
  CDiscDeck* deck = GetDevice();
  // Without a deck this is false and registering stays enabled. Music files are exempt because
  // SetJacketPicture accepts them without tracks.
  const bool noTracks = deck != nullptr && deck->GetTrackCount(m_nCurrentItem) <= 0 && m_nSourceType != slot::kAudioFile;
  auto grey = [&](unsigned id, bool on) { menu.EnableMenuItem(id, plat::MF_BYCOMMAND | (on ? plat::MF_GRAYED : plat::MF_ENABLED)); };
  grey(kCmdInitialize, first.empty());
  grey(kCmdRegister, noTracks);
  menu.TrackPopupMenu(plat::TPM_RIGHTALIGN | plat::TPM_RIGHTBUTTON, screenX, screenY,
                      m_pView != nullptr ? m_pView->GetSafeHwnd() : nullptr);
}

void CJacketPart::BrowseJacket() {
  plat::FileDialogRequest request;
  request.save = false;
  request.filter = kJacketFilter;
  // The MD deck is told about the dialog whatever source this part shows. The two calls must stay
  // paired around the dialog, with the 0 sent after a cancel as well.
  auto* mdA = dynamic_cast<CMdDeck*>(GetSourceDevice(slot::kMd));
  if (mdA != nullptr) mdA->NotifyDialog(1);
  const auto chosen = plat::RunFileDialog(m_pView != nullptr ? m_pView->GetSafeHwnd() : nullptr, request);
  if (mdA != nullptr) mdA->NotifyDialog(0);
  if (chosen) SetJacketPicture(*chosen);
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) plat::SetFocus(m_pView->GetSafeHwnd());
}

void CJacketPart::Message(const std::string& text) const {
  plat::MessageBox(m_pView != nullptr ? m_pView->GetSafeHwnd() : nullptr, text, "", plat::MB_OK);
}

void CJacketPart::ErrorMessage(int stringId) const { CStackMarker().ShowErrorMessage(stringId, plat::MB_OK); }

// Returns null in three cases: no tuner, no preset selected, or no station database. Only the
// missing preset is told to the user, with the caller's text. Without a tuner band and preset are
// not written, so callers must test the result before using them.
CStationDatabaseApi* CJacketPart::CurrentPreset(int* band, int* preset, const char* offPresetText) const {
  if (m_pTuner == nullptr) return nullptr;
  *band = m_pTuner->GetBand();
  *preset = m_pTuner->GetPresetNo();
  if (*preset == CTuner::kNoPreset) {
    Message(offPresetText);
    return nullptr;
  }
  return GetStationDatabase();
}

// Stores the picture in two steps: the chosen file first, then its converted BMP if it is a JPEG.
// A bitmap gets no second file, and any earlier one is dropped. Converted files that end up unused
// are deleted, so the jacket folder does not fill with leftovers.
void CJacketPart::SetJacketPicture(const std::string& path) {
  if (m_nSourceType == slot::kHd || IsPcSideSource(m_nSourceType)) return;
  if (m_nSourceType == slot::kDvdChanger) {
    const int kind = DvdDiscKind();
    if (kind == 0 || kind == 3 || kind == 255) {
      ErrorMessage(kStringNoDvdJacket);
      return;
    }
  }
  // What a file is comes from its extension only; a name without one is
  // taken as it stands, as a bitmap.
  const bool hasExtension = ClipBaseName(path).find('.') != std::string::npos;
  const ClipPictureType type = hasExtension ? ClipPictureTypeOf(path) : ClipPictureType::kBmp;
  int result = -1;
  if (IsTuner()) {
    int band = 0, preset = 0;
    CStationDatabaseApi* db = CurrentPreset(&band, &preset, kSelectPreset);
    if (db == nullptr) return;
    if (type == ClipPictureType::kNone) return;
    std::string oldSecond, second;
    // Read before anything is stored, because afterwards the database no longer tells which old
    // copy has to be deleted.
    db->GetJacketSamPath(&oldSecond, band, preset);
    // Conversion comes before the import, so a JPEG that cannot be converted leaves the preset's
    // stored picture as it was.
    if (type == ClipPictureType::kJpeg && ConvertJacketJpeg(path, &second) != 1) return;
    result = db->ImportJacketOrg(path, band, preset);
    // The station database reports success as 0, the decks as 0 or more. For a bitmap the second
    // entry has to be cleared, or Paint would go on preferring the previous picture's copy.
    if (result == 0) result = second.empty() ? db->ClearJacketSam(band, preset) : db->ImportJacketSam(second, band, preset);
    std::string nowSecond;
    db->GetJacketSamPath(&nowSecond, band, preset);
    // Our converted picture stays only where it is the stored one.
    if (!second.empty() && nowSecond != second) RemoveIfExists(second);
    // The old copy goes only after both steps succeeded and only if it is no longer the stored
    // one; otherwise the preset would name a deleted file.
    if (result == 0 && nowSecond != oldSecond) RemoveIfExists(oldSecond);
  } else {
    if (type == ClipPictureType::kNone) {
      ErrorMessage(kStringWrongFormat);
      return;
    }
    CDiscDeck* deck = GetDevice();
    if (deck == nullptr) return;
    const bool files = m_nSourceType == slot::kAudioFile;
    const bool hasTracks = deck->GetTrackCount(m_nCurrentItem) > 0;
    std::string oldSecond, second;
    deck->GetJacketPath2(&oldSecond, m_nCurrentItem);
    if (type == ClipPictureType::kJpeg && (hasTracks || files) && ConvertJacketJpeg(path, &second) != 1) return;
    if (!IsDiscSource(m_nSourceType)) return;
    if (!files && !hasTracks) {
      RemoveIfExists(second);
      return;
    }
    result = deck->SetJacketFile(path, m_nCurrentItem);
    if (result >= 0 && !second.empty()) {
      const int stored = deck->SetJacketFile2(second, m_nCurrentItem);
      std::string nowSecond;
      deck->GetJacketPath2(&nowSecond, m_nCurrentItem);
      // The deck is asked again which file it names now. If it is not the converted one, nothing
      // refers to that file and it is removed.
      if (nowSecond != second) RemoveIfExists(second);
      if (stored < 0) {
        Message(kSetFailed);
        return;
      }
      if (nowSecond != oldSecond) RemoveIfExists(oldSecond);
      Redraw();
      return;
    }
    // Reached with a bitmap, where the name is empty and nothing happens, or with a JPEG the deck
    // refused, whose converted file is then an orphan.
    RemoveIfExists(second);
    if (result >= 0) {
      // The record lets go of the old copy before the file is deleted. Otherwise the record would
      // still name it, and Paint would show it for as long as it could be read.
      ClearSecondJacket();
      RemoveIfExists(oldSecond);
    }
  }
  if (result < 0) Message(kSetFailed);
  else Redraw();
}

// Clears both entries, then deletes the second file only; the first may be the user's own picture.
// For a source that is neither tuner nor disc the result stays 0 and the box is merely redrawn.
void CJacketPart::ResetJacket() {
  int result = 0;
  if (IsTuner()) {
    int band = 0, preset = 0;
    CStationDatabaseApi* db = CurrentPreset(&band, &preset, kResetNeedsPreset);
    if (db == nullptr) return;
    std::string oldSecond;
    db->GetJacketSamPath(&oldSecond, band, preset);
    result = db->ClearJacketOrg(band, preset);
    if (result == 0) result = db->ClearJacketSam(band, preset);
    if (result == 0) RemoveIfExists(oldSecond);
  } else if (IsDiscSource(m_nSourceType)) {
    CDiscDeck* deck = GetDevice();
    std::string oldSecond;
    // Asked for before clearing, since the deck forgets the path with the entry.
    if (deck != nullptr) deck->GetJacketPath2(&oldSecond, m_nCurrentItem);
    result = deck != nullptr ? deck->ClearJacketFiles(m_nCurrentItem) : -1;
    // The box-sized copy is ours and no longer named by the disc.
    if (result >= 0) RemoveIfExists(oldSecond);
  }
  if (result < 0) Message(kResetFailed);
  else Redraw();
}

// An empty result means there is no folder to write to, and ConvertJacketJpeg then gives up with
// -3.
std::string CJacketPart::JacketFolder() const {
  if (IsTuner()) {
    return m_pSettings != nullptr ? m_pSettings->JacketPath() : std::string();
  }
  CDiscDeck* deck = GetDevice();
  return deck != nullptr ? deck->GetJacketFolder() : std::string();
}

// Returns 1 on success, -3 without a message when there is no folder or no file can be created in
// it, and otherwise the converter's code after telling the user. The path is filled in only with
// 1, so callers can take an empty one as "no converted file".
int CJacketPart::ConvertJacketJpeg(const std::string& jpegPath, std::string* bmpPath) {
  bmpPath->clear();
  std::string folder = JacketFolder();
  if (folder.empty()) return -3;
  if (folder.back() != '/') folder += '/';
  // A name of our own in the folder: created empty, replaced by the BMP.
  std::string name = folder + "jk" + "XXXXXX.bmp";
  // Replaces the six X in place and creates the file, which reserves the name against other users
  // of the folder. The 4 is the length of ".bmp", the part after the X that must stay.
  const int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) return -3;
  ::close(fd);
  const int rc = ConvertJpegToBmp(jpegPath, name);
  // After the converter's box with the library's message, the program's own.
  if (rc < 0) ShowJpegError(plat::LoadString(kStringNotOpened));
  if (rc == 0) ShowJpegError(plat::LoadString(kStringDecodingFailed));
  if (rc != 1) {
    RemoveIfExists(name);
    return rc;
  }
  // The result is not needed: if the sample cannot be made, the full-size BMP stays and Paint fits
  // it into the box each time.
  MakeJacketSample(name);
  *bmpPath = name;
  return rc;
}

// Replaces the converted BMP by a picture of the box as it looks on screen, fill colour included,
// so later paints start from a small file.
bool CJacketPart::MakeJacketSample(const std::string& bmpPath) {
  if (bmpPath.empty()) return false;
  const plat::Bitmap picture = plat::Bitmap::FromFile(bmpPath);
  const int w = m_rc.right - m_rc.left, h = m_rc.bottom - m_rc.top;
  // The capture below is given w - 2 and h - 1, which must not drop below 1. The smallest box
  // accepted, 3 by 2, gives 1 and 1.
  if (picture.IsNull() || w <= 2 || h <= 1) return false;
  // The box as it would be painted, drawn off screen at the box's size.
  const plat::Bitmap box = plat::Bitmap::Create(w, h);
  plat::Dc dc = plat::Dc::CreateCompatible(nullptr);
  dc.SelectBitmap(box);
  const RECT saved = m_rc;
  // DrawFitted places the picture by the member box, so the box is moved to the origin for this
  // one call. It must be put back before any return, or the next paint would land in the view's
  // corner.
  m_rc = RECT{0, 0, w, h};
  dc.FillSolidRect(m_rc, kFillColour);
  const bool drawn = DrawFitted(dc, picture);
  m_rc = saved;
  if (!drawn) return false;
  // Written whole: the BMP is never gone before its replacement is whole.
  return CClipImage::CaptureToBmpFile(bmpPath, dc, 1, 0, w - 2, h - 1) == 1;
}

// Empties only the name in the database; deleting the file is left to the caller.
void CJacketPart::ClearSecondJacket() {
  CDiscDeck* deck = GetDevice();
  if (deck == nullptr || deck->GetDatabase() == nullptr) return;
  // For music files the current item is itself the record number, while other decks have to look
  // it up. A negative number means the disc has no record, so there is nothing to clear.
  const int record = m_nSourceType == slot::kAudioFile ? m_nCurrentItem : deck->GetDiscRecord(m_nCurrentItem, 0);
  if (record < 0) return;
  deck->GetDatabase()->SetJacketFile2(record, {});
}

namespace {

class CJacketFactory : public CJacketPartFactory {
 public:
  explicit CJacketFactory(CAppHost* host) : m_pHost(host) {}
  // Each call makes a new part that belongs to the caller; the factory keeps no hold on it.
  std::unique_ptr<CJacketPartApi> NewJacketPart(FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                                plat::Dc* backBuffer) override {
    return std::make_unique<CJacketPart>(m_pHost, sourceType, view, flags, backBuffer);
  }

 private:
  CAppHost* m_pHost;
};

}  // namespace

void RegisterJacketPart(CPartRegistry& registry) {
  // The parts are handed the registry's host (the program's application).
  registry.Provide<CJacketPartFactory>([&registry](const PartContext&) -> std::unique_ptr<CJacketPartFactory> {
    return std::make_unique<CJacketFactory>(registry.Host());
  });
}

#pragma once
// The jacket box of a disc pane's track area: the picture of the current
// disc (or the tuner's current preset) fitted into the box, or a default
// picture of the source, with the right-click menu that registers a picture
// file ("Register image") and removes it ("Initialize image").
//
// A jacket has two pictures: the file the user chose, copied into a jacket
// folder by the deck (or the station database), and, for a JPEG, a BMP of
// the box's size made here, which is what the box shows. The BMP is first
// written beside its final name and renamed into place, so an old picture
// is never lost before its replacement exists.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "panes/source_part.h"
#include "panes/track_area_parts.h"
#include "platform/ui/gdi.h"
#include "units/source_type.h"

class CAppHost;
class CAppObjects;
class CAppSettings;
class CDiscDatabase;
class CStationDatabaseApi;

class CJacketPart : public CSourcePart, public CJacketPartApi {
 public:
  static constexpr int kMenuJacket = 632;
  static constexpr unsigned kCmdInitialize = 32825;
  static constexpr unsigned kCmdRegister = 32913;
  static constexpr int kAtlasBitmap = 2369;
  static constexpr int kDefaultCount = 20;
  static constexpr int kDefaultWidth = 66;
  static constexpr int kDefaultHeight = 46;
  static constexpr plat::COLORREF kFillColour = 0x00A07284;
  static constexpr plat::COLORREF kFrameColour = 0x007B1043;
  // Which pane rectangle is the box.
  static constexpr int kRectJacket = 1;

  // host: the application whose document and jacket folder the box uses
  // (null: none); the box keeps those two roles, the source part the host.
  CJacketPart(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);
  ~CJacketPart() override;

  // The track area's view of the part.
  void Layout(const plat::RECT* rects, int count) override;
  void Paint(plat::Dc& dc) override;
  void Redraw() override;
  bool OnClick(int x, int y) override;
  void ShowMenu(int screenX, int screenY) override;
  plat::RECT GetRect() const override { return m_rc; }
  void Rebind(FunctionSlot sourceType) override { BindSource(sourceType); }
  void SetItem(int item) override { SetCurrentItem(item); }
  void SetTreeState(int level, int record) override;
  void OnUpdate(const CUpdateHint& hint) override;
  void SetPictureFile(const std::string& name) override { SetJacketPicture(name); }

  int SetCurrentItem(int item) override;
  void BindDatabase(int index);
  void SetDatabaseRecord(int record, int kind, int level);

  // The default picture (0-19) the box shows for the source without jacket.
  int DefaultPictureIndex() const;
  // Where default picture i lies in the atlas.
  static plat::POINT DefaultPictureOrigin(int index);

  void NotifyJacketClick();
  void BrowseJacket();
  void SetJacketPicture(const std::string& path);
  void ResetJacket();
  // 1 converted and its box-sized picture made (bmpPath set); 0 not
  // decodable, -1 not readable, -2 not writable (shown); -3 no name.
  int ConvertJacketJpeg(const std::string& jpegPath, std::string* bmpPath);
  // Replaces the converted BMP by the box's picture (the box without its
  // frame); false when it could not be written (the BMP stays).
  bool MakeJacketSample(const std::string& bmpPath);
  void ClearSecondJacket();
  // The two jacket paths of what the box shows (empty when none).
  void GetJacketPaths(std::string* first, std::string* second) const;
  // The folder a converted picture goes to ('/'-terminated or empty).
  std::string JacketFolder() const;

  FunctionSlot GetLastPaintedType() const { return m_nLastType; }

 private:
  class CElement;
  bool DrawFitted(plat::Dc& dc, const plat::Bitmap& picture);
  bool IsTuner() const;
  bool CanShowMenu() const;
  int DvdDiscKind() const;
  // The picture of an MD, a DVD or a music-file record by what it holds;
  // otherwise the source's plain picture.
  int MdPicture(int plain) const;
  int DvdPicture(int plain) const;
  int FilePicture(int plain) const;
  void Message(const std::string& text) const;
  // The tuner's band and preset with the station database; null (after
  // the text's box when the tuner is off a preset) when there is none.
  CStationDatabaseApi* CurrentPreset(int* band, int* preset, const char* offPresetText) const;
  void ErrorMessage(int stringId) const;

  CAppObjects* m_pObjects;
  CAppSettings* m_pSettings;
  std::unique_ptr<CElement> m_element;
  plat::RECT m_rc{};
  FunctionSlot m_nLastType = slot::kNone;
  int m_nLastItem = -1;
  plat::Bitmap m_atlas;
  CDiscDatabase* m_pDatabase = nullptr;
  int m_nRecord = -1;
  int m_nRecordKind = 0;
  int m_nRecordLevel = 0;
  int m_nMenuLock = 0;
};

class CPartRegistry;
// Provides the jacket part to every pane's track area.
void RegisterJacketPart(CPartRegistry& registry);

#pragma once
// The easy main bar's three display parts, each bound to the current source:
// CEasyFunctionBar (a picture per function, disc slot and tuner band of the
// system; a click selects it), CEasySourcePart (the Disc and Track rows, or
// Band and Preset, with two menu buttons to pick a disc, band, album,
// track, preset or DVD title and chapter) and CEasyPlayTimeBar (elapsed and
// total time of the track with a progress bar).
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "skin/key_hot_spot.h"
#include "units/source_type.h"

class CAppFrames;
class CAppObjects;
class CAppSettings;
class CUpdateHint;

struct EasyIcon {
  FunctionSlot type = slot::kCd;  // source type
  int number = 0;  // disc slot or band (from 1), 0 for the unit itself
  bool operator==(const EasyIcon&) const = default;
};

class CEasyFunctionBar : public CSourcePart {
 public:
  static constexpr int kHeight = 39;
  static constexpr int kGap = 6;
  static constexpr int kPictures = 31;
  static constexpr int kFunctionSheet = 2426;  // normal row y 0, lit row y 39
  static constexpr int kDiscSheet = 2427;      // CD 1-5, MD 1-3; rows as above

  // objects: the program's objects (null: no units, no functions); settings:
  // the source shown.
  CEasyFunctionBar(FunctionSlot sourceType, plat::Window* view, CAppObjects* objects, CAppFrames* frames,
                   const CAppSettings* settings);

  // The icons of a system: its capability flags, the disc slots of a
  // source type and the tuner's band count. As many as the table gives.
  static std::vector<EasyIcon> IconsFor(std::uint32_t capabilities, const std::function<int(FunctionSlot type)>& slots,
                                        int bands);
  // The function picture of an icon (-1: none) and its width.
  static int PictureIndex(const EasyIcon& icon, int linkClass);
  static int PictureLeft(int index);
  static int PictureWidth(int index);
  // The disc-number picture of a disc (-1: none).
  static int DiscPicture(FunctionSlot type, int disc);

  void Layout(plat::RECT rc);
  void Draw(plat::Dc& dc);
  void OnUpdate(const CUpdateHint& hint);
  int AddHotSpots(std::vector<KeyHotSpot>& table, int group) const;
  void OnClick(plat::POINT pt);
  void OnDoubleClick(plat::POINT pt);
  const std::vector<EasyIcon>& Icons() const { return m_icons; }
  plat::RECT IconRect(int i) const;
  bool IsLit(const EasyIcon& icon) const;
  // The disc-number picture an icon shows (the current disc of its
  // multi-disc unit), -1 for its own picture.
  int DiscPictureOf(const EasyIcon& icon) const;

 private:
  int IconAt(plat::POINT pt) const;
  // The recording question before a function change; false: leave it.
  bool MayChangeFunction() const;
  struct Band {
    int code = 0;
    std::string name;
  };
  std::vector<Band> m_bands;
  // The disc pressed on the bar while another function was on, shown once
  // its unit is the function (type -1: none).
  EasyIcon m_pendingDisc{slot::kNone, 0};
  std::vector<EasyIcon> m_icons;
  plat::RECT m_rc{};
  int m_nLinkClass = 0;
  const CAppSettings* m_pSettings;
};

class CEasySourcePart : public CSourcePart {
 public:
  static constexpr plat::RECT kRect{20, 124, 625, 165};
  static constexpr int kPageSize = 20;
  static constexpr int kBandPicture = 2403;
  // Menu commands.
  static constexpr int kCmdDisc = 9999;       // + disc (or album)
  static constexpr int kCmdTrack = 11000;     // + track
  static constexpr int kCmdTrackNext = 12000;
  static constexpr int kCmdTrackPrev = 12001;
  // The music files' folder menu: its albums as 10000 + their place in the
  // menu's table (never a record number), and its paging.
  static constexpr int kCmdFolderItem = 10000;
  static constexpr int kCmdFolderNext = 12002;
  static constexpr int kCmdFolderPrev = 12003;
  static constexpr int kCmdPreset = 12099;    // + preset
  static constexpr int kCmdTitle = 20000;     // + (title - 1) x 100 + chapter
  static constexpr int kCmdFm = 32773;
  static constexpr int kCmdAm = 32775;

  // objects: the program's objects (null: no units, no functions); settings:
  // the source shown and the tuner's area.
  CEasySourcePart(FunctionSlot sourceType, plat::Window* view, CAppObjects* objects, CAppFrames* frames,
                  const CAppSettings* settings);

  void Draw(plat::Dc& dc);
  void OnUpdate(const CUpdateHint& hint);
  // A press on a menu button opens its menu; false when none was hit.
  bool OnMenuButton(plat::POINT pt);
  int AddHotSpots(std::vector<KeyHotSpot>& table, int group) const;
  void OnCommand(int id);
  plat::RECT UpperHit() const;
  plat::RECT LowerHit() const;
  // The two buttons as drawn; a menu opens with its right edge at its
  // button's top-left corner.
  static plat::RECT UpperButton();
  static plat::RECT LowerButton();
  // The buttons' faces in the shared atlas: a strip of normal, pressed, lit
  // and disabled rows, kButtonFace high each. A button shows its pressed
  // face while its menu runs.
  static constexpr plat::POINT kUpperFace{2258, 0};
  static constexpr plat::POINT kLowerFace{2271, 0};
  static constexpr int kButtonFace = 10;

  // The menus as they open now (null: none for the current source).
  plat::Menu UpperMenu() const;
  plat::Menu LowerMenu() const;
  int TrackPageStart() const { return m_nTrackPage; }
  int FolderPageStart() const { return m_nFolderPage; }
  // The album record a folder-menu command stands for; -1 for none.
  int FolderMenuRecord(int id) const;
  // The text of a preset's frequency in a tuner area.
  static std::string FrequencyText(int bandCode, int frequency, int area);
  // The upper row's text; the lower row's number and title.
  std::string UpperText() const;
  void LowerTexts(std::string* number, std::string* title) const;

 private:
  plat::Menu TrackMenu() const;
  plat::Menu DvdMenu(int disc) const;
  plat::Menu FolderMenu() const;
  void RunMenu(bool upper);
  // The title kind the application's title-language flag chooses.
  int TitleKind() const;
  int m_nTrackPage = 1;
  // The button whose menu runs: 0 none, 1 the upper, 2 the lower.
  int m_nPressed = 0;
  // Index of the first top-level entry the folder menu shows (-1: the
  // first page), and the album records of the menu last made.
  int m_nFolderPage = -1;
  mutable std::vector<int> m_folderRecords;
  plat::Font m_font;
  plat::Bitmap m_bandPicture;
  const CAppSettings* m_pSettings;
};

class CEasyPlayTimeBar : public CSourcePart {
 public:
  static constexpr plat::RECT kRect{20, 177, 625, 199};
  // The bar above the texts, the part played and the rest.
  static constexpr int kBarHeight = 7;
  static constexpr plat::COLORREF kBackColour = plat::ColorRef(0xCCCCCC);
  static constexpr plat::COLORREF kPlayedColour = plat::ColorRef(0x8CCD3C);
  static constexpr plat::COLORREF kRestColour = plat::ColorRef(0x777777);
  // The elapsed text; the total stands this far right of it, in black.
  static constexpr plat::COLORREF kElapsedColour = plat::ColorRef(0xD65B39);
  static constexpr int kTotalOffset = 43;
  // The time kind of the music files that gives their time played.
  static constexpr int kElapsedTimeKind = 3;
  CEasyPlayTimeBar(FunctionSlot sourceType, plat::Window* view, CAppObjects* objects, CAppFrames* frames);
  void Draw(plat::Dc& dc);
  void OnUpdate(const CUpdateHint& hint);
  // The texts as drawn: elapsed and total; the share played in thousandths.
  void Texts(std::string* elapsed, std::string* total, int* permille) const;
  // Where the elapsed text starts (the total 43 pixels further right).
  static plat::RECT TextRect();

 private:
  plat::Font m_font;
};

#pragma once
// The base of every window-less pane element bound to one source (a disc
// unit, the tuner, a PC source), and the helpers that map a source type to
// what the panes need: its unit model, its disc database, the display mode a
// source opens in, the recording gate of a source change.
//
// A source type is a function slot (units/source_type.h), except that the
// DVD changer is 14; type 1 is always MD deck A. The helpers read the
// document of the application host they are handed at every call and keep
// nothing; without a host there is no document (and the source table's
// built-in rows answer).
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "app/source_table.h"
#include "skin/key_hot_spot.h"
#include "units/source_type.h"

namespace plat {
class Window;
}
class CAppFrames;
class CAppObjects;
class CDiscDatabase;
class CDiscDeck;
class CModeButton;
class CQuendayDoc;
class CStationDatabaseApi;
class CSystemUnit;
class CTuner;

// The source type a helper answers for "none" (outside the dubbing window).
inline constexpr FunctionSlot kNoSourceType = slot::kNone;

// The program's document, null before it exists (and without a host).
CQuendayDoc* PaneDocument(const CAppObjects* host);
// The source-table row of a source type (the built-in rows without a
// host), null for a type no source drives.
const SourceRow* SourceRowOfSlot(CAppObjects* host, FunctionSlot sourceType);
// The unit model of a source type (0 CD, 1 MD-A, 9 PC CD, 10 PC music
// files, 13 hard-disk unit, 14 DVD, 20 music library, 21 web radio), else
// null.
CDiscDeck* GetSourceDevice(const CAppObjects* host, FunctionSlot sourceType);
// The facts of a source type's row (the built-in rows without a host):
// whether it is a disc unit, records, is a collection of files, carries
// clips, drags its rows... (app/source_table.h names them). A type no
// source drives has a row of no facts: every one of them false.
//
//   if (Facts(host, type).recordingUnit) ...   (a part: Facts(type))
const SourceRow& Facts(CAppObjects* host, FunctionSlot sourceType);
// The disc sources, the tuner (2) and the web radio (21).
bool IsListedSource(FunctionSlot sourceType);
// The display mode a source opens in: 10 gives 1; 19, 20, 21 give 2; 15, 17
// and every type above 21 give the type itself; any other 0.
int GetViewKind(CAppObjects* host, FunctionSlot sourceType);
// The document's disc database of an index: 1 "cd.2db", 2 "md1.2db", 3
// "vrmedia.2db", 5 "pccd.2db", 6 "pcmusic.2db"; null for any other.
CDiscDatabase* GetDiscDatabase(const CAppObjects* host, int index);
// The database index of a source type, -1 for none (14: 1 when the DVD
// changer keeps its titles in the document's CD database).
int GetDiscDatabaseIndex(CAppObjects* host, FunctionSlot sourceType);
// The recording job's state (0 idle; 0 when there is no job).
int GetRecordingState(const CAppObjects* host);
// The update-hint category of the windows that show a source with these
// display flags: 12 in the disc-database mode (3), else the source's own
// category, 9 for a source without one (the inputs).
int SourceWindowCategoryOf(FunctionSlot sourceType, std::uint32_t displayFlags);
// The document's main unit and tuner, null without them.
CSystemUnit* PaneMainUnit(const CAppObjects* host);
CTuner* PaneTuner(const CAppObjects* host);
// The capability bits of the document's main unit; 0 without one.
std::uint32_t MainUnitCapabilities(const CAppObjects* host);
// A mode selector of a pane that reads the program's state the objects'
// part registry provides (the selector's defaults without one).
std::unique_ptr<CModeButton> NewModeButton(CAppObjects* host, plat::Window* owner, int modeType, FunctionSlot sourceType);

class CSourcePart {
 public:
  // Binds the element to its owner view and source, with its display flags;
  // objects: the program's objects (null: no document, no equipment);
  // frames: the frame windows (the dubbing window's sides; null: none).
  CSourcePart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);
  virtual ~CSourcePart() = default;
  CSourcePart(const CSourcePart&) = delete;
  CSourcePart& operator=(const CSourcePart&) = delete;

  // Stores the item; returns it.
  virtual int SetCurrentItem(int item);

  // Binds another source type (the current item follows its device's
  // current disc when it has a device). Returns 0.
  int BindSource(FunctionSlot sourceType);

  CDiscDeck* GetDevice() const;
  CStationDatabaseApi* GetStationDatabase() const;
  // In the dubbing window (dispflag::kDubbingWindow): the type on its source / target side;
  // elsewhere 255.
  FunctionSlot GetDubbingSourceType() const;
  FunctionSlot GetDubbingDestType() const;
  // 1 when the element shows a source (dispflag::kSourceWindow or
  // dispflag::kDubbingSource).
  int IsSourceSide() const;
  DisplayMode GetDisplayMode() const { return DisplayModeFromFlags(static_cast<int>(m_dwFlags)); }
  // The device, files and information modes set their bit; the list mode
  // leaves no mode bit.
  void SetDisplayMode(DisplayMode mode);
  // Whether the recording job lets the dubbing window switch to a source.
  int CanSwitchSource(FunctionSlot deckType, FunctionSlot newSourceType) const;

  // The program's objects and frames the element was handed (null: none).
  CAppObjects* Objects() const { return m_pObjects; }
  CAppFrames* Frames() const { return m_pFrames; }
  // The helpers above, asked of this element's objects.
  CQuendayDoc* PaneDocument() const { return ::PaneDocument(m_pObjects); }
  const SourceRow* SourceRowOfSlot(FunctionSlot sourceType) const { return ::SourceRowOfSlot(m_pObjects, sourceType); }
  CDiscDeck* GetSourceDevice(FunctionSlot sourceType) const { return ::GetSourceDevice(m_pObjects, sourceType); }
  const SourceRow& Facts(FunctionSlot sourceType) const { return ::Facts(m_pObjects, sourceType); }
  int GetViewKind(FunctionSlot sourceType) const { return ::GetViewKind(m_pObjects, sourceType); }
  CDiscDatabase* GetDiscDatabase(int index) const { return ::GetDiscDatabase(m_pObjects, index); }
  int GetDiscDatabaseIndex(FunctionSlot sourceType) const { return ::GetDiscDatabaseIndex(m_pObjects, sourceType); }
  int GetRecordingState() const { return ::GetRecordingState(m_pObjects); }
  // The category of the windows that show the element's source.
  int GetWindowCategory() const { return SourceWindowCategoryOf(m_nSourceType, m_dwFlags); }

  plat::Window* m_pView = nullptr;
  FunctionSlot m_nSourceType = slot::kCd;
  CDiscDeck* m_pDevice = nullptr;
  CTuner* m_pTuner = nullptr;
  CStationDatabaseApi* m_pStationDb = nullptr;
  std::uint32_t m_dwFlags = 0;
  int m_nCurrentItem = 0;

 private:
  CAppObjects* m_pObjects = nullptr;
  CAppFrames* m_pFrames = nullptr;
};

// The dubbing window's two source types, as its view reports them; a view
// of that window implements it.
class CDubbingSidesApi {
 public:
  virtual ~CDubbingSidesApi() = default;
  virtual FunctionSlot GetSourceSideType() const = 0;
  virtual FunctionSlot GetTargetSideType() const = 0;
};

// The fields of a keyboard hot spot as the source windows use them: the
// record's byte is the list flag, its value the key that activates it.
inline bool IsListSpot(const KeyHotSpot& spot) { return spot.style != 0; }
inline int SpotKey(const KeyHotSpot& spot) { return spot.value; }

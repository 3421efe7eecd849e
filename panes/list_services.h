#pragma once
// What the source lists need of models and dialogs that live in other
// subsystems, found at run time: the PC audio files' album tree (the music
// files and the music library derive from CDiscDeck and this interface;
// the lists find it with dynamic_cast; the PC CD's data tracks come through
// its drive interface, app/pccd_drive_api.h) and the erase dialog (a
// service of the part registry). Without them the PC-audio rows stay
// empty and an erase request only leaves a trace line.
//
// User-interface thread only.
#include <memory>
#include <string>
#include <vector>

// The PC audio files' albums as the group and track lists read them.
class CPcAlbumsApi {
 public:
  // Record kind of a folder that holds albums.
  static constexpr int kKindFolder = 3;
  // File types of the tracks.
  static constexpr int kTypeDef = 16;
  static constexpr int kTypeWma = 17;
  static constexpr int kTypeMp3 = 18;
  static constexpr int kTypeWave = 19;
  static constexpr int kTypeMidi = 20;
  static constexpr int kTypeFlac = 21;
  static constexpr int kTypeOgg = 22;

  virtual ~CPcAlbumsApi() = default;
  // The album the model plays or shows (a database record), -1 for none.
  virtual int GetCurrentAlbum() const = 0;
  // The kind of a record of the file-media database.
  virtual int GetRecordKind(int record) = 0;
  // The direct children of a folder record.
  virtual std::vector<int> GetChildren(int record) = 0;
  // The title of an album record.
  virtual void GetAlbumText(int variant, std::string* out, int record) = 0;
  virtual int SetAlbumTitle(int variant, const std::string& text, int record) = 0;
  // The file type code of a track of an album (0 when unknown).
  virtual int GetTrackFileType(int track, int album) = 0;
  // 1 when the music file of a track (from 1) no longer exists.
  virtual int IsAlbumTrackMissing(int track, int album) = 0;
};

// The erase dialog of the disc library: run modally over the selected
// albums (ending with 0) of a source.
class CEraseDialogApi {
 public:
  virtual ~CEraseDialogApi() = default;
  virtual int Run(int functionCode, const std::vector<int>& items, int kind, int flags) = 0;
};

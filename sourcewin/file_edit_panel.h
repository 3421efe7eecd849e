#pragma once
// The file-library edit panel, the first function panel of the source
// panels: undo and move on MD and the hard-disk unit; file registration,
// new folder and new file album for the PC music files; erase and delete
// registration; BGMD; and the pairs of More and MUSIC LIBRARY buttons.
#include <string>
#include <vector>

#include "sourcewin/func_panel.h"
#include "units/update_hint.h"

class CFileRegisterApi;

class CFileEditPanel : public CFuncPanel {
 public:
  enum : int {
    kUndo, kMove, kRegister, kNewFolder, kNewAlbum, kErase, kDeleteRegistration, kBgmd,
    kMoreFirst, kMoreSecond, kLibraryFirst, kLibrarySecond
  };
  static constexpr int kToolIdBase = 8;
  static constexpr HintCode kHintStatusStrip = HintCode::kMore;
  static constexpr HintCode kHintLibraryPage = HintCode::kMusicLibrary;
  static constexpr HintCode kHintEraseSelection = HintCode::kEraseToList;
  static constexpr HintCode kHintErasedOnTarget = HintCode::kTargetEraseDone;
  static constexpr HintCode kHintFilesChanged = HintCode::kStructureChanged;
  // Hint (20, 115): the trees open the folder of record value 1.
  static constexpr HintCode kHintExpandRecord = HintCode::kItemDoubleClick;
  // The longest list of chosen names the registration takes, in bytes.
  static constexpr std::size_t kNameBufferBytes = 25600;
  // Every kind the music files play.
  static constexpr const char* kFilter =
      "AudioFiles (*.mp3;*.mid;*.rmi;*.wav;*wma)|*.mp3;*.mid;*.rmi;*.wav;*.wma|";

  CFileEditPanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);
  ~CFileEditPanel() override;

  void Layout(std::span<const plat::RECT> rects, bool redraw) override;
  void OnLButtonDown(unsigned keyFlags, plat::POINT pt) override;
  void RunCommand(int button) override;
  void UpdateButtons() override;
  bool IsButtonShown(int button) override;
  bool IsButtonEnabled(int button) override;
  void EraseSelection(int all, CSkinListBase* trackList) override;
  // While tracks are dragged over the panel: ERASE (MD, the databases, the
  // hard-disk unit's albums) or Delete registration (music files, the
  // music library, the unit's play lists) shows pressed under the point.
  void TrackDragOver(int x, int y) override;
  // The hard-disk unit's move dialog for a track of the current album (0
  // or less: track 1), outside the databases.
  void OpenMoveDialog(int track);

  // Asks for music files and registers them into the current album.
  void RegisterFiles();
  void CreateFolder();
  void CreateFileAlbum();

  void SetSelectionKind(int kind) { m_nSelectionKind = kind; }
  void SetSelectionFlag(int flag) { m_nSelectionFlag = flag; }
  int GetMorePage() const { return GetMoreState(); }
  int GetLibraryPage() const { return m_nLibraryPage; }

 private:
  int FilterBySource(int code) const;
  int FilterBySelection(int button, int code) const;
  bool CanEditSelection();
  CFileRegisterApi* Register() const;
  // After a new folder (parent -1) or album: the trees show it.
  void ShowNewRecord(int parent);

  int m_nSelectionFlag = 0;
  int m_nSelectionKind = 0;
  int m_nLibraryPage = 0;
  // The last BGMD mode this panel set, kept apart from the page fields.
  int m_nBgmd = 0;
};

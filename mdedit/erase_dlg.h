#pragma once
// CEraseDlg: asks before an erase and carries it out on the chosen target:
// the selected tracks, the current track or the whole disc of an MD deck;
// tracks or whole albums of the hard-disk unit; tracks, albums or folders
// of the PC audio files or of the music library; or, confirmation only,
// nothing at all (the caller erases itself on IDOK). While a recording job
// runs it erases on MD and the hard-disk unit only the job's own tracks,
// one by one from the last, showing "Erasing..." after each.
//
// A failed or refused erase that changed nothing ends the dialog with
// IDCANCEL after its message; one that stopped after erasing tracks ends
// with IDOK, so that the opener takes the medium for changed. A function
// change of the main unit (link class 2) ends it with IDCANCEL.
//
// User-interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "app/api/hd_unit.h"
#include "mdedit/md_edit_dlg.h"
#include "skin/skin_part_painter.h"

class CPcEraseApi;

class CEraseDlg : public CMdEditDlg {
 public:
  static constexpr int kDialogId = 104;
  // What the dialog asks (and the "Erasing..." state).
  enum Kind { kSelected = 0, kCurrent = 1, kWhole = 2, kErasing = 3, kSelectedData = 4 };
  // The title's word: Erase, All Erase.
  enum TitlePart { kTitleErase = 0, kTitleAllErase = 1 };
  static constexpr int kRecordedMask = 0x700, kRecordedMark = 0x100;

  // `items`: positive numbers ended by 0 or a negative number, or null;
  // `editMode`: the target's edit mode while open; `number` the disc,
  // folder or album (0: the current one).
  CEraseDlg(CAppHost* host, int functionCode, plat::Window* parent, const int* items = nullptr,
            bool editMode = false, int number = 0);
  ~CEraseDlg() override;

  void SetEraseAll(bool on) { m_bEraseAll = on; }
  // The tracks of the caller's track list to erase (numbers from 1): on the
  // PC side they are the item list; on MD and the hard-disk unit they are
  // the selection of the disc or album `number` (never album numbers).
  void SetTrackList(const std::vector<int>& tracks);
  int GetKind() const { return m_nKind; }
  int GetTitlePart() const { return m_nKind == kWhole ? kTitleAllErase : kTitleErase; }
  std::string GetText() const;
  const std::vector<int>& GetSelection() const { return m_selection; }
  int GetCurrentTrackNumber() const { return m_nCurrent; }
  bool IsCancelled() const { return m_bCancelled; }
  bool IsPcSide() const { return m_pPc != nullptr; }

  // The track bits of a set: bit n - 1 for track n (1..tracks), least
  // significant bit first.
  static void FillTrackBits(const std::vector<int>& tracks, int last, std::uint8_t* bits, int bytes);

 protected:
  bool HasTarget() const override;
  void BeforeEditMode() override;
  void InitControls() override;
  void RegisterItems() override;
  void OnOK() override;
  void OnDeviceReport(int code, std::uint32_t param) override;
  void PaintFace(plat::Dc& dc) override;
  void DestroyControls() override;

 private:
  bool IsDeviceTarget() const { return GetMdTarget() != nullptr || GetHdTarget() != nullptr; }
  bool IsConfirmOnly() const { return GetFunctionCode() == editcode::kConfirmOnly; }
  bool EraseWhole() const { return m_selection.empty() || m_bEraseAll; }
  // Step 2 of OK: every track to erase carries the recording job's mark.
  bool AllRecordedByJob();
  int EraseWholeMedium(bool* declined);
  int EraseOneByOne();
  int EraseSelection(bool* declined);
  void ShowErasing();
  void Finish(int result);

  CDiscDeck* m_pDeck = nullptr;
  CPcEraseApi* m_pPc = nullptr;
  std::vector<int> m_items;
  bool m_bHasItems = false;
  std::vector<int> m_trackList;
  bool m_bHasTrackList = false;
  int m_nNumber = 0;
  bool m_bEraseAll = false;
  std::vector<int> m_selection;
  int m_nCurrent = 0;
  int m_nTrackCount = 0;
  int m_nKind = kSelected;
  bool m_bCancelled = false;
  bool m_bErasedSome = false;  // the one-by-one erase erased a track
  CSkinPartPainter m_title;
};

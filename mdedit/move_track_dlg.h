#pragma once
// CMoveTrackDlg: moves one track of the MD deck to another track number, or
// on the hard-disk unit a track to another album and track number, or a
// whole album (album mode). The destination is typed or stepped in number
// fields; OK moves.
//
// User-interface thread only.
#include <memory>
#include <string>
#include <vector>

#include "mdedit/md_edit_dlg.h"
#include "skin/spin_edit.h"

class CMoveTrackDlg : public CMdEditDlg {
 public:
  static constexpr int kDialogId = 103;
  static constexpr int kFieldW = 74, kFieldH = 28;

  // album: the MD's disc number, or the unit's album; not positive: album
  // mode, the whole album `albumModeValue` moves.
  CMoveTrackDlg(CAppHost* host, int functionCode, plat::Window* parent, int album, int albumModeValue = 0);
  ~CMoveTrackDlg() override;

  int GetFromAlbum() const { return m_nFromAlbum; }
  int GetFromTrack() const { return m_nFromTrack; }
  int GetToAlbum() const { return m_nToAlbum; }
  int GetToTrack() const { return m_nToTrack; }
  bool IsAlbumMode() const { return m_bAlbumMode; }
  bool IsDone() const { return m_bDone; }
  CNumberEdit* GetTrackField() const { return m_pTrack.get(); }
  CNumberEdit* GetAlbumField() const { return m_pAlbum.get(); }
  // The texts the dialog draws on its face, in their places.
  struct TextPiece {
    plat::RECT rc;
    std::string text;
    plat::UINT align;
  };
  std::vector<TextPiece> TextPieces() const;

 protected:
  void InitControls() override;
  void RegisterItems() override;
  void OnOK() override;
  bool OnEditCommand(plat::UINT id) override;
  bool AcceptsReports() const override { return !m_bDone; }
  void OnDeviceReport(int code, std::uint32_t param) override;
  void PaintFace(plat::Dc& dc) override;
  void DestroyControls() override;
  // A press on the face also moves the focus to the item under it.
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;

 private:
  static Frame FrameFor(int functionCode, int album);
  bool IsHd() const { return GetHdTarget() != nullptr; }
  int TrackCountOf(int album) const;
  bool AlbumInRange(int album) const;
  void OnAlbumChanged();

  int m_nFromAlbum = 0;
  int m_nFromTrack = 0;
  int m_nToAlbum = 0;
  int m_nToTrack = 0;
  int m_nTrackCount = 0;
  int m_nAlbumMax = 0;
  bool m_bAlbumMode = false;
  bool m_bDone = false;
  std::unique_ptr<CNumberEdit> m_pAlbum;
  std::unique_ptr<CNumberEdit> m_pTrack;
};

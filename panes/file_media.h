#pragma once
// The media tree of the PC music files (display mode 1): the folders and
// file albums kept in the file-media database (vrmedia.2db) under a root
// row "FileMedia". A click makes an album the one whose tracks the track
// list shows, a double click loads it into the music-file source, folders
// open and close. A rebuild keeps the folders that were open.
//
// The music-file source is reached through CFileMediaApi; without it the
// tree loads and selects nothing.
//
// User-interface thread only.
#include <cstdint>

#include "panes/media_base.h"

class CAppFrames;
class CAppObjects;
class CFileMediaApi;

class CFileMedia : public CMediaBase {
 public:
  static constexpr plat::COLORREF kBackground = 0x0084636C;
  static constexpr int kKindFolder = 5;
  static constexpr int kKindAlbum = 4;

  CFileMedia(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
             plat::Dc* backBuffer);
  ~CFileMedia() override;

  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  void Build() override;
  void OnListEvent(void* sender, HintCode code, const CUpdateHint& hint) override;
  void OnLButtonDblClk(int x, int y, plat::UINT flags) override;
  void ActivateRow(int node) override;
  int GetRecordType(int record) override;
  void FillBackground(plat::Dc& dc, plat::RECT rc) override { dc.FillSolidRect(rc, kBackground); }
  int GetCurrentLevel() override { return GetNodeLevel(FindNodeByRow(m_nCurrentRow)); }
  int GetCurrentRecord() override { return GetNodeRecord(FindNodeByRow(m_nCurrentRow)); }
  int GetLastSiblingRecord() override;
  int GetRowColourIndex(int node) override;
  int GetHoverItem() override { return m_nHoverRow > 0 ? GetNodeRecord(FindNodeByRow(m_nHoverRow)) : -1; }
  int SetCurrentItem(int item) override;

  virtual void ShowAlbumTracks(int record);
  virtual void SelectAlbum(int record);

  // Clears the store and fills it again, keeping the open folders.
  void Rebuild();

 private:
  void Fill();
  void SelectRecordRow(int record);
  CFileMediaApi* Source() const;
};

#pragma once
// The two window-less elements that show one disc record of a disc
// database in the information pane:
// - CPaneHeader: three rows under the label bitmaps 874 to 876 with the
//   record's artist, its genre name (from "genre.ini") and its URL;
// - CPccdPaneItem: the pane's source label, whose name box names the
//   database ("CD", "MD", "PCCD") and whose one or two title lines come
//   from the record; its in-place edit writes the database.
// Both bind to the database by index (CMediaSourceBinding) and take the
// record from the media selection the panel hands down.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "panes/source_label.h"
#include "panes/source_part.h"
#include "panes/source_selector.h"
#include "platform/ui/gdi.h"
#include "skin/draw_element.h"

class CAppFrames;
class CAppObjects;
class CAppSettings;
class CGenreTable;
class CUpdateHint;

class CPaneHeader : public CMediaSourceBinding, public CSourcePart, public CDrawElement {
 public:
  static constexpr int kLabelBitmaps[3] = {874, 875, 876};
  static constexpr plat::COLORREF kBackground = 0x8F878A;
  static constexpr plat::COLORREF kValueBackground = 0x7B5C64;
  static constexpr int kRowHeight = 16;
  static constexpr int kLabelWidth = 55;
  static constexpr int kValueLeft = 57;
  static constexpr int kTextLeft = 60;

  CPaneHeader(CAppObjects* objects, CAppFrames* frames, const CAppSettings* settings, FunctionSlot sourceType,
              plat::Window* view, std::uint32_t flags, int dbIndex, plat::Dc* backBuffer);
  ~CPaneHeader() override;

  void Paint(plat::Dc& dc) override;
  void SetRect(int left, int top, int right, int bottom);
  void SetMediaSelection(int node, int kind, int position);
  void OnUpdate(void* sender, int kind, const CUpdateHint& hint);
  // The click row (1 to 3, 4 for none) under the point; a click changes
  // nothing.
  int OnClick(int x, int y);
  // Reads the artist, genre name and URL of the record again.
  void Refresh();

  const std::string& GetArtist() const { return m_strArtist; }
  const std::string& GetGenreName() const { return m_strGenre; }
  const std::string& GetUrl() const { return m_strUrl; }
  int GetGenre() const { return m_nGenre; }
  int GetNode() const { return m_selection[0]; }
  plat::RECT GetRect() const { return m_rc; }
  plat::RECT GetClickRows() const { return m_rcClick; }

 private:
  plat::RECT m_rc{};
  plat::RECT m_rcClick{};
  plat::Font m_font;
  plat::RECT m_rcText{};
  std::string m_strArtist, m_strGenre, m_strUrl;
  int m_nGenre = 0;
  std::unique_ptr<CGenreTable> m_pGenres;
  int m_selection[3] = {-1, 0, 0};
};

class CPccdPaneItem : public CSourceLabel, public CMediaSourceBinding {
 public:
  CPccdPaneItem(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                int dbIndex, plat::Dc* backBuffer);
  ~CPccdPaneItem() override;

  void OnUpdate(const CUpdateHint& hint) override;
  void EndTitleEdit(bool close, bool backward) override;
  void DrawSourceName(plat::Dc& dc) override;
  void GetTitleTexts(std::string* first, std::string* second) override;
  void GetEditText(std::string* text, int line) override;
  void GetDiscTitleVariant(int variant, std::string* text) override;
  void OnClickTitle(int, int) override {}
  bool IsHighlighted() override;
  bool IsTwoLine() const override;

  // The record shown: the node of the file context, -1 for none.
  int GetRecord() const { return GetFileContext()[0]; }
  // "CD", "MD", "PCCD" by the database index.
  std::string GetDatabaseName() const;
};

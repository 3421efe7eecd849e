#pragma once
// The clip editor's two lists on the painted row list: the plate panel of
// the clip's marks (four plates a row, each with the mark's number, time,
// picture name and sample) and the picture stock (one picture a row with
// its BMP or JPG icon). Neither has a window; the editor view owns them and
// they reach its pictures through CClipListHost.
#include <string>

#include "clips/row_list_part.h"

// What the lists ask of the editor view.
class CClipListHost {
 public:
  virtual ~CClipListHost() = default;
  // Original file name of stock picture index (0-based).
  virtual std::string StockFileName(int index) const = 0;
  // The mark's picture name (original file name) and time in seconds.
  virtual bool GetMarkPictureName(int mark, std::string* name, int* seconds) const = 0;
  // Draws the mark's sample picture at its plate's picture area.
  virtual void DrawPlatePicture(int mark, plat::Dc& dc) = 0;
};

// Selection kinds of the editor that the lists draw.
namespace clipsel {
inline constexpr int kNone = 0;
inline constexpr int kStock = 1;
inline constexpr int kPlate = 3;
inline constexpr int kPlatePicture = 4;
inline constexpr int kPin = 5;
}  // namespace clipsel

class CClipSlidePanel : public CRowListPart {
 public:
  static constexpr int kRowHeight = 68;
  static constexpr int kPlatesPerRow = 4;
  static constexpr int kPlateStep = 102;
  static constexpr int kBmpPlate = 2268;
  static constexpr int kBmpDigits = 2366;
  static constexpr int kBmpFrameSelected = 2409;
  static constexpr int kBmpFrameMask = 2410;
  static constexpr int kBmpFrame = 2413;
  static constexpr int kNameBytes = 14;

  explicit CClipSlidePanel(CClipListHost* host);

  void SetMarkCount(int count) { m_nMarkCount = count; }
  int GetMarkCount() const { return m_nMarkCount; }
  static int RowsForMarks(int count);
  void DrawRow(int row, plat::Dc& dc, const plat::RECT& rc) override;
  int HitTestPlate(int row, int x, int y) const;
  int HitTestDrop(int left, int top, int right, int bottom) const;
  void GetPlateRect(int mark, plat::RECT* rc) const;
  bool GetPicturePanelRect(int mark, plat::RECT* rc) const;
  void SetSelection(plat::Dc& dc, int kind, int mark, int row, bool on);
  void ResetSelection();
  int GetSelectedMark() const { return m_nSelectedMark; }
  int GetSelectedKind() const { return m_nSelectedKind; }

  // Where the digits of a mark number go on its plate, and the text shown
  // as the mark's picture name.
  struct Digits {
    int count;
    int first, second;  // digit values
  };
  static Digits NumberDigits(int mark);
  static std::string PlateName(const std::string& pictureName);

 private:
  // The rectangle of the plate k (0-3) of a row rectangle.
  static plat::RECT PlateIn(const plat::RECT& row, int k);
  // Top-left corner of a mark's plate on the visible rows; false when its
  // row is not visible.
  bool PlateOrigin(int mark, plat::POINT* p) const;
  void DrawPlate(plat::Dc& dc, int mark, plat::POINT at);
  void DrawPlateLooks(plat::Dc& dc, int mark, plat::POINT at);
  void DrawPlateNumber(plat::Dc& dc, int mark, plat::POINT at);
  void DrawPlateText(plat::Dc& dc, int mark, plat::POINT at);

  plat::Font m_labelFont;
  plat::Font m_timeFont;
  plat::Bitmap m_bmpPlate;
  CClipListHost* m_pHost;
  int m_nMarkCount = 0;
  plat::Bitmap m_bmpDigits;
  plat::Bitmap m_bmpFrameSelected, m_bmpFrameMask, m_bmpFrame;
  int m_nSelectedMark = -1;
  int m_nSelState = 0;
  int m_nSelectedRow = -1;
  int m_nSelectedKind = 0;
};

class CClipFileListItem : public CRowListPart {
 public:
  static constexpr int kRowHeight = 17;
  static constexpr int kBmpIcon = 2289;
  static constexpr int kBmpIconSelected = 2404;
  static constexpr int kJpgIcon = 2290;
  static constexpr int kJpgIconSelected = 2405;
  static constexpr int kNameBytes = 10;

  explicit CClipFileListItem(CClipListHost* host);

  void DrawRow(int row, plat::Dc& dc, const plat::RECT& rc) override;
  void DrawRowState(int row, plat::Dc& dc, const plat::RECT& rc, bool selected);
  void SetSelection(plat::Dc& dc, int row, bool on);
  void ResetSelection();
  int GetSelectedRow() const { return m_nSelectedRow; }

  // The name a stock row shows and whether it carries the JPG icon (else
  // the BMP icon when the name is a BMP's, else none).
  enum class Icon { None, Bmp, Jpg };
  static std::string RowName(const std::string& fileName, Icon* icon);

 private:
  plat::Font m_font;
  plat::Bitmap m_bmpIcon, m_bmpIconSelected, m_jpgIcon, m_jpgIconSelected;
  int m_nSelectedRow = -1;
  int m_nSelState = 0;
  CClipListHost* m_pHost;
};

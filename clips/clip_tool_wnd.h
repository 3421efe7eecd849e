#pragma once
// The full-screen clip show: a black, top-most window over the whole
// screen that shows the picture of the current clip mark fitted into the
// middle of the screen. The pointer is hidden over it, the input method is
// off, the screen saver does not start; the first key, button press or a
// mouse move of more than 50 pixels closes it. Once its window is gone it
// tells the clip editor (the closed callback) and deletes itself.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "clips/clip_image.h"
#include "platform/ui/window.h"

class CClipBmpDB;

class CClipToolWnd : public plat::Window {
 public:
  static constexpr int kCloseMove = 50;  // pixels along x or y

  // registerSource: the clip editor's picture register (borrowed, may be
  // null while the editor has none); closed: called once the window is
  // destroyed.
  CClipToolWnd(std::function<CClipBmpDB*()> registerSource, std::string clipFolder, std::function<void()> closed);
  ~CClipToolWnd() override;

  bool Create();
  void ShowPicture(std::int32_t recordNo);
  void Clear();

  std::int32_t ShownRecord() const { return m_nShown; }
  const std::string& ShownPath() const { return m_strPath; }
  int DrawCount() const { return m_nDraws; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  void PostNcDestroy() override;

 private:
  void DrawShown(plat::Dc& dc);

  std::function<CClipBmpDB*()> m_registerSource;
  std::function<void()> m_closed;
  std::string m_folder;
  CClipBmpDB* m_pRegister = nullptr;
  std::unique_ptr<CClipImage> m_pImage;
  std::int32_t m_nShown = -1;
  std::string m_strPath;
  plat::Cursor m_savedCursor;
  bool m_bCursorSaved = false;
  int m_nLastX = -1;
  int m_nLastY = -1;
  bool m_bInputMethodOff = false;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nDraws = 0;
};

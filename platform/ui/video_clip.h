#pragma once
// A video clip played in a child window, as the multimedia clip window of
// the original desktop did: open a local file, play it at a speed, stop,
// and read the position and the end in milliseconds. The frames are drawn
// into the window, scaled to its client area; the clip's sound goes to the
// desktop's output when it has one. A clip that cannot be played (a file
// the backend refuses, a decoding error) tells the parent with a command
// message whose notification code is kNotifyError.
//
// The media backend is loaded when the first clip opens; where it cannot be
// loaded every clip fails as one the backend refuses.
//
// User-interface thread only.
#include <memory>
#include <string>

#include "platform/ui/window.h"

namespace plat {

class VideoClipWindow : public Window {
 public:
  // WM_COMMAND to the parent: LOWORD the window's id, HIWORD this code.
  static constexpr UINT kNotifyError = 2;

  VideoClipWindow();
  ~VideoClipWindow() override;

  // A visible child of parent over rc.
  bool Create(Window* parent, const RECT& rc, UINT id = 0);
  // Opens a local file; false when it does not exist or cannot be read.
  bool Open(const std::string& path);
  // 1000 is normal speed.
  void SetSpeed(int permille);
  void Play();
  void Stop();
  // Milliseconds from the clip's start; the end is 0 until the clip's
  // length is known.
  int GetPosition() const;
  int GetEnd() const;
  // A frame has been drawn since the clip opened.
  bool HasShownFrame() const;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  struct Impl;

 private:
  void OnPaint();
  // Tells the parent (once a clip) that the clip cannot be played.
  void Fail(Impl* d);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace plat

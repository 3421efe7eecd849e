#pragma once
// CSplashWnd: the picture shown over the desktop while the program starts,
// with the version text and a small animation. One at a time. When the two
// video clips "Splash11.avi" and "Splash22.avi" lie in the program folder,
// a clip player over the whole window plays the first once and then the
// second over and over, at 55 % speed; otherwise the drawn animation runs.
//
// User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "skin/anime_bitmap.h"

class CAppObjects;
class CAppSettings;

class CSplashWnd : public plat::Window {
 public:
  static constexpr int kBitmap = 400;
  static constexpr int kAnimation = 1024;
  static constexpr const char* kFirstClip = "Splash11.avi";
  static constexpr const char* kSecondClip = "Splash22.avi";
  // Per mille of the normal speed.
  static constexpr int kClipSpeed = 550;
  // The timer that looks for a clip's end, while a clip plays.
  static constexpr plat::UINT_PTR kClipTimer = 1;
  static constexpr plat::UINT kClipTimerMs = 50;
  // The drawn animation's first tick, which takes its strip: drawn while
  // start-up waits before connecting (PrepareAnimation), not before the
  // splash shows.
  static constexpr plat::UINT_PTR kAnimationTimer = 2;
  static constexpr plat::UINT kAnimationMs = 120;
  // The clip player's command notification that starts the drawn
  // animation instead (a clip it cannot play).
  static constexpr plat::UINT kPlayerFailed = 2;

  // The player of the clips: a child window over the splash (the desktop's
  // video clip window unless a test puts a stand-in).
  class ClipPlayer {
   public:
    virtual ~ClipPlayer() = default;
    virtual bool Create(plat::Window* parent, const plat::RECT& rc) = 0;
    virtual bool Open(const std::string& path) = 0;
    virtual void SetSpeed(int permille) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Milliseconds; the end is 0 or less while it is not known yet.
    virtual int GetPosition() const = 0;
    virtual int GetEnd() const = 0;
  };
  using ClipPlayerFactory = std::function<std::unique_ptr<ClipPlayer>()>;
  // Null: the desktop's clip window.
  static void SetClipPlayerFactory(ClipPlayerFactory factory);

  static void EnableSplash(bool enable);
  // The splash shows the settings' version text (none without them).
  static void ShowSplash(CAppSettings* settings, plat::Window* parent);
  // Also repaints the program's main window, which the splash covered.
  static void HideSplash(CAppObjects* objects);
  // The splash window while it is shown.
  static CSplashWnd* Current();
  // Draws the animation's strip when the shown splash is to animate, for
  // its first tick to find it drawn.
  static void PrepareAnimation();
  // A clip plays (the player window exists), and the second one has started.
  bool IsPlayingClip() const { return m_pPlayer != nullptr; }
  bool IsSecondClip() const { return m_nSecondClip != 0; }
  // The drawn animation runs on the splash.
  bool IsAnimating() const { return m_bAnimating; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  explicit CSplashWnd(CAppSettings* settings);
  ~CSplashWnd() override;
  bool Create(plat::Window* parent);
  void PostNcDestroy() override;
  void OnPaint();
  // Both clips in the program folder: the first starts. False when they are
  // not there (or cannot be read), or no player can be made.
  bool StartClips();
  // A new player window playing a clip.
  bool PlayClip(const std::string& path);
  void OnClipTimer();
  // The drawn animation over its band: its first tick takes the strip and
  // shows the first frame.
  void StartAnimation();
  void OnFirstAnimationTick();

  CAppSettings* m_pSettings;
  plat::Bitmap m_bitmap;
  std::unique_ptr<ClipPlayer> m_pPlayer;
  int m_nSecondClip = 0;
  bool m_bAnimating = false;
  std::string m_strSecondClip;
};

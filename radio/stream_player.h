#pragma once
// The web radio's stream player as the source drives it: the operations,
// properties and events it relies on, and the address check that comes
// before a stream is opened (url_check.h). CWebRadioPlayer plays on the
// desktop's media player; tests script one.
#include <string>

// Receives the player's events: (code, a, b).
//   0 open state changed (old, new)   1 play state changed (old, new)
//   2 end of stream (result)          3 disconnected (result)
//   4 buffering (1 start, 0 end)      5 error
//   6 new stream                      7 ready state changed (state)
//   8 warning (type, parameter)       9 a wait round of the address check
class PlayerEventSink {
 public:
  virtual ~PlayerEventSink() = default;
  virtual void OnPlayerEvent(int /*code*/, int /*a*/, int /*b*/) {}
};

namespace player {
// Play states.
inline constexpr int kStopped = 0, kPaused = 1, kPlaying = 2;
// Ready states.
inline constexpr int kLoading = 1, kInteractive = 3, kComplete = 4;
// The error code the source ignores.
inline constexpr int kIgnoredError = static_cast<int>(0x800A0005u);
}  // namespace player

class CStreamPlayer {
 public:
  virtual ~CStreamPlayer() = default;
  void SetEventSink(PlayerEventSink* sink) { m_pSink = sink; }
  PlayerEventSink* GetEventSink() const { return m_pSink; }

  // Whether the player (its window) exists.
  virtual bool Exists() const = 0;
  // 1 when the address answers (see url_check.h); calls the sink with
  // (9, 0, 0) every wait round.
  virtual int CheckUrl(const std::string& url) = 0;
  virtual void CancelCheck() = 0;

  // Opens and starts the stream of the address (without starting on its
  // own before: the auto-start property is put to false first).
  virtual void Open(const std::string& url) = 0;
  virtual void Resume() = 0;         // from paused
  virtual void Pause() = 0;          // from playing
  virtual void StopStream() = 0;     // a stream that is interactive or complete
  virtual void CancelLoading() = 0;  // a stream that is still loading
  virtual void ClearFileName() = 0;  // forgets the address after a stop

  virtual int PlayerState() const = 0;        // player::kStopped ...
  virtual double Position() const = 0;       // seconds
  virtual int BufferingProgress() const = 0; // per cent
  virtual bool CannotPause() const = 0;
  // While loading: false means the stop has to wait.
  virtual bool CanStopLoading() const = 0;
  virtual int ErrorCode() const = 0;
  virtual int ReadyState() const = 0;
  // Why the last address check failed, and why the stream failed, in the
  // user's words (empty when unknown).
  virtual std::string CheckFailure() const { return {}; }
  virtual std::string ErrorText() const { return {}; }
  // Whether there is a sound output to play on: without one a stream
  // opens but never advances.
  virtual bool HasSoundOutput() const { return true; }

 protected:
  void Raise(int code, int a = 0, int b = 0) {
    if (m_pSink != nullptr) m_pSink->OnPlayerEvent(code, a, b);
  }

 private:
  PlayerEventSink* m_pSink = nullptr;
};

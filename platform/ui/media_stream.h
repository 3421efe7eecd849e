#pragma once
// A network audio stream played on the desktop's media player (Qt
// Multimedia): open an address, pause, resume, stop, and read its play
// state, position, buffering and ready state. The player, and with it the
// media backend (its plugin and codec libraries: a few hundred milliseconds
// and some 20 MB the first time in a process), is made when the first
// address opens; until then the stream reads as stopped and not ready, and
// pausing, stopping or clearing it does nothing. Its changes arrive as events
// (code, a, b) from the user-interface thread's queue, never inside a call
// of the player (the handler may stop, clear or destroy it, or show a box);
// events of an address given up since (another Open, a Clear) are dropped:
//   0 open state changed (old, new)   1 play state changed (old, new)
//   2 end of stream                   3 disconnected
//   4 buffering (1 start, 0 end)      5 error
//   6 new stream                      7 ready state changed (state)
#include <functional>
#include <memory>
#include <string>

namespace plat {

class MediaStream {
 public:
  using EventHandler = std::function<void(int code, int a, int b)>;
  // Play states and ready states as the events and reads give them.
  static constexpr int kStopped = 0, kPaused = 1, kPlaying = 2;
  static constexpr int kNotReady = 0, kLoading = 1, kInteractive = 3, kComplete = 4;

  MediaStream();
  ~MediaStream();
  MediaStream(const MediaStream&) = delete;
  MediaStream& operator=(const MediaStream&) = delete;

  // Whether the desktop has a sound output for streams to play on; without
  // one a stream opens but does not advance. (Asking loads the backend.)
  static bool HasAudioOutput();

  void SetEventHandler(EventHandler handler);
  // Opens the address and starts playing it.
  void Open(const std::string& url);
  void Resume();
  void Pause();
  void Stop();
  // Forgets the address.
  void Clear();

  int PlayState() const;
  double Position() const;    // seconds
  int BufferProgress() const; // per cent
  int ReadyState() const;
  // The address's last error as the player raised it (0 none) and its text.
  int ErrorCode() const;
  std::string ErrorText() const;

 public:
  struct Impl;

 private:
  // The player, made on first use.
  Impl& Player();

  EventHandler m_handler;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace plat

#pragma once
// A network audio stream played on the desktop's media player (Qt
// Multimedia): open an address, pause, resume, stop, and read its play
// state, position, buffering and ready state. The player, and with it the
// media backend (its plugin and codec libraries: a few hundred milliseconds
// and some 20 MB the first time in a process), is made when the first
// address opens; until then the stream reads as stopped and not ready, and
// pausing, stopping or clearing it does nothing. Where the media module
// cannot be loaded (platform/ui/media_module.h), every address fails with
// an error (5) that says so. Its changes arrive as events
// (code, a, b) from the user-interface thread's queue, never inside a call
// of the player (the handler may stop, clear or destroy it, or show a box);
// events of an address given up since (another Open, a Clear) are dropped.
//
// An http or https address is fetched by the program itself, on a worker
// thread, and the player reads the bytes as they come: opening, stopping,
// clearing and destroying the stream never wait for the network, at any
// moment of a slow, stalled or silent station. A station that gives nothing
// to play (no answer in time, another status, nothing sent, a stall before
// enough came to open it) fails with an error (5) whose text says why; one
// that stalls or closes once it played is a disconnect (3); only a stream
// of an announced length that came whole ends (2).
//
//   0 open state changed (old, new)   1 play state changed (old, new)
//   2 end of stream                   3 disconnected
//   4 buffering (1 start, 0 end)      5 error
//   6 new stream                      7 ready state changed (state)
#include <cstddef>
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
  // ErrorText when what came is no sound the player can play.
  static constexpr const char* kNotSoundText =
      "What the address sends is no sound that can be played: it may be a web page rather than the station's "
      "stream.";

  MediaStream();
  ~MediaStream();
  MediaStream(const MediaStream&) = delete;
  MediaStream& operator=(const MediaStream&) = delete;

  // Whether the desktop has a sound output for streams to play on; without
  // one a stream opens but does not advance. (Asking loads the backend.)
  static bool HasAudioOutput();

  // The time limits of a web stream (milliseconds of the process clock,
  // the connect of the network's own): the connection, a stall (nothing
  // came while the player had room), and the bytes, or the time from the
  // first byte, after which the player opens the stream.
  struct Limits {
    long connectMs = 10000;
    long stallMs = 10000;
    long prebufferMs = 2000;
    std::size_t prebufferBytes = 32 * 1024;
  };
  void SetLimits(const Limits& limits);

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
  Limits m_limits;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace plat

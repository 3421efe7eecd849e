#pragma once
// The file player the music-file sources drive: one file at a time, opened
// by its local path, played, paused, resumed, positioned and stopped.
// Positions and lengths are in milliseconds. Commands answer 0 for success
// and a non-zero value when the player refused them.
//
// The program's player is plat::MediaFilePlayer (platform/ui); tests give
// the sources a double of their own.
#include <functional>
#include <memory>
#include <string>

class CMediaPlayer {
 public:
  // What GetMode answers.
  static constexpr int kModeNotReady = 524;
  static constexpr int kModeStopped = 525;
  static constexpr int kModePlaying = 526;
  static constexpr int kModePaused = 528;
  static constexpr int kModeOpen = 530;
  // Seek's "to the start".
  static constexpr int kStart = -1;

  virtual ~CMediaPlayer() = default;
  // Opens a local file; 0 once it is loaded, non-zero when it is refused
  // (missing, unreadable, not a format the player decodes).
  virtual int Open(const std::string& path) = 0;
  virtual int GetEnd() = 0;
  virtual int GetPosition() = 0;
  virtual int GetMode() = 0;
  virtual int Play() = 0;
  virtual int PlayFrom(int ms) = 0;
  virtual int Seek(int ms) = 0;
  virtual int Pause() = 0;
  virtual int Resume() = 0;
  virtual int Stop() = 0;
  virtual void Close() = 0;
};

using MediaPlayerFactory = std::function<std::unique_ptr<CMediaPlayer>()>;

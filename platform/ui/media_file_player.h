#pragma once
// A local audio file played on the desktop: WAV, MP3 and WMA through Qt
// Multimedia's media player (FFmpeg backend), MIDI rendered by FluidSynth
// with the General MIDI sound font into a PCM sink. The length comes from
// TagLib (for MIDI from the rendering) when the file opens, so opening
// answers at once: loaded, or refused. The media player and its sound output
// are made when the file first plays: a file opened for its length alone
// opens no output. Files are taken only as local paths.
//
// The position runs on the process clock (platform/core/clock.h) from the
// moment play starts, so it advances also without a sound device (or the
// media module, platform/ui/media_module.h) and under a test's fake clock;
// it stops at the end, where the mode becomes stopped.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/pcm_sink.h"

namespace plat {

class MediaFilePlayer {
 public:
  static constexpr int kModeNotReady = 524, kModeStopped = 525, kModePlaying = 526, kModePaused = 528;
  struct Options {
    // Play the sound of WAV, MP3 and WMA files on the desktop's output
    // (when it has one).
    bool soundOutput = true;
    // Where MIDI samples go; empty: the sound card.
    PcmSinkFactory midiSinks;
    // The sound font for MIDI; empty: the system's General MIDI font.
    std::string soundFont;
  };

  MediaFilePlayer();
  explicit MediaFilePlayer(Options options);
  ~MediaFilePlayer();
  MediaFilePlayer(const MediaFilePlayer&) = delete;
  MediaFilePlayer& operator=(const MediaFilePlayer&) = delete;

  // 0 when the file is open, -1 when it is refused.
  int Open(const std::string& path);
  int GetEnd() const;
  int GetPosition() const;
  int GetMode() const;
  int Play();
  int PlayFrom(int ms);
  int Seek(int ms);  // -1: the start
  int Pause();
  int Resume();
  int Stop();
  void Close();
  // The open file's tag title and artist (UTF-8; empty without tags).
  std::string GetTagTitle() const;
  std::string GetTagArtist() const;

  // The system's General MIDI sound font, empty when none is installed.
  static std::string DefaultSoundFont();

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace plat

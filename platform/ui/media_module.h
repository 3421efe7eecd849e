#pragma once
// Inside the window layer only: the table of entry points of the media
// module, the shared library (`tavrel_media`) that holds everything that
// plays through Qt Multimedia: media players, the effect sounds' output,
// the sound card's PCM sink and the question whether the desktop has a
// sound output. The layer loads it (dlopen) when something first plays, so
// neither it nor the libraries Qt Multimedia pulls in (sound server,
// codecs, network) load with the program. Without it nothing plays: the
// callers behave as without a sound device.
//
// Both sides are built together: the module answers with kVersion and the
// table's size, and a module that gives others is not used.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/pcm_sink.h"

class QIODevice;

namespace plat::media {

constexpr int kVersion = 1;

// As Qt Multimedia's media player numbers them (the module checks that).
enum class PlayState { kStopped = 0, kPlaying = 1, kPaused = 2 };
enum class Status { kNoMedia = 0, kLoading, kLoaded, kStalled, kBuffering, kBuffered, kEnd, kInvalid };
enum class Error { kNone = 0, kResource = 1, kFormat = 2, kNetwork = 3, kAccessDenied = 4 };

// What a player raises. Each may be empty. Without `queued` they are called
// inside the player's own calls and its backend's callbacks; with it, from
// the event loop of the thread that made the player.
struct PlayerEvents {
  std::function<void(PlayState)> playState;
  std::function<void(std::int64_t ms)> position;
  std::function<void(Status)> status;
  std::function<void(Error, const std::string& text)> error;
  std::function<void()> sourceChanged;
  // A video frame: `width` * `height` pixels 0x00RRGGBB, row by row.
  std::function<void(int width, int height, const std::vector<std::uint32_t>& pixels)> frame;
};

struct PlayerOptions {
  bool audio = true;    // plays the sound on the desktop's default output
  bool video = false;   // hands its frames to PlayerEvents::frame
  bool queued = false;  // see PlayerEvents
};

// A media player and its outputs. Made and used on one thread.
class Player {
 public:
  virtual ~Player() = default;
  // An address as it is given (empty: none).
  virtual void SetSource(const std::string& url) = 0;
  virtual void SetLocalFile(const std::string& path) = 0;
  // Reads the media from `device` (the caller's, kept open while the player
  // reads it); `url` names it.
  virtual void SetSourceDevice(QIODevice* device, const std::string& url) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void SetPosition(std::int64_t ms) = 0;
  virtual void SetRate(double rate) = 0;
  virtual std::int64_t Position() const = 0;
  virtual std::int64_t Duration() const = 0;
  virtual PlayState State() const = 0;
  virtual Status MediaStatus() const = 0;
  virtual float BufferProgress() const = 0;  // 0 to 1
};

// The effect sounds' output: one sound at a time on a thread of its own.
class EffectOutput {
 public:
  struct Sound {
    int channels = 0;
    int rate = 0;
    int bits = 0;  // 8 or 16
    std::vector<std::uint8_t> pcm;
  };
  // Called on the output thread when the sound ended, or could not start
  // (`failure` says why; null when it played).
  using Finished = std::function<void(const char* failure)>;
  // Drops what plays, and plays `sound` (again at its end while `loop`)
  // unless `current` says by then that it was stopped or replaced. Returns
  // at once.
  virtual void Play(Sound sound, bool loop, std::function<bool()> current, Finished finished) = 0;
  // Returns once the output is silent.
  virtual void Stop() = 0;
  // Stops and ends the output thread.
  virtual ~EffectOutput() = default;
};

struct Module {
  int version;
  std::size_t size;  // sizeof(Module) as the module was built
  // Whether the desktop has a sound output.
  bool (*hasAudioOutput)();
  // A media player with its outputs, of the backend the environment names
  // (FFmpeg unless QT_MEDIA_BACKEND says otherwise).
  std::unique_ptr<Player> (*newPlayer)(const PlayerOptions& options, PlayerEvents events);
  std::unique_ptr<EffectOutput> (*newEffectOutput)();
  // The desktop's default output as a PCM sink (pcm_output.h).
  std::unique_ptr<PcmSink> (*newPcmSink)();
};

// The module's one exported symbol.
constexpr const char* kEntryPoint = "tavrel_media_module";
using EntryPoint = const Module* (*)();

// The module, loaded at the first call from any thread; null when it cannot
// be loaded (told once in the trace): nothing then plays.
const Module* Load();

}  // namespace plat::media

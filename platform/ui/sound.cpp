// Effect sounds on the media module's effect output (a sink on a thread of
// its own, so that a synchronous sound blocks the caller without starving
// the output); a silent sink keeps the timing where there is no sound
// device, or no module.
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/core/clock.h"
#include "platform/core/trace.h"
#include "platform/ui/media_module.h"
#include "platform/ui/resources.h"
#include "platform/ui/sound.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {

struct Wave {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<std::uint8_t> pcm;
  std::uint64_t DurationMs() const {
    // For 16-bit mono at 22050 Hz this is 44100 bytes per second, so 22050 bytes of samples last
    // 500 ms. A default Wave gives 0 here, and the check below avoids dividing by it.
    const std::uint64_t bytesPerSecond = static_cast<std::uint64_t>(rate) * channels * (bits / 8);
    return bytesPerSecond ? static_cast<std::uint64_t>(pcm.size()) * 1000 / bytesPerSecond : 0;
  }
};

// The top byte is widened to unsigned before the shift, as it could otherwise reach the sign bit
// of an int.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// A RIFF WAVE file of PCM samples (8 or 16 bits).
bool ParseWave(const std::vector<std::uint8_t>& f, Wave* out) {
  if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0)
    return false;
  bool haveFmt = false, haveData = false;
  size_t pos = 12;
  while (pos + 8 <= f.size()) {
    const std::uint8_t* h = f.data() + pos;
    const std::uint32_t len = Le32(h + 4);
    const size_t body = pos + 8;
    // Compared with the bytes left rather than by adding to `body`, so a huge length cannot wrap
    // around. The loop condition guarantees that `body` is at most the file size.
    if (len > f.size() - body) return false;
    if (std::memcmp(h, "fmt ", 4) == 0 && len >= 16) {
      if (Le16(f.data() + body) != 1) return false;  // PCM only
      out->channels = Le16(f.data() + body + 2);
      out->rate = static_cast<int>(Le32(f.data() + body + 4));
      out->bits = Le16(f.data() + body + 14);
      haveFmt = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      const auto from = f.begin() + static_cast<std::ptrdiff_t>(body);
      out->pcm.assign(from, from + static_cast<std::ptrdiff_t>(len));
      haveData = true;
    }
    // Chunks are padded to an even length: one of 5 bytes at position 12 has its body at 20, and
    // the next starts at 26, not 25. Unknown chunks are skipped the same way.
    pos = body + len + (len & 1);
  }
  return haveFmt && haveData && out->channels > 0 && out->rate > 0 && (out->bits == 8 || out->bits == 16);
}

// The output thread and the state both sides share.
class Engine {
 public:
  ~Engine() { Shutdown(); }

  // Loads the module and probes for a device once, on first need. A forced null sink is answered
  // first and leaves the probe undone.
  bool UseNullSink() {
    if (forcedNull_) return true;
    if (!probed_) {
      probed_ = true;
      module_ = media::Load();
      hasDevice_ = module_ != nullptr && module_->hasAudioOutput();
      if (!hasDevice_) Trace("sound: no sound output, sounds play into a silent sink");
    }
    return !hasDevice_;
  }
  bool HasDevice() {
    UseNullSink();
    return hasDevice_;
  }
  void ForceNull(bool on) {
    // Stops the current sound before the switch, so nothing keeps playing on the sink being left.
    StopAll();
    forcedNull_ = on;
  }

  bool IsPlaying() {
    std::lock_guard<std::mutex> g(m_);
    // The silent sink has no thread to report an end; its sound is over once the clock reaches
    // nullEnd_, though nullPlaying_ stays set until the next stop.
    if (nullPlaying_)
      return nullLoop_ || GetTickCount64() < nullEnd_;
    return devicePlaying_;
  }

  void StopAll() {
    {
      // The lock is released before the output is stopped, because the output's callbacks take it
      // too and stopping may wait for them. The new generation makes callbacks of the old sound
      // stale.
      std::lock_guard<std::mutex> g(m_);
      nullPlaying_ = false;
      ++generation_;
      devicePlaying_ = false;
    }
    // Returns once the output has been stopped, so the device is silent.
    if (output_) output_->Stop();
  }

  void Play(const Wave& w, bool loop, bool sync) {
    StopAll();
    if (UseNullSink()) {
      if (sync) return;  // nothing to hear: the sound is over at once
      std::lock_guard<std::mutex> g(m_);
      nullPlaying_ = true;
      nullLoop_ = loop;
      nullEnd_ = GetTickCount64() + w.DurationMs();
      return;
    }
    // module_ cannot be null here: a false answer from UseNullSink requires a device, which
    // requires the module.
    if (!output_) output_ = module_->newEffectOutput();
    std::uint64_t gen;
    {
      std::lock_guard<std::mutex> g(m_);
      // Each sound gets a number of its own. If the first runs as 2, the next Play raises it to 3
      // in StopAll and 4 here, so a late Finished(2) cannot mark the new sound as ended.
      gen = ++generation_;
      devicePlaying_ = true;
    }
    media::EffectOutput::Sound sound{w.channels, w.rate, w.bits, w.pcm};
    output_->Play(
        std::move(sound), loop,
        [this, gen] {
          std::lock_guard<std::mutex> g(m_);
          return generation_ == gen;
        },
        [this, gen](const char* failure) {
          if (failure != nullptr) Trace("sound: %s", failure);
          Finished(gen);
        });
    if (!sync) return;
    // The caller waits for the end, as a synchronous sound does (bounded,
    // in case the output never reports it).
    std::unique_lock<std::mutex> lk(m_);
    // A 500 ms sound is waited for at most 2500 ms. The wait releases the lock, so Finished can
    // take it.
    cv_.wait_for(lk, std::chrono::milliseconds(w.DurationMs() + 2000),
                 [&] { return !devicePlaying_ || generation_ != gen; });
  }

  void Shutdown() {
    if (!output_) return;
    StopAll();
    // A later Play creates a fresh output.
    output_.reset();
  }

 private:
  // Any thread (the output's too).
  void Finished(std::uint64_t gen) {
    std::lock_guard<std::mutex> g(m_);
    if (generation_ == gen) devicePlaying_ = false;
    cv_.notify_all();
  }

  // Guards the generation and the playing state, which the output's callbacks share. The probe
  // results, module_ and output_ are used without it, so they belong to the calling thread.
  std::mutex m_;
  std::condition_variable cv_;
  std::uint64_t generation_ = 0;
  bool devicePlaying_ = false;
  bool nullPlaying_ = false;
  bool nullLoop_ = false;
  std::uint64_t nullEnd_ = 0;
  bool probed_ = false;
  bool hasDevice_ = false;
  bool forcedNull_ = false;
  const media::Module* module_ = nullptr;
  std::unique_ptr<media::EffectOutput> output_;
};

Engine& TheEngine() {
  static auto* e = new Engine;  // shut down with the application, never destroyed at exit
  return *e;
}

std::vector<test::PlayedSound> g_played;

}  // namespace

namespace detail {
void ShutdownSound() { TheEngine().Shutdown(); }
}  // namespace detail

bool PlaySound(int id, UINT flags) {
  // SND_PURGE is compared as a whole mask, so a flag sharing some of its bits does not stop the
  // sound.
  if (id == 0 || (flags & SND_PURGE) == SND_PURGE) {
    StopSound();
    return true;
  }
  if ((flags & SND_NOSTOP) && IsSoundPlaying()) return false;
  Wave w;
  if (!ParseWave(LoadWave(id), &w)) {
    Trace("sound: %d is no playable WAVE resource", id);
    return false;
  }
  const bool loop = (flags & SND_LOOP) != 0;
  // A loop has no end to wait for, so it is played asynchronously even without SND_ASYNC.
  const bool async = loop || (flags & SND_ASYNC);
  // Recorded before playing, since a synchronous Play returns late; stops, refusals and unplayable
  // resources leave no record.
  g_played.push_back(test::PlayedSound{id, flags});
  TheEngine().Play(w, loop, !async);
  return true;
}

bool StopSound() {
  TheEngine().StopAll();
  return true;
}

bool IsSoundPlaying() { return TheEngine().IsPlaying(); }

bool HasSoundDevice() { return TheEngine().HasDevice(); }

namespace test {
void SetNullSoundSink(bool on) { TheEngine().ForceNull(on); }
std::vector<PlayedSound> PlayedSounds() { return g_played; }
void ClearPlayedSounds() { g_played.clear(); }
}  // namespace test

std::vector<std::uint8_t> MakeWaveFile(const std::vector<std::int16_t>& pcm, int rate) {
  std::vector<std::uint8_t> w;
  auto put32 = [&w](std::uint32_t x) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
  };
  auto put16 = [&w](std::uint16_t x) {
    w.push_back(static_cast<std::uint8_t>(x));
    w.push_back(static_cast<std::uint8_t>(x >> 8));
  };
  const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  // The size field counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
  // data header, plus the samples. 1000 samples give 2000 bytes, so 2036 is written and the file
  // is 2044 bytes long.
  put32(36 + bytes);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame and bits per sample, all fixed by 16-bit mono.
  put32(static_cast<std::uint32_t>(rate) * 2);
  put16(2);
  put16(16);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  put32(bytes);
  // The cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF. The data length is
  // always even, so no padding byte is needed.
  for (std::int16_t v : pcm) put16(static_cast<std::uint16_t>(v));
  return w;
}

}  // namespace plat

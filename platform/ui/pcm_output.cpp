// The sound card's PCM sink: the media module's, or, where the module
// cannot be loaded, one that fails to open as a missing device does.
#include "platform/ui/pcm_output.h"

#include "platform/ui/media_module.h"

namespace plat {

namespace {

class NoSoundCardSink : public PcmSink {
 public:
  bool Open(const PcmFormat&, int, size_t, DoneFn) override { return false; }
  bool Write(int, const uint8_t*, size_t) override { return false; }
  bool Pause() override { return false; }
  bool Restart() override { return false; }
  bool Reset() override { return false; }
  void Close() override {}
};

}  // namespace

std::unique_ptr<PcmSink> NewSoundCardSink(int /*device*/) {
  if (const media::Module* m = media::Load()) return m->newPcmSink();
  return std::make_unique<NoSoundCardSink>();
}

PcmSinkFactory SoundCardSinks() { return [](int device) { return NewSoundCardSink(device); }; }

}  // namespace plat

#pragma once
// The sound card's PCM sink (platform/core/pcm_sink.h) on Qt Multimedia's
// audio sink, which runs on a thread of its own and pulls the queued
// buffers; a buffer's done notice comes once the device has taken all of
// it. Open fails without a sound output or when it refuses the format, and
// where the media module cannot be loaded (media_module.h).
#include <memory>

#include "platform/core/pcm_sink.h"

namespace plat {

// `device` -1 is the desktop's default output (the only one offered).
std::unique_ptr<PcmSink> NewSoundCardSink(int device);
PcmSinkFactory SoundCardSinks();

}  // namespace plat

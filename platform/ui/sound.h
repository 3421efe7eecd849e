#pragma once
// Effect sounds: WAVE resources of the program (LoadWave) played on the
// desktop's sound output, one at a time. Without a sound device (or the
// media module that plays them) the sounds play into a silent sink that
// keeps their timing on the process clock (clock.h), so the program
// behaves the same.
#include <cstdint>
#include <vector>

#include "platform/ui/wintypes.h"

namespace plat {

constexpr UINT SND_SYNC = 0x0000;       // return when the sound has ended
constexpr UINT SND_ASYNC = 0x0001;      // return at once
constexpr UINT SND_NODEFAULT = 0x0002;  // (no default sound is ever played)
constexpr UINT SND_LOOP = 0x0008;       // repeat until stopped (asynchronous)
constexpr UINT SND_NOSTOP = 0x0010;     // do nothing while a sound plays
constexpr UINT SND_PURGE = 0x0040;      // stop what plays
constexpr UINT SND_NOWAIT = 0x2000;     // (never waits for a busy device)
constexpr UINT SND_RESOURCE = 0x00040004;

// Plays WAVE resource `id`, stopping what plays (unless SND_NOSTOP, which
// then plays nothing and returns false). id 0 or SND_PURGE only stops.
// False when nothing was started (missing or unreadable resource).
bool PlaySound(int id, UINT flags);
// Stops the sound that plays, if any; returns when it is silent.
bool StopSound();
bool IsSoundPlaying();
// Whether the desktop has a sound output (else the silent sink plays).
bool HasSoundDevice();

// A RIFF WAVE file of 16-bit mono PCM at `rate` samples a second: the form
// of the WAVE resources the programs generate.
std::vector<std::uint8_t> MakeWaveFile(const std::vector<std::int16_t>& pcm, int rate);

}  // namespace plat

// Effect and cue sounds: short tones written as RIFF WAVE files
// (16-bit mono PCM, 22050 Hz).
#include <cmath>
#include <cstring>

#include "platform/ui/sound.h"
#include "res/tables.h"

namespace res {

namespace {

struct Tone {
  int id;
  double freq;     // Hz of the first note
  double freq2;    // Hz of the second note, 0 for one note
  int ms;          // length of each note
};

// Two key-sound patterns (eight sounds each) and the cue sounds.
const Tone kTones[] = {
    {2340, 880, 0, 40},     {2341, 988, 0, 40},     {2342, 660, 440, 70},  {2343, 1175, 0, 30},
    {2344, 1319, 0, 30},    {2345, 784, 1047, 50},  {2346, 1047, 784, 50}, {2347, 523, 0, 60},
    {2348, 1760, 0, 25},    {2349, 1568, 0, 25},    {2350, 880, 587, 60},  {2351, 2093, 0, 20},
    {2352, 2349, 0, 20},    {2353, 1397, 1865, 40}, {2354, 1865, 1397, 40}, {2355, 1047, 0, 50},
    {130, 1200, 0, 15},     {2447, 660, 440, 80},   {2448, 660, 0, 80},    {2449, 880, 1175, 60},
    {2465, 523, 784, 80},   {2461, 784, 988, 90},   {2462, 494, 330, 110}, {2463, 740, 932, 90},
    {2464, 466, 311, 110},
};

std::vector<std::uint8_t> Synth(const Tone& t) {
  const int rate = 22050;
  std::vector<std::int16_t> pcm;
  for (double f : {t.freq, t.freq2}) {
    if (f <= 0) continue;
    const int n = rate * t.ms / 1000;
    for (int i = 0; i < n; ++i) {
      double env = std::min(1.0, std::min(i, n - i) / (rate * 0.004));  // soft edges
      pcm.push_back(static_cast<std::int16_t>(9000 * env * std::sin(2 * M_PI * f * i / rate)));
    }
  }
  return plat::MakeWaveFile(pcm, rate);
}

}  // namespace

std::vector<std::uint8_t> MakeWave(int id) {
  for (const Tone& t : kTones)
    if (t.id == id) return Synth(t);
  return {};
}

}  // namespace res

#pragma once
// Audio files for the music sources' tests, made on the spot: tone WAV
// files, MP3 files encoded by lame (with or without tags, with emphasis),
// WMA files encoded by ffmpeg, and a small MIDI file. The encoders run
// without a shell; a test whose encoder is missing skips.
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/sound.h"
#include "tests/pcaudio/music_rig.h"

extern char** environ;

namespace musictest {

// Runs a program with its arguments; true when it exits with 0.
inline bool RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool HasProgram(const std::string& name) { return RunProgram({"sh", "-c", "command -v " + name + " >/dev/null"}); }

// A mono 22050 Hz tone of that many milliseconds.
inline std::vector<std::uint8_t> ToneWave(int ms, double hz = 440) {
  const int rate = 22050;
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(rate) * static_cast<std::size_t>(ms) / 1000);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  return plat::MakeWaveFile(pcm, rate);
}

inline std::string WriteTone(const std::string& path, int ms) {
  WriteBytes(path, ToneWave(ms));
  return path;
}

// An MP3 file of a tone; extra lame options (tags, emphasis) appended.
inline bool EncodeMp3(const std::string& path, int ms, const std::vector<std::string>& options = {}) {
  const std::string wav = path + ".src.wav";
  WriteTone(wav, ms);
  std::vector<std::string> args{"lame", "--quiet", "-b", "128"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(wav);
  args.push_back(path);
  return RunProgram(args);
}

inline bool EncodeWma(const std::string& path, int ms) {
  const std::string wav = path + ".src.wav";
  WriteTone(wav, ms);
  return RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-c:a", "wmav2", path});
}

// A type-0 MIDI file: one note held for about `ms` at 120 beats a minute.
inline std::vector<std::uint8_t> SmallMidi(int ms) {
  const int ticks = ms * 96 / 500;  // 96 ticks a beat, 500 ms a beat
  std::vector<std::uint8_t> track{0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100};
  // The delta time as a variable-length number.
  std::vector<std::uint8_t> delta;
  for (int v = ticks; ; v >>= 7) {
    delta.insert(delta.begin(), static_cast<std::uint8_t>((v & 0x7F) | (delta.empty() ? 0 : 0x80)));
    if (v < 0x80) break;
  }
  track.insert(track.end(), delta.begin(), delta.end());
  for (std::uint8_t b : {0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}) track.push_back(b);
  std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  const auto n = static_cast<std::uint32_t>(track.size());
  for (int s : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(n >> s));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

}  // namespace musictest

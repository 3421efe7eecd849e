#pragma once
// MPEG audio files built byte by byte for the frame walk and the tag
// reader: frame headers with silent payloads, an optional version 2 tag in
// front and an optional version 1 tag at the end; stretches at other bit
// rates, a last frame cut short and bytes after the frames on request.
#include <cstdint>
#include <string>
#include <vector>

namespace musictest {

// Frames at another bit rate after the first stretch.
struct Mp3Stretch {
  int rateIndex = 9;
  int frames = 0;
};

struct Mp3Spec {
  std::uint8_t h1 = 0xFB;     // MPEG-1 layer 3, no CRC
  int rateIndex = 9;          // 128 kbit/s
  int sampleIndex = 0;        // 44100 Hz
  bool padding = false;
  std::uint8_t emphasis = 0;  // the low two bits of the fourth byte
  int frames = 10;
  int junk = 0;               // bytes before the first frame
  std::vector<Mp3Stretch> more;
  int cut = 0;                // bytes cut off the end of the last frame
  int trailer = 0;            // bytes after the frames, before a version 1 tag
  bool v2Tag = false;
  bool v1Tag = false;
  std::string title, artist;
  std::uint8_t genre = 0;
};

inline int FrameBytes(const Mp3Spec& s) {
  static const int r1[] = {128, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 128};
  static const int s1[] = {44100, 48000, 32000, 44100};
  static const int r2[] = {128, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 128};
  static const int s2[] = {22050, 24000, 16000, 22050};
  const bool one = (s.h1 & 0xF8) == 0xF8;
  const int rate = (one ? r1 : r2)[s.rateIndex], samples = (one ? s1 : s2)[s.sampleIndex];
  return (one ? 144000 : 72000) * rate / samples + (s.padding ? 1 : 0);
}

inline std::vector<std::uint8_t> Mp3Bytes(const Mp3Spec& s) {
  std::vector<std::uint8_t> out;
  if (s.v2Tag) {
    const std::uint8_t tag[] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 'T', 'I', 'T', 0};
    out.insert(out.end(), std::begin(tag), std::end(tag));
  }
  out.insert(out.end(), static_cast<std::size_t>(s.junk), 0x11);
  auto frames = [&](int rateIndex, int count) {
    Mp3Spec rated = s;
    rated.rateIndex = rateIndex;
    const int bytes = FrameBytes(rated);
    for (int f = 0; f < count; ++f) {
      const std::size_t start = out.size();
      out.resize(start + static_cast<std::size_t>(bytes), 0);
      out[start] = 0xFF;
      out[start + 1] = s.h1;
      out[start + 2] = static_cast<std::uint8_t>((rateIndex << 4) | (s.sampleIndex << 2) | (s.padding ? 2 : 0));
      out[start + 3] = static_cast<std::uint8_t>(0x40 | (s.emphasis & 3));
    }
  };
  frames(s.rateIndex, s.frames);
  for (const Mp3Stretch& stretch : s.more) frames(stretch.rateIndex, stretch.frames);
  out.resize(out.size() - static_cast<std::size_t>(s.cut));
  out.insert(out.end(), static_cast<std::size_t>(s.trailer), 0x11);
  if (s.v1Tag) {
    std::vector<std::uint8_t> tag(128, 0);
    tag[0] = 'T', tag[1] = 'A', tag[2] = 'G';
    for (std::size_t i = 0; i < s.title.size() && i < 30; ++i) tag[3 + i] = static_cast<std::uint8_t>(s.title[i]);
    for (std::size_t i = 0; i < s.artist.size() && i < 30; ++i) tag[33 + i] = static_cast<std::uint8_t>(s.artist[i]);
    tag[127] = s.genre;
    out.insert(out.end(), tag.begin(), tag.end());
  }
  return out;
}

}  // namespace musictest

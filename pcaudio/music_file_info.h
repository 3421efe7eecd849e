#pragma once
// What the music-file sources read from an audio file themselves: its kind
// by the name's extension, the length of an MPEG audio file by walking its
// frames, and the emphasis flag and version 1 tag of such a file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace musicfile {

// The media kind byte of a file track.
inline constexpr int kUnsupported = 16;
inline constexpr int kWma = 17;
inline constexpr int kMp3 = 18;
inline constexpr int kWav = 19;
inline constexpr int kMidi = 20;

// By the text after the last "." of the name, in any case.
int KindOfName(std::string_view path);

// The seconds of an MPEG audio file counted frame by frame; nullopt when
// fewer than 3 bytes can be read (the player's length then stands).
std::optional<int> Mp3SecondsByFrames(const std::string& path);

struct Mp3Tags {
  std::uint8_t emphasis = 0;  // 1 when the first frame header asks for it
  bool hasV1 = false;         // title, artist and genre were read
  std::string title;
  std::string artist;
  std::uint8_t genre = 0;
};
// The emphasis flag and the version 1 tag (none behind a version 2 tag).
Mp3Tags ReadMp3Tags(const std::string& path);

// What registering an MPEG audio file reads of it, in one opening: whether
// it starts with a version 2 tag (its frames are then not walked), the
// seconds its frames count (nullopt: not walked, or fewer than 3 bytes), and
// its tags, each as Mp3SecondsByFrames and ReadMp3Tags give them; and
// whether it starts with its audio: two MPEG-1 or MPEG-2 layer III frame
// headers, the second where the first one's length ends, alike in version,
// layer and sample rate, with a bit rate and sample rate of the tables
// (neither "free" nor "bad") and no reserved emphasis. Every MP3 reader,
// the desktop player's among them, takes such a file for audio of a length.
struct Mp3Facts {
  bool startsWithId3v2 = false;
  bool startsWithFrames = false;
  std::optional<int> seconds;
  Mp3Tags tags;
};
Mp3Facts ReadMp3(const std::string& path);

// The file name: the text after the last "/" (or "\").
std::string FileNameOf(std::string_view path);

}  // namespace musicfile

// The music files' own reader over any file: the MPEG frame walk and the
// emphasis flag and version 1 tag, through the reader's public entry
// points.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pcaudio/music_file_info.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzscratch::Folder() + "in.mp3";
  fuzzscratch::WriteInput(path, data, size);
  if (const auto seconds = musicfile::Mp3SecondsByFrames(path); seconds && *seconds < 0) std::abort();
  const musicfile::Mp3Tags tags = musicfile::ReadMp3Tags(path);
  if (tags.emphasis > 1) std::abort();
  const std::string name(reinterpret_cast<const char*>(data), size < 300 ? size : 300);
  musicfile::KindOfName(name);
  musicfile::FileNameOf(name);
  return 0;
}

#include "pcaudio/music_file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace musicfile {

namespace {

struct KindRow {
  const char* extension;
  int kind;
};
constexpr KindRow kKinds[] = {{"wma", kWma}, {"mp3", kMp3}, {"wav", kWav}, {"mid", kMidi}, {"rmi", kMidi}};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A music file is never read into memory whole: its bytes are reached
// through a window of the file that moves with the reader. Walks over the
// frames (or in search of the first one) stop at kWalkLimit: a file larger
// than that is no music file this reader can count.
constexpr std::size_t kWindowBytes = 64u << 10;
constexpr std::uint64_t kWalkLimit = 1ull << 30;

class FileBytes {
 public:
  explicit FileBytes(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) m_size = static_cast<std::uint64_t>(st.st_size);
  }
  ~FileBytes() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::uint64_t size() const { return m_size; }
  // The byte at `at` (< size()); a byte that cannot be read counts as 0.
  std::uint8_t operator[](std::uint64_t at) {
    if (at < m_start || at >= m_start + m_window.size()) Load(at);
    return at >= m_start && at - m_start < m_window.size() ? m_window[at - m_start] : 0;
  }

 private:
  void Load(std::uint64_t at) {
    m_start = at >= kWindowBytes / 4 ? at - kWindowBytes / 4 : 0;  // room for a step back
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowBytes, m_size - m_start));
    m_window.resize(want);
    const ssize_t got = ::pread(m_fd, m_window.data(), want, static_cast<off_t>(m_start));
    m_window.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }

  int m_fd;
  std::uint64_t m_size = 0;
  std::uint64_t m_start = 0;
  std::vector<std::uint8_t> m_window;
};

bool IsSync(FileBytes& b, std::uint64_t i) { return i + 1 < b.size() && b[i] == 0xFF && (b[i + 1] & 0xF0) == 0xF0; }

constexpr int kRates1[] = {128, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 128};
constexpr int kSamples1[] = {44100, 48000, 32000, 44100};
constexpr int kRates2[] = {128, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 128};
constexpr int kSamples2[] = {22050, 24000, 16000, 22050};

// Trailing blanks and zero bytes go; a field starting with a blank is empty.
std::string TagField(const std::uint8_t* p, std::size_t n) {
  if (p[0] == ' ') return {};
  std::string s(reinterpret_cast<const char*>(p), n);
  const auto nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

int KindOfName(std::string_view path) {
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return kUnsupported;
  const std::string_view ext = path.substr(dot + 1);
  for (const KindRow& row : kKinds)
    if (EqualNoCase(ext, row.extension)) return row.kind;
  return kUnsupported;
}

std::string FileNameOf(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<int> Mp3SecondsByFrames(const std::string& path) {
  FileBytes b(path);
  if (b.size() < 3 || b.size() > kWalkLimit) return std::nullopt;
  std::uint64_t at = 0;
  while (at + 1 < b.size() && !IsSync(b, at)) ++at;
  double totalMs = 0;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) {
      // A header one byte later, else one byte before the failed one.
      if (at + 5 <= b.size() && b[at + 1] == 0xFF) {
        at += 1;
      } else if (at >= 1 && IsSync(b, at - 1) && b[at] != 0xFF) {
        at -= 1;
      } else {
        break;
      }
    }
    const std::uint8_t h1 = b[at + 1], h2 = b[at + 2];
    int rate = 0, samples = 0, factor = 0;
    if ((h1 & 0xF8) == 0xF8) {
      rate = kRates1[h2 >> 4];
      samples = kSamples1[(h2 >> 2) & 3];
      factor = 144000;
    } else if ((h1 & 0xF8) == 0xF0) {
      rate = kRates2[h2 >> 4];
      samples = kSamples2[(h2 >> 2) & 3];
      factor = 72000;
    } else {
      break;
    }
    const int length = factor * rate / samples + ((h2 >> 1) & 1);
    if (length < 1) break;
    totalMs += static_cast<double>(length) / (rate / 8);
    at += static_cast<std::uint64_t>(length);
  }
  return static_cast<int>(totalMs + 999) / 1000;
}

Mp3Tags ReadMp3Tags(const std::string& path) {
  Mp3Tags tags;
  FileBytes b(path);
  if (b.size() < 4) return tags;
  if (IsSync(b, 0)) {
    tags.emphasis = (b[3] & 3) != 0 ? 1 : 0;
    if (b.size() >= 128) {
      std::uint8_t t[128];
      for (std::uint64_t i = 0; i < sizeof t; ++i) t[i] = b[b.size() - sizeof t + i];
      if (t[0] == 'T' && t[1] == 'A' && t[2] == 'G') {
        tags.hasV1 = true;
        tags.title = TagField(t + 3, 30);
        tags.artist = TagField(t + 33, 30);
        tags.genre = t[127];
      }
    }
  } else if ((b[0] == 'I' && b[1] == 'D' && b[2] == '3') || (b[1] == 'I' && b[2] == 'D' && b[3] == '3')) {
    // Behind a version 2 tag: the first frame header with its protection
    // bit set decides.
    const std::uint64_t end = std::min(b.size(), kWalkLimit);
    for (std::uint64_t i = 3; i + 3 < end; ++i) {
      if (!IsSync(b, i)) continue;
      if ((b[i + 1] & 0x02) != 0) {
        tags.emphasis = (b[i + 3] & 3) != 0 ? 1 : 0;
        break;
      }
      i += 1;
    }
  }
  return tags;
}

}  // namespace musicfile

#include "pcaudio/music_file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>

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

// Walks over the frames (or in search of the first one) stop at
// kWalkLimit: a file larger than that is no music file this reader counts.
constexpr std::uint64_t kWalkLimit = 1ull << 30;

// The window's bytes: one buffer per thread, kept from file to file, so that
// a scan of many files reuses the same memory instead of having fresh pages
// mapped for each file. A second reader open at once on the same thread gets
// a buffer of its own.
struct ThreadWindow {
  std::unique_ptr<std::uint8_t[]> bytes;
  bool lent = false;
};
thread_local ThreadWindow t_window;

// A file read through one window of positioned reads: bytes are fetched
// where they are asked for, a window at a time, so that neither a long
// file nor a walk that skips most of it is held in memory whole. A read
// that fails (the file shrank, a device error) ends the file there. Only a
// regular file has bytes; the opening never waits (a named pipe without a
// writer has none).
class CWindowReader {
 public:
  explicit CWindowReader(const std::string& path)
      : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) m_size = static_cast<std::uint64_t>(st.st_size);
  }
  ~CWindowReader() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_borrowed) t_window.lent = false;
  }
  CWindowReader(const CWindowReader&) = delete;
  CWindowReader& operator=(const CWindowReader&) = delete;

  // The bytes that can be read.
  std::uint64_t size() const { return m_size; }
  // The byte at `at`, 0 at or beyond the end.
  std::uint8_t operator[](std::uint64_t at) {
    if (at - m_base >= m_have && !Fill(at)) return 0;
    return m_window[at - m_base];
  }
  // The `n` bytes at `at` in the window, or nullptr when they cannot be read.
  const std::uint8_t* Peek(std::uint64_t at, std::size_t n) {
    if (at - m_base < m_have && m_have - (at - m_base) >= n) return m_window + (at - m_base);
    if (!Fill(at) || m_have < n) return nullptr;
    return m_window;
  }
  // The window's bytes from `at` to its end (none when `at` is outside it).
  std::span<const std::uint8_t> Held(std::uint64_t at) const {
    if (at - m_base >= m_have) return {};
    return {m_window + (at - m_base), m_have - (at - m_base)};
  }
  // Exactly `n` bytes at `at` into `out` (from the window when it holds
  // them); false when they cannot be read.
  bool ReadAt(std::uint64_t at, std::uint8_t* out, std::size_t n) {
    if (at >= m_size || m_size - at < n) return false;
    if (at - m_base < m_have && m_have - (at - m_base) >= n) {
      std::copy_n(m_window + (at - m_base), n, out);
      return true;
    }
    std::size_t done = 0;
    while (done < n) {
      const ssize_t got = ::pread(m_fd, out + done, n - done, static_cast<off_t>(at + done));
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  // The window's length: a frame walk reads its headers in few calls.
  static constexpr std::size_t kWindow = 256 * 1024;

  bool Fill(std::uint64_t at) {
    if (at >= m_size) return false;
    if (!m_window) Lend();
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, m_size - at));
    const ssize_t got = ::pread(m_fd, m_window, want, static_cast<off_t>(at));
    if (got <= 0) {
      m_size = at;
      m_have = 0;
      return false;
    }
    m_base = at;
    m_have = static_cast<std::size_t>(got);
    if (m_have < want) m_size = at + m_have;
    return true;
  }

  void Lend() {
    std::unique_ptr<std::uint8_t[]>* store = &m_own;
    if (!t_window.lent) {
      t_window.lent = m_borrowed = true;
      store = &t_window.bytes;
    }
    if (!*store) *store = std::make_unique_for_overwrite<std::uint8_t[]>(kWindow);
    m_window = store->get();
  }

  int m_fd;
  std::uint64_t m_size = 0;
  std::uint64_t m_base = 0;
  std::size_t m_have = 0;
  std::uint8_t* m_window = nullptr;
  std::unique_ptr<std::uint8_t[]> m_own;
  bool m_borrowed = false;
};

bool IsSync(CWindowReader& b, std::uint64_t i) {
  return i + 1 < b.size() && b[i] == 0xFF && (b[i + 1] & 0xF0) == 0xF0;
}

constexpr int kRates1[] = {128, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 128};
constexpr int kSamples1[] = {44100, 48000, 32000, 44100};
constexpr int kRates2[] = {128, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 128};
constexpr int kSamples2[] = {22050, 24000, 16000, 22050};

// What one frame header's third byte says, by the header's version: the
// frame's length in bytes and its playing time in milliseconds, worked out
// once at compile time as the walk used to work them out frame by frame.
struct FrameStep {
  int length = 0;
  double ms = 0;
};
enum FrameVersion { kVersion1, kVersion2, kVersionCount };
constexpr int kThirdByteValues = 256;
using FrameSteps = std::array<std::array<FrameStep, kThirdByteValues>, kVersionCount>;
constexpr FrameSteps kFrameSteps = [] {
  FrameSteps steps{};
  for (int version : {kVersion1, kVersion2}) {
    const int* rates = version == kVersion1 ? kRates1 : kRates2;
    const int* samples = version == kVersion1 ? kSamples1 : kSamples2;
    const int factor = version == kVersion1 ? 144000 : 72000;
    for (int h2 = 0; h2 < kThirdByteValues; ++h2) {
      const int rate = rates[h2 >> 4];
      FrameStep& step = steps[version][h2];
      step.length = factor * rate / samples[(h2 >> 2) & 3] + ((h2 >> 1) & 1);
      step.ms = static_cast<double>(step.length) / (rate / 8);
    }
  }
  return steps;
}();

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

namespace {

// Counts the frames from `at` on whose header begins as the one just
// counted (0xFF, `h1`, `h2`): each has its length and its time. A constant
// bit rate makes long runs of them, and their headers are checked straight
// in the window, without working out each one's length again. Returns where
// the first frame that is not such a one begins, or the window ends.
std::uint64_t CountRepeats(const CWindowReader& b, std::uint64_t at, std::uint8_t h1, std::uint8_t h2,
                           const FrameStep& step, double& totalMs) {
  const std::span<const std::uint8_t> held = b.Held(at);
  // Three header bytes must be in the window, and four in the file.
  if (held.size() < 3 || at + 4 > b.size()) return at;
  const std::size_t last = static_cast<std::size_t>(std::min<std::uint64_t>(held.size() - 3, b.size() - 4 - at));
  const auto length = static_cast<std::size_t>(step.length);
  std::size_t i = 0;
  while (i <= last && held[i] == 0xFF && held[i + 1] == h1 && held[i + 2] == h2) {
    totalMs += step.ms;
    i += length;
  }
  return at + i;
}

// Only the four header bytes of each frame are looked at; the walk jumps
// from header to header.
std::optional<int> WalkFrames(CWindowReader& b) {
  if (b.size() < 3 || b.size() > kWalkLimit) return std::nullopt;
  std::uint64_t at = 0;
  while (at + 1 < b.size() && !IsSync(b, at)) ++at;
  double totalMs = 0;
  while (at + 4 <= b.size()) {
    std::uint8_t h1 = 0, h2 = 0;
    if (const std::uint8_t* h = b.Peek(at, 3); h != nullptr && h[0] == 0xFF) {
      h1 = h[1];
      h2 = h[2];
    } else {
      // A header one byte later, else one byte before the failed one.
      if (at + 5 <= b.size() && b[at + 1] == 0xFF) {
        at += 1;
      } else if (at >= 1 && IsSync(b, at - 1) && b[at] != 0xFF) {
        at -= 1;
      } else {
        break;
      }
      h1 = b[at + 1];
      h2 = b[at + 2];
    }
    FrameVersion version;
    if ((h1 & 0xF8) == 0xF8) {
      version = kVersion1;
    } else if ((h1 & 0xF8) == 0xF0) {
      version = kVersion2;
    } else {
      break;
    }
    const FrameStep& step = kFrameSteps[version][h2];
    if (step.length < 1) break;
    totalMs += step.ms;
    at += static_cast<std::uint64_t>(step.length);
    at = CountRepeats(b, at, h1, h2, step, totalMs);
  }
  return static_cast<int>(totalMs + 999) / 1000;
}

// The first four bytes, the last 128 and, behind a version 2 tag, the
// bytes up to the first frame header that decides.
Mp3Tags ReadTags(CWindowReader& b) {
  Mp3Tags tags;
  std::array<std::uint8_t, 4> head{};
  if (!b.ReadAt(0, head.data(), head.size())) return tags;
  if (head[0] == 0xFF && (head[1] & 0xF0) == 0xF0) {
    tags.emphasis = (head[3] & 3) != 0 ? 1 : 0;
    std::array<std::uint8_t, 128> t{};
    if (b.size() >= t.size() && b.ReadAt(b.size() - t.size(), t.data(), t.size()) && t[0] == 'T' && t[1] == 'A' &&
        t[2] == 'G') {
      tags.hasV1 = true;
      tags.title = TagField(&t[3], 30);
      tags.artist = TagField(&t[33], 30);
      tags.genre = t[127];
    }
  } else if (std::string_view(reinterpret_cast<const char*>(head.data()), head.size()).find("ID3") !=
             std::string_view::npos) {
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

bool StartsWithFrames(CWindowReader& b) {
  std::array<std::uint8_t, 4> first{}, second{};
  if (!b.ReadAt(0, first.data(), first.size())) return false;
  const std::uint8_t h1 = first[1], h2 = first[2];
  constexpr std::uint8_t kSync = 0xE0, kLayerBits = 0x06, kLayer3 = 0x02, kVersionBits = 0x18, kMpeg1 = 0x18,
                         kMpeg2 = 0x10, kNoCrcBit = 0xFE, kSampleBits = 0x0C, kEmphasisBits = 0x03,
                         kReservedEmphasis = 0x02;
  constexpr int kFreeRate = 0, kBadRate = 15, kReservedSample = 3;
  const int rate = h2 >> 4, sample = (h2 >> 2) & 3;
  if (first[0] != 0xFF || (h1 & kSync) != kSync || (h1 & kLayerBits) != kLayer3) return false;
  if ((h1 & kVersionBits) != kMpeg1 && (h1 & kVersionBits) != kMpeg2) return false;
  if (rate == kFreeRate || rate == kBadRate || sample == kReservedSample) return false;
  if ((first[3] & kEmphasisBits) == kReservedEmphasis) return false;
  const FrameStep& step = kFrameSteps[(h1 & kVersionBits) == kMpeg1 ? kVersion1 : kVersion2][h2];
  if (!b.ReadAt(static_cast<std::uint64_t>(step.length), second.data(), second.size())) return false;
  return second[0] == 0xFF && (second[1] & kNoCrcBit) == (h1 & kNoCrcBit) &&
         (second[2] & kSampleBits) == (h2 & kSampleBits);
}

}  // namespace

std::optional<int> Mp3SecondsByFrames(const std::string& path) {
  CWindowReader b(path);
  return WalkFrames(b);
}

Mp3Tags ReadMp3Tags(const std::string& path) {
  CWindowReader b(path);
  return ReadTags(b);
}

Mp3Facts ReadMp3(const std::string& path) {
  Mp3Facts facts;
  CWindowReader b(path);
  // The window read here is the one the walk starts in.
  const std::uint8_t* head = b.Peek(0, 3);
  facts.startsWithId3v2 = head != nullptr && head[0] == 'I' && head[1] == 'D' && head[2] == '3';
  facts.startsWithFrames = !facts.startsWithId3v2 && StartsWithFrames(b);
  if (!facts.startsWithId3v2) facts.seconds = WalkFrames(b);
  facts.tags = ReadTags(b);
  return facts;
}

}  // namespace musicfile

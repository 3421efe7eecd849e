#include "pcaudio/music_file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// Walks over the frames (or in search of the first one) stop at
// kWalkLimit: a file larger than that is no music file this reader counts.
constexpr std::uint64_t kWalkLimit = 1ull << 30;

// A file read through one window of positioned reads: bytes are fetched
// where they are asked for, a window at a time, so that neither a long
// file nor a walk that skips most of it is held in memory whole. A window
// that goes on from the one before is twice its length, up to kWalkWindow:
// a walk reads its headers in few calls, looks here and there read little.
// A read that fails (the file shrank, a device error) ends the file there.
class CWindowReader {
 public:
  static constexpr std::size_t kWalkWindow = 128 * 1024;

  explicit CWindowReader(const std::string& path, std::size_t window = kWalkWindow)
      : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), m_windowSize(window) {
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) m_size = static_cast<std::uint64_t>(st.st_size);
  }
  ~CWindowReader() {
    if (m_fd >= 0) ::close(m_fd);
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
  // Exactly `n` bytes at `at` into `out`; false when they cannot be read.
  bool ReadAt(std::uint64_t at, std::uint8_t* out, std::size_t n) {
    if (at >= m_size || m_size - at < n) return false;
    std::size_t done = 0;
    while (done < n) {
      const ssize_t got = ::pread(m_fd, out + done, n - done, static_cast<off_t>(at + done));
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }
 private:
  bool Fill(std::uint64_t at) {
    if (at >= m_size) return false;
    const std::uint64_t end = m_base + m_have;
    if (m_have > 0 && at >= end && at - end < m_windowSize) m_windowSize = std::min(2 * m_windowSize, kWalkWindow);
    if (m_window.size() < m_windowSize) m_window.resize(m_windowSize);
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(m_windowSize, m_size - at));
    const ssize_t got = ::pread(m_fd, m_window.data(), want, static_cast<off_t>(at));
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

  int m_fd;
  std::size_t m_windowSize;
  std::uint64_t m_size = 0;
  std::uint64_t m_base = 0;
  std::size_t m_have = 0;
  std::vector<std::uint8_t> m_window;
};

bool IsSync(CWindowReader& b, std::uint64_t i) {
  return i + 1 < b.size() && b[i] == 0xFF && (b[i + 1] & 0xF0) == 0xF0;
}

constexpr int kRates1[] = {128, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 128};
constexpr int kSamples1[] = {44100, 48000, 32000, 44100};
constexpr int kRates2[] = {128, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 128};
constexpr int kSamples2[] = {22050, 24000, 16000, 22050};
// Bytes of a frame: factor * kbit/s / samples per second, and its padding.
constexpr int kFactor1 = 144000;
constexpr int kFactor2 = 72000;
// The longest frame: MPEG-1 at 320 kbit/s and 32000 Hz, padded.
constexpr std::uint64_t kLongestFrame = kFactor1 * 320 / 32000 + 1;

// A frame lasts its bytes over its bit rate's bytes per millisecond
// (kbit/s / 8). Lengths are summed in 1/kMsParts milliseconds: every bit
// rate's bytes per millisecond divides kMsParts, so the sum is exact, and
// one stretch of a single bit rate adds up to its bytes at once.
constexpr std::uint64_t kMsParts = 10080;
constexpr bool DividesParts(const int (&rates)[16]) {
  for (const int rate : rates)
    if (rate % 8 != 0 || kMsParts % static_cast<std::uint64_t>(rate / 8) != 0) return false;
  return true;
}
static_assert(DividesParts(kRates1) && DividesParts(kRates2));
std::uint64_t PartsOf(std::uint64_t bytes, int rate) { return bytes * (kMsParts / static_cast<std::uint64_t>(rate / 8)); }

struct FrameHead {
  int rate = 0;    // kbit/s
  int length = 0;  // bytes
};

// The frame header at `at` by its second and third bytes; nullopt when the
// second is no MPEG-1 or MPEG-2 header.
std::optional<FrameHead> HeadAt(CWindowReader& b, std::uint64_t at) {
  const std::uint8_t h1 = b[at + 1], h2 = b[at + 2];
  int samples = 0, factor = 0;
  FrameHead head;
  if ((h1 & 0xF8) == 0xF8) {
    head.rate = kRates1[h2 >> 4];
    samples = kSamples1[(h2 >> 2) & 3];
    factor = kFactor1;
  } else if ((h1 & 0xF8) == 0xF0) {
    head.rate = kRates2[h2 >> 4];
    samples = kSamples2[(h2 >> 2) & 3];
    factor = kFactor2;
  } else {
    return std::nullopt;
  }
  head.length = factor * head.rate / samples + ((h2 >> 1) & 1);
  if (head.length < 1) return std::nullopt;
  return head;
}

// The frame walk from `at` to where it ends, in kMsParts.
std::uint64_t WalkFrom(CWindowReader& b, std::uint64_t at) {
  std::uint64_t parts = 0;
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
    const auto head = HeadAt(b, at);
    if (!head) break;
    parts += PartsOf(static_cast<std::uint64_t>(head->length), head->rate);
    at += static_cast<std::uint64_t>(head->length);
  }
  return parts;
}

// A stream this long or longer is checked in places rather than walked
// through: kRunFrames frames at its start, then in every kProbeStride, and
// near its end in its last kTailBytes.
constexpr std::uint64_t kShortStream = 256 * 1024;
constexpr int kRunFrames = 4;
constexpr std::uint64_t kProbeStride = 256 * 1024;
constexpr std::uint64_t kTailBytes = 16 * 1024;
// The reader's first window: a check's run of frames, from anywhere within
// a longest frame of where the check starts, is read in one.
constexpr std::size_t kProbeWindow = 16 * 1024;
static_assert(kLongestFrame * (kRunFrames + 1) + 4 <= kProbeWindow);
static_assert(kTailBytes <= kProbeWindow && kTailBytes < kShortStream);

// Whether kRunFrames frames of bit rate `rate` follow one another from
// `at`, each where the one before ends: the walk passes them as they are.
bool RunAt(CWindowReader& b, std::uint64_t at, int rate) {
  for (int n = 0; n < kRunFrames; ++n) {
    if (at + 4 > b.size() || b[at] != 0xFF) return false;
    const auto head = HeadAt(b, at);
    if (!head || head->rate != rate) return false;
    at += static_cast<std::uint64_t>(head->length);
  }
  return true;
}

// The first such run that starts within a longest frame from `from`.
std::optional<std::uint64_t> FindRun(CWindowReader& b, std::uint64_t from, int rate) {
  const std::uint64_t end = std::min(b.size(), from + kLongestFrame);
  for (std::uint64_t at = from; at < end; ++at)
    if (b[at] == 0xFF && RunAt(b, at, rate)) return at;
  return std::nullopt;
}

// A long stream of one bit rate: the bytes from its first frame to a frame
// near its end at that rate, and the walk from there on. nullopt (walk the
// whole stream) when the stream is short or a check finds no run of frames
// of the first frame's rate: a variable bit rate, bytes that are no frames.
std::optional<std::uint64_t> PartsByRuns(CWindowReader& b, std::uint64_t first) {
  if (first >= b.size() || b.size() - first < kShortStream) return std::nullopt;
  const auto head = HeadAt(b, first);
  if (!head || !RunAt(b, first, head->rate)) return std::nullopt;
  const std::uint64_t tail = b.size() - kTailBytes;
  for (std::uint64_t at = first + kProbeStride; at < tail; at += kProbeStride)
    if (!FindRun(b, at, head->rate)) return std::nullopt;
  const auto last = FindRun(b, tail, head->rate);
  if (!last) return std::nullopt;
  return PartsOf(*last - first, head->rate) + WalkFrom(b, *last);
}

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
  // Only the four header bytes of each frame are looked at; the walk jumps
  // from header to header. A long stream of one bit rate is counted by its
  // bytes instead, as the walk would add them up.
  CWindowReader b(path, kProbeWindow);
  if (b.size() < 3 || b.size() > kWalkLimit) return std::nullopt;
  std::uint64_t at = 0;
  while (at + 1 < b.size() && !IsSync(b, at)) ++at;
  auto parts = PartsByRuns(b, at);
  if (!parts) parts = WalkFrom(b, at);
  // Whole milliseconds, then seconds rounded up.
  return static_cast<int>((*parts / kMsParts + 999) / 1000);
}

Mp3Tags ReadMp3Tags(const std::string& path) {
  // The first four bytes, the last 128 and, behind a version 2 tag, the
  // bytes up to the first frame header that decides.
  Mp3Tags tags;
  CWindowReader b(path);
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

}  // namespace musicfile

/*
 * Plays local sound files and tells their position from the clock, not from the output, so a file
 * also runs its length where there is no sound. Open either renders a whole MIDI file to samples
 * in memory or reads a music file's length and tags through ReadOnlyFile; outputs are made only
 * once playing starts. Music then goes to a media::Player, while MIDI samples go to a PcmSink in
 * pieces queued by Feed. Feed has no timer: it runs from Start, Resume, GetPosition and GetMode,
 * so the owner must keep polling while a MIDI file plays.
 */
#include "platform/ui/media_file_player.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fluidsynth.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tiostream.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/core/clock.h"
#include "platform/ui/media_module.h"
#include "platform/ui/pcm_output.h"

namespace plat {

namespace {

constexpr int kMidiRate = 44100;
constexpr int kMidiChannels = 2;
// The division rounds 176.4 down to 176. That is a multiple of the 4 bytes of a stereo sample
// pair, so a whole number of milliseconds times this starts on a left sample.
constexpr int kBytesPerMs = kMidiRate * kMidiChannels * 2 / 1000;
constexpr int kMidiBuffers = 4;
// 17600 bytes, or 100 ms; the four buffers together hold about 400 ms, which is the longest gap
// between two calls of Feed that leaves no silence.
constexpr std::size_t kMidiBufferBytes = static_cast<std::size_t>(kBytesPerMs) * 100;
// Rendering stops here; a longer MIDI file plays its first half hour.
constexpr std::size_t kMidiMaxBytes = static_cast<std::size_t>(kBytesPerMs) * 30 * 60 * 1000;

bool IsMidiName(const std::string& path) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == "mid" || ext == "rmi";
}

// The synthesiser's entry points, looked up when the first MIDI file opens:
// the library and the many it pulls in stay out of the program's start-up.
struct Synth {
  // decltype takes the signatures from the header without evaluating anything, so no link-time
  // reference to the library arises.
  decltype(&fluid_is_midifile) isMidiFile;
  decltype(&fluid_set_log_function) setLogFunction;
  decltype(&new_fluid_settings) newSettings;
  decltype(&fluid_settings_setnum) setNum;
  decltype(&fluid_settings_setint) setInt;
  decltype(&new_fluid_synth) newSynth;
  decltype(&fluid_synth_sfload) sfLoad;
  decltype(&new_fluid_player) newPlayer;
  decltype(&fluid_player_add) playerAdd;
  decltype(&fluid_player_play) playerPlay;
  decltype(&fluid_player_get_status) playerStatus;
  decltype(&fluid_synth_write_s16) writeS16;
  decltype(&delete_fluid_player) deletePlayer;
  decltype(&delete_fluid_synth) deleteSynth;
  decltype(&delete_fluid_settings) deleteSettings;
};

// Null when the library or one of its entry points is missing (MIDI files
// then do not open).
const Synth* LoadSynth() {
  // Initialised once, even with several threads calling. A failure is remembered too, so the
  // library is not tried again in this run.
  static const std::optional<Synth> synth = []() -> std::optional<Synth> {
    void* lib = dlopen(TAVREL_SYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return std::nullopt;
    bool complete = true;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      // One missing name keeps this false for good, so a caller never gets a table with a null
      // entry.
      complete = complete && fn != nullptr;
    };
    Synth s{};
    get(s.isMidiFile, "fluid_is_midifile");
    get(s.setLogFunction, "fluid_set_log_function");
    get(s.newSettings, "new_fluid_settings");
    get(s.setNum, "fluid_settings_setnum");
    get(s.setInt, "fluid_settings_setint");
    get(s.newSynth, "new_fluid_synth");
    get(s.sfLoad, "fluid_synth_sfload");
    get(s.newPlayer, "new_fluid_player");
    get(s.playerAdd, "fluid_player_add");
    get(s.playerPlay, "fluid_player_play");
    get(s.playerStatus, "fluid_player_get_status");
    get(s.writeS16, "fluid_synth_write_s16");
    get(s.deletePlayer, "delete_fluid_player");
    get(s.deleteSynth, "delete_fluid_synth");
    get(s.deleteSettings, "delete_fluid_settings");
    if (!complete) return std::nullopt;  // the library stays loaded: cheap, and other threads may hold it
    return s;
  }();
  return synth ? &*synth : nullptr;
}

// Renders a MIDI file to 16-bit stereo samples; empty when it is no MIDI
// file or no sound font loads.
std::vector<std::uint8_t> RenderMidi(const std::string& path, const std::string& soundFont) {
  std::vector<std::uint8_t> pcm;
  const Synth* fl = LoadSynth();
  // The name chose this path, but the library still checks the file itself before it is rendered.
  if (fl == nullptr || fl->isMidiFile(path.c_str()) == 0) return pcm;
  // A null function for each level silences the library's own messages.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fl->setLogFunction(level, nullptr, nullptr);
  fluid_settings_t* settings = fl->newSettings();
  fl->setNum(settings, "synth.sample-rate", kMidiRate);
  // Only this function's thread uses the synthesiser, so its calls need no locking.
  fl->setInt(settings, "synth.threadsafe-api", 0);
  fluid_synth_t* synth = fl->newSynth(settings);
  fluid_player_t* player = nullptr;
  if (synth != nullptr && !soundFont.empty() && fl->sfLoad(synth, soundFont.c_str(), 1) != FLUID_FAILED) {
    player = fl->newPlayer(synth);
    if (player != nullptr && fl->playerAdd(player, path.c_str()) == FLUID_OK && fl->playerPlay(player) == FLUID_OK) {
      std::int16_t block[1024 * 2];
      // The player moves on as samples are rendered, so this runs as fast as the processor allows
      // and not in playing time. The size is tested before each block, so the result can pass the
      // limit by less than one block.
      while (fl->playerStatus(player) == FLUID_PLAYER_PLAYING && pcm.size() < kMidiMaxBytes) {
        // Left samples go to places 0, 2, 4 and right ones to 1, 3, 5 of the same array, which
        // interleaves them. A block is 1024 pairs, or 4096 bytes.
        if (fl->writeS16(synth, 1024, block, 0, 2, block, 1, 2) != FLUID_OK) break;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(block);
        pcm.insert(pcm.end(), bytes, bytes + sizeof block);
      }
    }
  }
  // Taken down in reverse order of making: the player uses the synthesiser, which uses the
  // settings.
  if (player != nullptr) fl->deletePlayer(player);
  if (synth != nullptr) fl->deleteSynth(synth);
  fl->deleteSettings(settings);
  return pcm;
}

// A music file read for its length and tags: opened read only (never a
// user's file opened for writing to be measured), read by positioned reads
// of whole blocks, the last few blocks kept: the tag and frame readers come
// back to the head and the tail of the file several times. Anything but a
// regular file is refused before a byte is read.
class ReadOnlyFile : public TagLib::IOStream {
 public:
  explicit ReadOnlyFile(const std::string& path)
      : m_path(path), m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxLength) {
      m_length = static_cast<long>(st.st_size);
    } else if (m_fd >= 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~ReadOnlyFile() override {
    if (m_fd >= 0) ::close(m_fd);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  TagLib::FileName name() const override { return m_path.c_str(); }
  bool isOpen() const override { return m_fd >= 0; }
  bool readOnly() const override { return true; }
  long length() override { return m_length; }
  long tell() const override { return m_position; }
  void seek(long offset, Position from) override {
    const long base = from == Beginning ? 0 : from == Current ? m_position : m_length;
    // A seek before the start lands on 0. One past the end is kept, and readBlock then returns
    // nothing.
    m_position = std::max(0L, base + offset);
  }

  TagLib::ByteVector readBlock(unsigned long length) override {
    if (m_fd < 0 || m_position >= m_length) return {};
    // No more than the file holds, nor than a block of bytes can.
    const auto want = static_cast<std::size_t>(std::min<unsigned long>(
        {length, static_cast<unsigned long>(m_length - m_position), std::numeric_limits<unsigned int>::max()}));
    TagLib::ByteVector out(static_cast<unsigned int>(want), '\0');
    std::size_t done = 0;
    if (want > kBlock) {
      // A large block (a picture in a tag) is read straight.
      while (done < want) {
        const ssize_t got =
            ::pread(m_fd, out.data() + done, want - done, static_cast<off_t>(m_position + static_cast<long>(done)));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
      }
    } else {
      // Put together from cached blocks: 200 bytes at position 4000 are 96 from block 0 and 104
      // from block 1. The reference is used up before the next BlockAt call, which may refill that
      // slot.
      while (done < want) {
        const long at = m_position + static_cast<long>(done);
        const Block& block = BlockAt(at / static_cast<long>(kBlock));
        const auto offset = static_cast<std::size_t>(at % static_cast<long>(kBlock));
        // The block holds less than the file's length promised, because a read failed or the file
        // shrank; what was read so far is returned.
        if (offset >= block.size) break;
        const std::size_t n = std::min(want - done, block.size - offset);
        std::memcpy(out.data() + done, block.bytes.data() + offset, n);
        done += n;
      }
    }
    out.resize(static_cast<unsigned int>(done));
    // Moves by the bytes read, not by those asked for, so the position matches what the caller
    // received.
    m_position += static_cast<long>(done);
    return out;
  }

  // Never written: these change nothing.
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  void truncate(long) override {}

 private:
  static constexpr std::size_t kBlock = 4096;
  static constexpr int kBlocks = 4;
  // Lengths the reader's long offsets hold.
  static constexpr off_t kMaxLength = std::numeric_limits<long>::max() / 2;
  struct Block {
    long index = -1;
    std::size_t size = 0;  // bytes read (fewer at the end)
    // Not initialised; only the first size bytes mean anything.
    std::array<char, kBlock> bytes;
  };

  const Block& BlockAt(long index) {
    for (const Block& b : m_blocks)
      if (b.index == index) return b;
    // Slots are refilled in turn, whichever was used last: once four are filled, a fifth block
    // replaces the one loaded first.
    Block& b = m_blocks[static_cast<std::size_t>(m_next)];
    m_next = (m_next + 1) % kBlocks;
    b.index = index;
    b.size = 0;
    const long start = index * static_cast<long>(kBlock);
    // The last block is shorter: in a file of 10000 bytes block 2 starts at 8192 and holds 1808.
    const auto size = static_cast<std::size_t>(std::min(static_cast<long>(kBlock), m_length - start));
    while (b.size < size) {
      const ssize_t got =
          ::pread(m_fd, b.bytes.data() + b.size, size - b.size, static_cast<off_t>(start + static_cast<long>(b.size)));
      if (got <= 0) break;
      b.size += static_cast<std::size_t>(got);
    }
    return b;
  }

  std::string m_path;
  int m_fd;
  long m_length = 0;
  long m_position = 0;
  std::array<Block, kBlocks> m_blocks;
  int m_next = 0;
};

}  // namespace

struct MediaFilePlayer::Impl {
  Options options;
  bool open = false;
  bool midi = false;
  int lengthMs = 0;
  std::string tagTitle, tagArtist;
  enum { kStopped, kPlaying, kPaused } state = kStopped;
  int baseMs = 0;            // the position when play last started, or the held one
  std::uint64_t startedAt = 0;

  // WAV, MP3, WMA with a sound output: the file's path, and the player made
  // when the file first plays (a file opened only for its length, as every
  // registered one is, opens no output).
  std::string path;
  std::unique_ptr<media::Player> player;

  // MIDI: the rendered samples, fed to the sink ahead of the position.
  std::vector<std::uint8_t> pcm;
  std::unique_ptr<PcmSink> sink;
  // Guards freeBuffers alone, which the sink's callback sets and Feed takes; the other fields are
  // used without it.
  std::mutex mutex;
  std::vector<bool> freeBuffers;
  // The offset in pcm of the next sample to queue, which runs ahead of what is heard.
  std::size_t fedBytes = 0;

  // Not a plain getter: noticing the end is its job, and it then stops the state and empties the
  // sink. While playing, a base of 2000 started at clock 10000 reads 2500 at clock 10500.
  int Position() {
    if (state != kPlaying) return baseMs;
    const auto now = CurrentClock().NowMs();
    const int at = baseMs + static_cast<int>(now - startedAt);
    if (at >= lengthMs) {
      // The end: the file stops there.
      state = kStopped;
      baseMs = lengthMs;
      if (sink) sink->Reset();
      return lengthMs;
    }
    return at;
  }

  void OpenOutput() {
    // The player is made once and kept until CloseAll, so later starts reuse it.
    if (player || midi || !options.soundOutput) return;
    // Without the media module, as without a sound output, the file plays
    // silently on the clock.
    const media::Module* module = media::Load();
    if (module == nullptr || !module->hasAudioOutput()) return;
    player = module->newPlayer(media::PlayerOptions{}, {});
    player->SetLocalFile(path);
  }

  void Start(int fromMs) {
    baseMs = std::clamp(fromMs, 0, lengthMs);
    startedAt = CurrentClock().NowMs();
    state = kPlaying;
    OpenOutput();
    if (player) {
      player->SetPosition(baseMs);
      player->Play();
    }
    if (midi) {
      // Drops what is still queued from the old position before fedBytes moves. From 1500 ms
      // feeding begins at byte 264000.
      if (sink) sink->Reset();
      fedBytes = static_cast<std::size_t>(baseMs) * kBytesPerMs;
      // Needs state already set to kPlaying, or Feed returns at once.
      Feed();
    }
  }

  void Hold() {
    baseMs = Position();
    // Position may just have found the end and stopped; the file then stays stopped instead of
    // becoming paused.
    if (state == kPlaying) state = kPaused;
  }

  void OpenSink() {
    if (sink) return;
    PcmSinkFactory factory = options.midiSinks ? options.midiSinks : SoundCardSinks();
    sink = factory(-1);
    if (!sink) return;
    // Filled before Open, so the callback finds all its places from the first call on.
    freeBuffers.assign(kMidiBuffers, true);
    PcmFormat format;
    format.channels = kMidiChannels;
    format.sampleRate = kMidiRate;
    const bool ok = sink->Open(format, kMidiBuffers, kMidiBufferBytes, [this](int index, bool) {
      // Captures this, which stays put because the player holds Impl by pointer. It only marks the
      // buffer; the refilling is left to Feed.
      std::lock_guard<std::mutex> lock(mutex);
      if (index >= 0 && index < kMidiBuffers) freeBuffers[static_cast<std::size_t>(index)] = true;
    });
    // With no sink kept, the next Feed tries to open one again.
    if (!ok) sink.reset();
  }

  // Queues samples up to half a second ahead of the position.
  void Feed() {
    if (!midi || state != kPlaying) return;
    OpenSink();
    if (!sink) return;
    // At 1000 ms this is 1500 * 176 = 264000 bytes, or the end of the samples if that comes first.
    // It keeps fedBytes below pcm.size() inside the loop, so the subtraction there cannot wrap.
    const std::size_t until = std::min(pcm.size(), static_cast<std::size_t>(Position() + 500) * kBytesPerMs);
    for (int i = 0; i < kMidiBuffers && fedBytes < until; ++i) {
      {
        // Held for the flag only and released before Write, so a callback that arrives during
        // Write can take it.
        std::lock_guard<std::mutex> lock(mutex);
        if (!freeBuffers[static_cast<std::size_t>(i)]) continue;
        freeBuffers[static_cast<std::size_t>(i)] = false;
      }
      const std::size_t n = std::min(kMidiBufferBytes, pcm.size() - fedBytes);
      sink->Write(i, pcm.data() + fedBytes, n);
      fedBytes += n;
    }
  }

  void CloseAll() {
    // The outputs are shut before the samples and the path are cleared. options is kept, so a
    // player can open one file after another.
    if (player) player->Stop();
    player.reset();
    if (sink) sink->Close();
    sink.reset();
    pcm.clear();
    path.clear();
    open = false;
    midi = false;
    state = kStopped;
    baseMs = lengthMs = 0;
    tagTitle.clear();
    tagArtist.clear();
  }
};

MediaFilePlayer::MediaFilePlayer() : MediaFilePlayer(Options{}) {}

MediaFilePlayer::MediaFilePlayer(Options options) : m_impl(std::make_unique<Impl>()) {
  m_impl->options = std::move(options);
}

// Done while Impl is whole: its members are destroyed in reverse order, so the mutex and
// freeBuffers would otherwise go before the sink whose callback uses them.
MediaFilePlayer::~MediaFilePlayer() { m_impl->CloseAll(); }

std::string MediaFilePlayer::DefaultSoundFont() {
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
    std::error_code ec;
    // The error_code form answers false for a path that cannot be examined, where the other would
    // throw. With no font found the result is empty and MIDI files do not open.
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

int MediaFilePlayer::Open(const std::string& path) {
  Impl& d = *m_impl;
  // The file before is closed even if this one then fails. Failures below may leave fields partly
  // filled, but open stays false and the getters test it.
  d.CloseAll();
  // Local files only: an address never reaches a decoder.
  if (path.empty() || path.find("://") != std::string::npos) return -1;
  if (IsMidiName(path)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return -1;
    if (d.options.soundFont.empty()) d.options.soundFont = DefaultSoundFont();
    d.pcm = RenderMidi(path, d.options.soundFont);
    if (d.pcm.empty()) return -1;
    d.midi = true;
    // Rounded down, so lengthMs * kBytesPerMs never passes the end of pcm and any clamped position
    // is a valid offset.
    d.lengthMs = static_cast<int>(d.pcm.size() / kBytesPerMs);
  } else {
    ReadOnlyFile stream(path);
    if (!stream.isOpen()) return -1;
    // Declared after stream, and so destroyed before the stream it reads from.
    TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Accurate);
    if (file.isNull() || file.audioProperties() == nullptr) return -1;
    d.lengthMs = file.audioProperties()->lengthInMilliseconds();
    // A length is required because the clock alone decides when the file has ended.
    if (d.lengthMs <= 0) return -1;
    if (const TagLib::Tag* tag = file.tag()) {
      // to8Bit(true) gives UTF-8.
      d.tagTitle = tag->title().stripWhiteSpace().to8Bit(true);
      d.tagArtist = tag->artist().stripWhiteSpace().to8Bit(true);
    }
    d.path = path;
  }
  d.open = true;
  d.state = Impl::kStopped;
  d.baseMs = 0;
  return 0;
}

int MediaFilePlayer::GetEnd() const { return m_impl->open ? m_impl->lengthMs : 0; }

std::string MediaFilePlayer::GetTagTitle() const { return m_impl->open ? m_impl->tagTitle : std::string(); }
std::string MediaFilePlayer::GetTagArtist() const { return m_impl->open ? m_impl->tagArtist : std::string(); }

int MediaFilePlayer::GetPosition() const {
  // Keeps the sink supplied; Feed itself returns unless a MIDI file is playing.
  m_impl->Feed();
  return m_impl->open ? m_impl->Position() : 0;
}

int MediaFilePlayer::GetMode() const {
  Impl& d = *m_impl;
  if (!d.open) return kModeNotReady;
  d.Feed();
  // Called for its effect: a file whose time has run out becomes stopped before the state is read.
  d.Position();
  switch (d.state) {
    case Impl::kPlaying: return kModePlaying;
    case Impl::kPaused: return kModePaused;
    default: return kModeStopped;
  }
}

int MediaFilePlayer::Play() {
  Impl& d = *m_impl;
  if (!d.open) return -1;
  if (d.state == Impl::kPlaying) return 0;
  // At the end it starts over; otherwise it goes on from the held position, also after Stop.
  d.Start(d.baseMs >= d.lengthMs ? 0 : d.baseMs);
  return 0;
}

int MediaFilePlayer::PlayFrom(int ms) {
  if (!m_impl->open) return -1;
  // Restarts even while playing, and Start clamps ms to the file.
  m_impl->Start(ms);
  return 0;
}

int MediaFilePlayer::Seek(int ms) {
  Impl& d = *m_impl;
  if (!d.open) return -1;
  const bool playing = d.state == Impl::kPlaying;
  d.baseMs = std::clamp(ms < 0 ? 0 : ms, 0, d.lengthMs);
  if (d.player) d.player->SetPosition(d.baseMs);
  if (playing) {
    // While playing, the clock base and the queued samples must both move, so the file is started
    // anew. Otherwise only the held position changes and the state stays.
    d.Start(d.baseMs);
  } else if (d.midi) {
    if (d.sink) d.sink->Reset();
    d.fedBytes = static_cast<std::size_t>(d.baseMs) * kBytesPerMs;
  }
  return 0;
}

int MediaFilePlayer::Pause() {
  Impl& d = *m_impl;
  if (!d.open) return -1;
  d.Hold();
  if (d.player) d.player->Pause();
  if (d.sink) d.sink->Pause();
  return 0;
}

int MediaFilePlayer::Resume() {
  Impl& d = *m_impl;
  if (!d.open || d.state != Impl::kPaused) return -1;
  // baseMs still holds the paused position, so only the clock starts afresh: held at 3000 and
  // resumed at clock 50000, it reads 3200 at 50200.
  d.startedAt = CurrentClock().NowMs();
  d.state = Impl::kPlaying;
  if (d.player) d.player->Play();
  if (d.sink) d.sink->Restart();
  d.Feed();
  return 0;
}

int MediaFilePlayer::Stop() {
  Impl& d = *m_impl;
  if (!d.open) return -1;
  // Read before the state changes, since Position follows the clock only while playing. The place
  // is kept, not rewound to 0.
  d.baseMs = d.Position();
  d.state = Impl::kStopped;
  if (d.player) d.player->Stop();
  if (d.sink) d.sink->Reset();
  return 0;
}

void MediaFilePlayer::Close() { m_impl->CloseAll(); }

}  // namespace plat

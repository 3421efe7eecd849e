/*
 * Gives disc database tests their scratch files, file layers that misbehave on request, and a
 * consistency check of the resulting database file. Both file systems wrap each native stream in
 * one of their own, which consults the owning file system about writes, so one count covers all
 * the streams together. The faulty layer reports its failures to the caller, while the killed one
 * drops a change and reports success. CheckFile and ReachableRecords then load the file whole and
 * follow its links themselves, without the database class. BuildDiscsFixture works the other way,
 * making a known file through the database's own calls.
 */
#include "tests/discdb/test_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "platform/core/codepage.h"

namespace fs = std::filesystem;

namespace dbtest {

// The tests choose the code page; the profile store is never read.
[[maybe_unused]] static const bool g_codePageSet = (plat::SetCodePage(plat::kCodePageWestern), true);

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tavrel-discdb-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer it is given, so the pattern must be writable, and
  // afterwards it holds the name of the folder made.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing, since an exception leaving a
  // destructor would end the program.
  fs::remove_all(m_path, ec);
}

std::string DataFile(const std::string& name) { return std::string(TAVREL_TEST_DATA_DIR) + "/" + name; }

// Opening at the end makes tellg the file size, so one read fills the buffer. A file that cannot
// be opened gives an empty vector, just as an empty file does.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return fs::exists(path); }

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
  // directory_iterator promises no order; sorting makes the result comparable with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// ---------------------------------------------------------------------------

namespace {

// Refers to the file system that opened it for counters and m_bDead, so that object must outlive
// the stream.
class CFaultyStream : public CFileStream {
 public:
  CFaultyStream(CFaultyFileSystem& fs, std::unique_ptr<CFileStream> real) : m_fs(fs), m_real(std::move(real)) {}
  bool ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
    ++m_fs.reads;
    return m_real->ReadAt(offset, data, size);
  }
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
    // Admit needs the current size to tell overwriting from growth. A cut write puts its first n
    // bytes in the file and still returns false.
    std::size_t n = m_fs.Admit(offset, size, m_real->Size());
    if (n > 0 && !m_real->WriteAt(offset, data, n)) return false;
    return n == size;
  }
  // Truncate and Sync do not add to the write count, so failWriteNo cannot pick them; they are
  // refused only once m_bDead is set.
  bool Truncate(std::uint64_t size) override { return !m_fs.m_bDead && m_real->Truncate(size); }
  bool Sync() override { return !m_fs.m_bDead && m_real->Sync(); }
  std::int64_t Size() override { return m_real->Size(); }

 private:
  CFaultyFileSystem& m_fs;
  std::unique_ptr<CFileStream> m_real;
};

}  // namespace

std::unique_ptr<CFileStream> CFaultyFileSystem::Open(const std::string& path, FileMode mode) {
  if (m_bDead && mode != FileMode::kRead) return nullptr;
  auto real = CFileSystem::Native().Open(path, mode);
  if (!real) return nullptr;
  return std::make_unique<CFaultyStream>(*this, std::move(real));
}

bool CFaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  // Counting comes before the comparison, so the first rename is number 1 and the default
  // failRenameNo of 0 matches none.
  ++renames;
  if (m_bDead || renames == failRenameNo) return false;
  return CFileSystem::Native().Rename(from, to);
}

std::optional<std::uint64_t> CFaultyFileSystem::FreeSpace(const std::string& path) {
  // This tests presence, not value: a freeSpace of 0 is reported as a full disk.
  if (freeSpace) return freeSpace;
  return CFileSystem::Native().FreeSpace(path);
}

std::size_t CFaultyFileSystem::Admit(std::uint64_t offset, std::size_t size, std::int64_t fileSize) {
  ++writes;
  if (m_bDead) return 0;
  // Decided before the growth budget, which this write leaves untouched. With partial, a 5-byte
  // write stores 2 bytes and a 1-byte write none.
  if (writes == failWriteNo) {
    if (sticky) m_bDead = true;
    return partial ? size / 2 : 0;
  }
  // Only bytes past the current end use the budget, and a negative budget means no limit. Take a
  // 100-byte file and a budget of 10: 20 bytes at offset 95 would end at 115 and need 15, so the
  // limit is 110, 15 bytes are admitted and the budget drops to 0. Writing 8 bytes there instead
  // passes whole and leaves 7.
  if (growBudget >= 0) {
    const std::uint64_t end = offset + size;
    const std::uint64_t have = static_cast<std::uint64_t>(std::max<std::int64_t>(fileSize, 0));
    if (end > have) {
      const std::uint64_t grow = end - have;
      if (grow > static_cast<std::uint64_t>(growBudget)) {
        const std::uint64_t limit = have + static_cast<std::uint64_t>(growBudget);
        growBudget = 0;
        errno = ENOSPC;  // as the system says of a full disk
        // A write starting at or past the limit stores nothing; the test also keeps the unsigned
        // subtraction from wrapping.
        return limit > offset ? static_cast<std::size_t>(std::min<std::uint64_t>(limit - offset, size)) : 0;
      }
      growBudget -= static_cast<std::int64_t>(grow);
    }
  }
  return size;
}

// ---------------------------------------------------------------------------

namespace {

// A stream of a killed process: its changes never reach the disk.
class CKilledStream : public CFileStream {
 public:
  CKilledStream(CKilledFileSystem& fs, std::unique_ptr<CFileStream> real) : m_fs(fs), m_real(std::move(real)) {}
  bool ReadAt(std::uint64_t offset, void* data, std::size_t size) override {
    return m_real && m_real->ReadAt(offset, data, size);
  }
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
    // Alive counts as it answers, so it must run exactly once per change, and first. With
    // killAfter 2, creating a file and its first write reach the disk; the second write returns
    // true but stores nothing.
    return !m_fs.Alive() || (m_real && m_real->WriteAt(offset, data, size));
  }
  bool Truncate(std::uint64_t size) override { return !m_fs.Alive() || (m_real && m_real->Truncate(size)); }
  bool Sync() override { return true; }
  // Size and ReadAt show the real file, so dropped writes are not visible through them; a file
  // created after the kill has size 0.
  std::int64_t Size() override { return m_real ? m_real->Size() : 0; }

 private:
  CKilledFileSystem& m_fs;
  std::unique_ptr<CFileStream> m_real;
};

}  // namespace

std::unique_ptr<CFileStream> CKilledFileSystem::Open(const std::string& path, FileMode mode) {
  // The mode is tested first so that opening in another mode does not count as a change.
  if (mode == FileMode::kCreate && !Alive()) {
    // Made (or emptied) only in the dead process's view.
    return std::make_unique<CKilledStream>(*this, nullptr);
  }
  auto real = CFileSystem::Native().Open(path, mode);
  if (!real) return nullptr;
  return std::make_unique<CKilledStream>(*this, std::move(real));
}

bool CKilledFileSystem::Rename(const std::string& from, const std::string& to) {
  return !Alive() || CFileSystem::Native().Rename(from, to);
}

bool CKilledFileSystem::Remove(const std::string& path) { return !Alive() || CFileSystem::Native().Remove(path); }

// ---------------------------------------------------------------------------

namespace {

// When ok is true, slots 0 to count - 1 lie inside bytes. At relies on that and does not check n,
// so callers must.
struct FileView {
  std::vector<std::uint8_t> bytes;
  DbFileHeader header;
  int count = 0;
  bool ok = false;

  explicit FileView(const std::string& path) : bytes(ReadFile(path)) {
    if (bytes.size() < dbfmt::kHeaderSize) return;
    DecodeHeader(bytes.data(), header);
    count = header.recordCount;
    ok = count >= 0 && bytes.size() >= dbfmt::RecordOffset(count);
  }
  DiscRecord At(int n) const {
    DiscRecord r;
    DecodeRecord(bytes.data() + dbfmt::RecordOffset(n), r);
    return r;
  }
};

// Leaves out next, firstChild, lastChild and childCount, so relinking alone does not make two
// results differ; parent is still compared.
Content ContentOf(const DiscRecord& r) {
  Content c;
  c.type = r.type;
  c.parent = r.parent;
  c.track = r.trackNumber;
  c.title = GetText(r.title);
  c.title2 = GetText(r.title2);
  c.artist = GetText(r.artist);
  c.artist2 = GetText(r.artist2);
  c.pictures = GetText(r.pictures);
  c.url = GetText(r.url);
  c.key = r.tocKey;
  return c;
}

}  // namespace

// The owner table marks each slot: 0 not seen, 1 in the tree, 2 on the free list. Without strict,
// the version, link ranges, record numbers, types and parents are still checked; list ends,
// counts, track order, unlisted slots and excess file length are not.
std::string CheckFile(const std::string& path, bool strict) {
  FileView f(path);
  if (!f.ok) return "header missing or file shorter than its record count";
  if (f.header.version != dbfmt::kVersion) return "not the current version";
  std::vector<int> owner(static_cast<std::size_t>(f.count), 0);
  auto fault = [](const std::string& what, int n) { return what + " (record " + std::to_string(n) + ")"; };

  // Finishes a whole sibling list before descending into its containers. A slot already marked is
  // a fault, so each is accepted once at most and looped links cannot keep the walk going.
  std::function<std::string(std::int32_t, std::int32_t, std::int32_t, int)> walk =
      [&](std::int32_t head, std::int32_t parent, std::int32_t expectLast, int expectCount) -> std::string {
    std::vector<std::int32_t> containers;
    std::int32_t last = -1;
    int n = 0;
    int lastTrack = -1;
    for (std::int32_t c = head; c != -1;) {
      if (c < 0 || c >= f.count) return fault("link out of range", c);
      if (owner[static_cast<std::size_t>(c)] != 0) return fault("record on two lists or a loop", c);
      owner[static_cast<std::size_t>(c)] = 1;
      DiscRecord r = f.At(c);
      if (r.recordNumber != c) return fault("record number differs from its slot", c);
      if (r.type < 1 || r.type > 5) return fault("free or unknown record in a list", c);
      if (r.parent != parent) return fault("parent does not name the list's owner", c);
      if (parent == -1 && r.IsTrack()) return fault("track at the top level", c);
      if (strict && r.IsTrack()) {
        // Equal track numbers pass; only a drop is a fault.
        if (static_cast<int>(r.trackNumber) < lastTrack) return fault("tracks out of order", c);
        lastTrack = r.trackNumber;
      }
      if (r.IsContainer()) containers.push_back(c);
      last = c;
      ++n;
      c = r.next;
    }
    // An empty list leaves last at -1, so its recorded end must be -1 too.
    if (strict && last != expectLast) return fault("list end differs from the recorded one", parent);
    // The top level has no expected count: its caller passes 0, which is ignored here.
    if (strict && parent != -1 && n != expectCount) return fault("child count differs from the list", parent);
    for (std::int32_t c : containers) {
      DiscRecord r = f.At(c);
      std::string e = walk(r.firstChild, c, r.lastChild, r.childCount);
      if (!e.empty()) return e;
    }
    return "";
  };
  std::string e = walk(f.header.firstTop, -1, f.header.lastTop, 0);
  if (!e.empty()) return e;

  int freeCount = 0;
  // Runs after the tree walk, so a record on both lists is caught by its mark of 1, and a loop in
  // the free list by its mark of 2.
  for (std::int32_t c = f.header.freeHead; c != -1;) {
    if (c < 0 || c >= f.count) return fault("free link out of range", c);
    if (owner[static_cast<std::size_t>(c)] != 0) return fault("free record also on another list", c);
    owner[static_cast<std::size_t>(c)] = 2;
    DiscRecord r = f.At(c);
    if (r.type != 0) return fault("live record on the free list", c);
    ++freeCount;
    c = r.next;
  }
  if (strict && freeCount != f.header.freeCount) return "free count differs from the free list";
  if (strict) {
    for (int n = 0; n < f.count; ++n)
      if (owner[static_cast<std::size_t>(n)] == 0) return fault("record on no list", n);
    if (f.bytes.size() != dbfmt::RecordOffset(f.count)) return "file longer than its records";
  }
  return "";
}

// The result map doubles as the visited set. A bad link, a repeated record or a free one quietly
// ends that list, keeping what was found, and a file that fails the FileView check gives an empty
// map.
std::map<int, Content> ReachableRecords(const std::string& path) {
  std::map<int, Content> out;
  FileView f(path);
  if (!f.ok) return out;
  std::function<void(std::int32_t)> walk = [&](std::int32_t head) {
    for (std::int32_t c = head; c >= 0 && c < f.count && !out.count(c);) {
      DiscRecord r = f.At(c);
      if (r.type == 0) break;
      out[c] = ContentOf(r);
      if (r.IsContainer()) walk(r.firstChild);
      c = r.next;
    }
  };
  walk(f.header.firstTop);
  return out;
}

// Expects fresh numbering: disc 0, its tracks 1 and 2, the scratch disc 3 and its track 4.
// Negative results are passed on, and an unexpected record number becomes -1 because 0 would read
// as success.
int BuildDiscsFixture(CDiscDatabase& db, const std::string& path) {
  int r = db.Create(path, dbfmt::kFileCd);
  if (r == 0) r = db.Open(path);
  if (r != 0) return r;
  DiscTextInfo a;
  a.genre = 5;
  a.mediaKind = 1;
  a.tocKey = {1, 2, 0, 10, 20, 30};
  Set(a.title, "Night Drive");
  Set(a.title2, "\x83\x69\x83\x43\x83\x67");
  Set(a.artist, "The Lanterns");
  Set(a.jacket, "nd.jpg");
  Set(a.jacket2, "nd_back.jpg");
  Set(a.url, "http://example.invalid/nd");
  const int disc = db.AddDisc(a);
  if (disc != 0) return disc < 0 ? disc : -1;

  DeckTrackInfo t;
  t.mediaKind = 1;
  t.time = 200;
  Set(t.title, "Intro");
  Set(t.artist, "The Lanterns");
  t.cdStart = 0;
  // Ends are inclusive and the lengths agree with time: 0 to 14999 is 15000, or 200 × 75, and
  // 15000 to 38624 is 23625, or 315 × 75.
  t.cdEnd = 14999;
  if ((r = db.InsertTrack(disc, 0)) != 1) return r < 0 ? r : -1;
  if ((r = db.UpdateTrack(disc, 1, t)) < 0) return r;
  // Starting from a new struct keeps the first track's artist out of the second.
  t = DeckTrackInfo{};
  t.mediaKind = 1;
  t.time = 315;
  t.attribute = 4;
  Set(t.title, "Outro");
  t.cdStart = 15000;
  t.cdEnd = 38624;
  if ((r = db.InsertTrack(disc, 1)) != 2) return r < 0 ? r : -1;
  if ((r = db.UpdateTrack(disc, 2, t)) < 0) return r;
  if ((r = db.MarkOffsetsStored(disc)) < 0) return r;

  DiscTextInfo b;
  b.mediaKind = 1;
  b.tocKey = {1, 1, 0, 3, 4, 5};
  Set(b.title, "Scratch");
  const int scratch = db.AddDisc(b);
  if (scratch != 3) return scratch < 0 ? scratch : -1;
  if ((r = db.InsertTrack(scratch, 0)) != 4) return r < 0 ? r : -1;
  if ((r = db.DeleteRecord(scratch)) < 0) return r;

  AlbumInfo album;
  album.genre = 9;
  Set(album.name, "Road Mix");
  Set(album.artist, "Various");
  Set(album.path, "C:\\Music\\Road Mix");
  // The album must get number 3 again, so the scratch disc has to be deleted first for the file to
  // contain a reused slot.
  if ((r = db.AddAlbum(-1, album)) != 3) return r < 0 ? r : -1;
  return 0;
}

}  // namespace dbtest

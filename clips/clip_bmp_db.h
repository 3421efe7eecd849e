#pragma once
// The picture registers of the clip folder: the main register
// (CLIPBMPDB.inf), every picture bound to at least one clip mark with its
// sample picture and use count, and the temporary register
// (CLIPBMPTEMPDB.inf), the clip editor's picture stock.
//
// Every operation takes a ClipBmpKind: the high nibble chooses the table
// (1 main, 2 stock), the low nibble the path (1 original, 2 sample).
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "clips/locked_file.h"

using ClipBmpKind = std::uint8_t;

// The kinds the clip windows use.
namespace clipbmp {
inline constexpr ClipBmpKind kMainOriginal = 0x11;
inline constexpr ClipBmpKind kMainSample = 0x12;
inline constexpr ClipBmpKind kStockOriginal = 0x21;
}  // namespace clipbmp

struct ClipBmpEntry {
  std::int32_t recordNo = -1;  // -1: free
  std::string originalPath;
  std::string samplePath;
  std::int32_t useCount = 0;
  bool operator==(const ClipBmpEntry&) const = default;
};

class CClipBmpDB {
 public:
  static constexpr int kTempSize = 255;
  static constexpr int kMainSize = 297000;
  static constexpr const char* kTempFileName = "CLIPBMPTEMPDB.inf";
  static constexpr const char* kMainFileName = "CLIPBMPDB.inf";

  // clipFolder ends in '/'.
  explicit CClipBmpDB(std::string clipFolder);
  virtual ~CClipBmpDB();
  CClipBmpDB(const CClipBmpDB&) = delete;
  CClipBmpDB& operator=(const CClipBmpDB&) = delete;

  int Init();
  int Open();
  int Load();
  int LoadTemp();
  int LoadMain();
  int Save();
  int Close();

  int FindByPath(ClipBmpKind kind, const std::string& path);
  int FindFree(ClipBmpKind kind) const;
  int FindRecord(ClipBmpKind kind, std::int32_t recordNo) const;
  int AddPicture(ClipBmpKind kind, const std::string& path);
  int SetSample(ClipBmpKind kind, std::int32_t recordNo, const std::string& samplePath);
  int ReleaseRecord(ClipBmpKind kind, std::int32_t recordNo);
  int ReleaseAt(ClipBmpKind kind, int index);
  int GetCount(ClipBmpKind kind) const;
  std::string GetFileNameAt(ClipBmpKind kind, int index) const;
  std::string GetFileName(ClipBmpKind kind, std::int32_t recordNo) const;

  // The entry at an index of the table the kind chooses (a free entry
  // outside the table or before Init).
  ClipBmpEntry EntryAt(ClipBmpKind kind, int index) const;
  bool IsFileOpen(ClipBmpKind kind) const;
  // The register files Load found damaged (too large) and kept under other
  // names: (file, where it now lies), each once.
  std::vector<std::pair<std::string, std::string>> TakeFilesSetAside();

 private:
  class Table;
  Table* TableOf(ClipBmpKind kind) const;         // 1 main, else the stock
  Table* StrictTableOf(ClipBmpKind kind) const;   // 1 main, 2 stock, else none
  bool LoadTable(CLockedTextFile& file, Table& table);
  bool SaveTable(CLockedTextFile& file, const Table& table);

  std::string m_folder;
  CLockedTextFile m_tempFile;
  CLockedTextFile m_mainFile;
  std::unique_ptr<Table> m_temp;
  std::unique_ptr<Table> m_main;
};

// The part of a path after its last '/'; empty when it holds none.
std::string ClipFileNameOf(const std::string& path);

#pragma once
// The clip database (CLIPDB.inf in the clip folder): one record per track
// that has a clip, with the track's source, its length and up to 99 marks,
// each a time in the track and the picture (a record number of the main
// picture register) shown from that time on. Records in use fill slots 0 to
// count - 1.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "clips/locked_file.h"

struct ClipMark {
  std::int32_t time = -1;     // seconds from the start of the track
  std::int32_t picture = -1;  // main picture register record, -1 none
  bool operator==(const ClipMark&) const = default;
};

constexpr int kMaxClipMarks = 99;

struct ClipRecord {
  std::int32_t recordNo = -1;  // -1: free slot
  std::int32_t media = -1;     // 0 CD, 1 MD, 9 PC CD, 10 PC audio files, 14 DVD
  std::int32_t trackTotalTime = -1;
  std::int32_t clipCount = 0;
  std::array<ClipMark, kMaxClipMarks> marks{};
  bool operator==(const ClipRecord&) const = default;
};
static_assert(sizeof(ClipRecord) == 202 * sizeof(std::int32_t));

class CClipDB {
 public:
  static constexpr int kSlots = 3000;
  static constexpr const char* kFileName = "CLIPDB.inf";

  // clipFolder ends in '/'.
  explicit CClipDB(std::string clipFolder);
  virtual ~CClipDB();
  CClipDB(const CClipDB&) = delete;
  CClipDB& operator=(const CClipDB&) = delete;

  int Open();
  int Init();
  int Load();
  int Save();
  int Close();
  bool IsFileOpen() const { return m_file.IsOpen(); }

  int FindRecord(std::int32_t recordNo) const;
  int FindFreeSlot() const;
  int FindFreeRecordNo() const;
  int SetRecordHeader(int index, std::int32_t recordNo, std::int32_t media);
  int SetTrackTime(int index, std::int32_t seconds);
  int CopyRecord(std::int32_t recordNo, ClipRecord* out) const;
  int GetClipCount(std::int32_t media, std::int32_t recordNo) const;
  int HasMarkAt(int index, std::int32_t seconds) const;
  int AddMark(std::int32_t recordNo, std::int32_t media, std::int32_t trackTotalTime, std::int32_t seconds);
  int InsertMark(int index, std::int32_t seconds);
  int SetMarkTime(int index, int markNo, std::int32_t seconds);
  int SetMarkPicture(std::int32_t recordNo, int markNo, std::int32_t picture);
  int ClearMarkPicture(int index, int mark);
  int DeleteMark(int index, int mark);
  int DeleteRecord(std::int32_t recordNo);
  void DecrementCount();
  std::int32_t PictureAt(int index, std::int32_t seconds) const;

  int Count() const { return m_count; }
  // The file Load found damaged (too large) and kept under another name:
  // (file, where it now lies), once; empty when none.
  std::pair<std::string, std::string> TakeFileSetAside() { return m_file.TakeSetAside(); }
  // The slot (a free record outside 0..2999 or before Init).
  ClipRecord SlotAt(int index) const;

 private:
  ClipRecord* Slot(int index) const;
  void FreeSlot(ClipRecord& r) const;

  std::string m_folder;
  CLockedTextFile m_file;
  std::unique_ptr<ClipRecord[]> m_slots;
  int m_count = 0;
};

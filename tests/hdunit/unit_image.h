#pragma once
// A hard-disk unit's album database generated from the byte layout, served
// as the unit's files through the data channel's three operations, and a
// host whose album range, presence bits and cancel flag a test sets.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hdunit/hd_db_manager.h"

namespace hdtest {

class UnitImage : public CHdUnitFiles {
 public:
  UnitImage();

  void SetSerial(const std::string& serial);
  // Album a uses list a and holds the given track entries.
  void SetAlbum(int album, const std::vector<int>& entries, bool inUse = true);
  void SetName(int kind, int n, hddb::NamePart part, std::uint8_t charset, const std::string& text);
  void SetEntry(int entry, int list, std::uint32_t units, int cd = 0, int cdTrack = 0);
  void SetCd(int n, int first, int last);

  int OpenFile(const std::string& name) override;
  int ReadAt(int handle, std::uint32_t offset, std::uint8_t* data, std::uint32_t size) override;
  void CloseFile(int handle) override;

  std::map<std::string, std::vector<std::uint8_t>> files;
  std::set<std::string> failOpen;  // names that do not open
  std::map<std::string, int> opens;
  int listOpens = 0;  // opens of "pb%06x.msf" files
  int openHandles = 0;

 private:
  std::vector<std::uint8_t>& List(int list);
  static void Put16(std::vector<std::uint8_t>& f, std::uint32_t at, int value);
  std::vector<std::string> m_handles;
};

class Host : public CHdDbHost {
 public:
  void PumpOne() override {
    ++pumps;
    if (cancelAfterPumps > 0 && pumps >= cancelAfterPumps) cancelled = true;
  }
  bool IsCancelled() override { return cancelled; }
  void SetAccessMode(int mode) override { accessModes.push_back(mode); }
  int AlbumTotal() override { return total; }
  int FirstPlayList() override { return firstPlayList; }
  int PlayListCount() override { return playLists; }
  bool IsAlbumPresent(int album) override { return present.count(album) != 0; }
  int OpenDataChannel() override { return linkUp ? 0 : -1; }
  void ShowResult(int album, int track, bool play) override {
    shown = {album, track, play ? 1 : 0};
  }

  int pumps = 0;
  int cancelAfterPumps = 0;
  bool linkUp = true;
  bool cancelled = false;
  std::vector<int> accessModes;
  int total = 510;
  int firstPlayList = 501;
  int playLists = 10;
  std::set<int> present;
  std::vector<int> shown;
};

}  // namespace hdtest

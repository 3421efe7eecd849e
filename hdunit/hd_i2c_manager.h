#pragma once
// The status channel of the hard-disk unit: reads the unit's state at start,
// takes its reports (re-posted to it as WM_APP with wParam = address << 8 |
// opcode), stores them in CHdState and posts one change message per changed
// item to the manager. It also carries the thin request layer the manager
// uses: each operation fills in the album range and calls one request of
// the unit's command object.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hdunit/hd_state.h"
#include "link/device_command.h"
#include "link/program_messages.h"

class CCommDriver;

namespace hdmsg {
// Messages posted to the manager window.
using appmsg::hd::kPresenceRead;
using appmsg::hd::kTrackRecord;
using appmsg::hd::kAlbumChanged;
using appmsg::hd::kStateChanged;
using appmsg::hd::kAlbumMoved;
using appmsg::hd::kTrackMoved;
using appmsg::hd::kCounterChanged;
using appmsg::hd::kReport46;
using appmsg::hd::kNoticeChanged;
using appmsg::hd::kSecondStateChanged;
using appmsg::hd::kSourceChanged;
using appmsg::hd::kErrorByteChanged;
using appmsg::hd::kFlagChanged;
using appmsg::hd::kModeChanged;
using appmsg::hd::kFirstOptionChanged;
using appmsg::hd::kLevelReport;
using appmsg::hd::kSmartSpaceChanged;
using appmsg::hd::kCeReport;
using appmsg::hd::kLevels;
using appmsg::hd::kInputChanged;
using appmsg::hd::kDigitalInputChanged;
using appmsg::hd::kSynchroLow;
using appmsg::hd::kSynchroHigh;
using appmsg::hd::kSynchroFirst;
using appmsg::hd::kTimeLeft;
}  // namespace hdmsg

class CHdI2cManager {
 public:
  // Posts a message to the manager window.
  using Poster = std::function<void(unsigned message, std::uintptr_t wParam)>;
  // Waits `ms` pumping messages between two asks of a silent unit.
  using Waiter = std::function<void(std::uint32_t ms)>;

  static constexpr int kAddress = 0x60;
  static constexpr int kAskWaits = 20;
  static constexpr std::uint32_t kAskPauseMs = 3000;
  // The two forms of the time left for recording (0x54): hours, minutes and
  // seconds, or minutes in one word.
  static constexpr int kTimeLeftHms = 4;
  static constexpr int kTimeLeftMinutes = 16;
  // How often an album's record is asked before a reply names that album.
  static constexpr int kRecordAsks = 3;

  CHdI2cManager(Poster poster, int address, CCommDriver* driver);
  // Switches the unit's reports off first.
  virtual ~CHdI2cManager();
  CHdI2cManager(const CHdI2cManager&) = delete;
  CHdI2cManager& operator=(const CHdI2cManager&) = delete;

  void SetWaiter(Waiter waiter) { m_wait = std::move(waiter); }

  // Asks until the unit answers (at most 21 asks), reads its state and
  // switches its reports on. 0, or -1 when it never answered or the link
  // went down.
  int Start();
  // One report; false when it is not one of the unit's.
  bool OnDeviceEvent(std::uint16_t code, std::uint32_t param);

  const CHdState& State() const { return *m_state; }
  // A status the program asked for itself (an option write's reply).
  void TakeStatus(const HdStatus& status) { MergeStatus(status); }
  CDeviceCommand* Command() { return m_command.get(); }
  // The source byte as the program sets it while it cancels.
  void SetSource(std::uint8_t source) { m_state->source = source; }

  // --- Requests --------------------------------------------------------------
  // The unit's record of `album` (0: the current one). A reply naming
  // another album answered another request waiting on the link at the same
  // time (one sent from a notice taken inside this wait): the album is
  // asked again. kNoResponse when no reply named it.
  int AskAlbumRecord(int album, HdItemRecord* out);
  int Play() { return m_command->Play(); }
  int Stop() { return m_command->Stop(); }
  int Pause() { return m_command->Pause(); }
  // Play (form 0), pause at (1) or select (2) an album's track.
  int PlayItem(int album, int track, int form);
  // A title (kind 0) or artist (kind 2) of an album or track; code 1 or 2.
  int WriteText(const std::string& text, int album, int track, int kind, int code);
  // Form 0 on the current track, 1 erase one track, 2 move, 3 within one album.
  int EditTracks(int form, int album, int track, int toAlbum, int position);
  // Erases the tracks of a set (opcode 0xCF).
  int EraseSet(const HdTrackSet& set) { return m_command->HdCmdCF(0, 0, set); }
  // Opcode 0x32 form 3: two values for an album.
  int SetRange(int album, int first, int second);
  // The unit's value of a track (opcode 0x32, reply 0x46).
  int QueryTrack(int album, int track, std::uint32_t* out);
  int CopyTrack(int album, int track, int toAlbum, int position);
  int Cancel() { return m_command->HdCmd35(); }
  // The counter in a kind (opcode 0x28), taken as a counter report.
  int QueryCounter(int kind);
  // The unit's level reports (0xC2) on or off.
  int EnableLevelReport(int on) { return m_command->SendC2(on ? 18 : 0, on ? 200 : 0); }
  // Sets the recording level step of the current input; the unit's 0xCE
  // report confirms it.
  int SetRecLevelStep(int step);

 private:
  int ReadState();
  void MergeStatus(const HdStatus& status);
  void StoreTrack(const HdItemRecord& item);
  void StoreCounter(const std::uint8_t values[4]);
  void StoreRange(const HdRecordA2& range);
  void StoreTimeLeft(const std::uint8_t v[5]);
  void StoreRecLevel(const HdRecordCE& record);
  void StorePresencePiece(int piece, const std::uint8_t bytes[10]);
  std::uint32_t AlbumWord(int album) const;

  Poster m_post;
  CCommDriver* m_driver;
  std::unique_ptr<CDeviceCommand> m_command;
  std::unique_ptr<CHdState> m_state;
  Waiter m_wait;
};

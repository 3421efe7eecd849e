#pragma once
// The program's private window messages, in one place for every layer: the
// link posts the first ones, the unit models and the windows the rest. Each
// number is written here once; a feature's header refers to its names here
// (this header depends on platform/core only, so every layer may include it).
// The check at the end refuses two names on one number unless the pair is
// listed there as a deliberate share between two windows.
#include <cstddef>

#include "platform/core/message.h"

namespace appmsg {
// --- The main frame and the link ---
inline constexpr plat::UINT kDeviceReport = 0x8000;      // a unit's report, routed to the models
inline constexpr plat::UINT kDialogReport = 0x8003;      // a report passed on to the open dialog
inline constexpr plat::UINT kStationChanged = 0x800A;    // sent to the tuner window: the station changed
inline constexpr plat::UINT kExitRequest = 0x800D;       // posted: end the program's use of the link
inline constexpr plat::UINT kCancelDialog = 0x800F;      // sent: cancel the modal dialog first
inline constexpr plat::UINT kCddbResultReady = 0x8011;   // disc lookup: a result for the client
inline constexpr plat::UINT kCddbNeedDiscInfo = 0x8013;  // disc lookup: the manager asks for the disc's own texts
inline constexpr plat::UINT kCddbLookupOver = 0x8015;    // disc lookup: the client is let go
inline constexpr plat::UINT kTrayNotify = 0x8016;
inline constexpr plat::UINT kPcConnectionMode = 0x801B;  // an MD deck reported the PC connection mode
inline constexpr plat::UINT kOtherProgram = 0x801D;      // another device program started or ended
inline constexpr plat::UINT kLinkLost = 0x801E;          // posted: the stereo is gone; ask the user

static_assert(kDeviceReport == plat::WM_APP, "the device report is the first private message");

// --- The CD-information manager, its host and the selection dialog ---
namespace cddb {
inline constexpr plat::UINT kLookup = 0x8010;        // manager -> host: wParam lookup mode
inline constexpr plat::UINT kSubmit = 0x8014;        // manager -> host
inline constexpr plat::UINT kCancel = 0x8018;        // manager -> host -> selection dialog
inline constexpr plat::UINT kTransferDone = 0x8020;  // worker -> host: wParam transfer number
}  // namespace cddb

// --- Dialog child windows of the skin kit, the timer and the tuner ---
namespace menucombo {
inline constexpr plat::UINT kPopupChoice = 0x8007;    // a popup-menu box's choice, wParam = index
inline constexpr plat::UINT kChoice = 0x800B;         // a menu box's choice
inline constexpr plat::UINT kPopupExChoice = 0x800C;  // the text-keeping popup box's choice, wParam = index
}  // namespace menucombo

namespace timerfield {
inline constexpr plat::UINT kTimeStepped = 0x8006;    // to the parent: a time or weekday step, wParam = the kind
inline constexpr plat::UINT kDropListChoice = 0x8008;  // to the dialog: the record list's choice changed
inline constexpr plat::UINT kDateStepped = 0x8009;    // a year (wParam 0) or month (1) step of a date field
}  // namespace timerfield

namespace tuner {
inline constexpr plat::UINT kPresetNumber = 0x800B;  // to the parent: the preset-number field stepped
}  // namespace tuner

// --- The MD editing dialogs and their child windows ---
namespace mdedit {
inline constexpr plat::UINT kDragReleased = 0x8004;  // wParam position, lParam range
inline constexpr plat::UINT kPointStep = 0x8005;     // a step or a knob drop of a point bar
inline constexpr plat::UINT kDragMoving = 0x800E;    // wParam position, lParam range
}  // namespace mdedit

// --- Single windows ---
namespace clip {
inline constexpr plat::UINT kMarkTime = 0x8019;  // adjust dialog -> editor view: wParam the mark's new time in seconds
}  // namespace clip

namespace launcher {
inline constexpr plat::UINT kModelChosen = 0x800D;  // model button -> launcher dialog: wParam index + 1
}  // namespace launcher

namespace recording {
inline constexpr plat::UINT kDeleteWizard = 0x801C;  // the recording view deletes its wizard
}  // namespace recording

namespace bgmd {
inline constexpr plat::UINT kShowSecond = 0x8034;  // posted to itself: the two-pane layout once the frame stands
}  // namespace bgmd

// --- The hard-disk unit ---
namespace hd {
// Posted to the manager window by the status channel.
inline constexpr plat::UINT kPresenceRead = 0x8020;
inline constexpr plat::UINT kTrackRecord = 0x8021;
inline constexpr plat::UINT kAlbumChanged = 0x8023;
inline constexpr plat::UINT kStateChanged = 0x8027;
inline constexpr plat::UINT kAlbumMoved = 0x8028;
inline constexpr plat::UINT kTrackMoved = 0x8029;
inline constexpr plat::UINT kCounterChanged = 0x802A;
inline constexpr plat::UINT kReport46 = 0x802B;  // also handed to the divide dialog: a point taken
inline constexpr plat::UINT kNoticeChanged = 0x802C;
inline constexpr plat::UINT kSecondStateChanged = 0x802D;
inline constexpr plat::UINT kSourceChanged = 0x802E;
inline constexpr plat::UINT kErrorByteChanged = 0x8031;
inline constexpr plat::UINT kFlagChanged = 0x8032;
inline constexpr plat::UINT kModeChanged = 0x8033;
inline constexpr plat::UINT kFirstOptionChanged = 0x803B;
inline constexpr plat::UINT kLevelReport = 0x803C;  // also a change of the Track Mark Level Sync switch; handed to the level window
inline constexpr plat::UINT kSmartSpaceChanged = 0x803D;
inline constexpr plat::UINT kCeReport = 0x8041;  // also handed to the recording-level dialog: the step confirmed
inline constexpr plat::UINT kLevels = 0x8042;    // wParam: the four level bytes, most significant first
inline constexpr plat::UINT kInputChanged = 0x8043;
inline constexpr plat::UINT kDigitalInputChanged = 0x8044;
inline constexpr plat::UINT kSynchroLow = 0x8045;   // wParam: the synchro block's low nibble
inline constexpr plat::UINT kSynchroHigh = 0x8046;  // wParam: its high nibble (as 0x10, 0x20)
inline constexpr plat::UINT kSynchroFirst = 0x8047;
inline constexpr plat::UINT kTimeLeft = 0x804C;
// The manager window's own.
inline constexpr plat::UINT kReloadAlbum = 0x804F;  // reload the album tables (wParam the album)
inline constexpr plat::UINT kStartRead = 0x8059;    // the status channel read the unit
inline constexpr plat::UINT kStartApp = 0x805A;     // the application finished its start
inline constexpr plat::UINT kCdInfoTrack = 0x8063;  // wParam album, lParam track
inline constexpr plat::UINT kCdInfoSameCd = 0x8064;
inline constexpr plat::UINT kMarkTrack = 0x8065;  // the scope dialog's choices
inline constexpr plat::UINT kMarkSameCd = 0x8066;
// What the manager tells the recording job (wParam as the message names).
inline constexpr plat::UINT kJobSynchroLow = 0x8045;   // the synchro state
inline constexpr plat::UINT kJobSynchroHigh = 0x8046;  // the retry flags
inline constexpr plat::UINT kJobRecordPause = 0x8048;
inline constexpr plat::UINT kJobRecording = 0x8049;
inline constexpr plat::UINT kJobStopped = 0x804A;
inline constexpr plat::UINT kJobTrackChanged = 0x804B;
// The database window's request and the answers to the manager window.
inline constexpr plat::UINT kDbResync = 0x8050;  // to the database window: wParam album, lParam how
inline constexpr plat::UINT kDbDone = 0x8050;    // to the manager window
inline constexpr plat::UINT kDbFailed = 0x8051;  // to the manager window
// The level dialog's arrows step the level index (to the parent).
inline constexpr plat::UINT kLevelStepped = 0x8040;
}  // namespace hd

// --- The check: one number per message ---
struct MessageName {
  plat::UINT id;
  const char* name;
};

// Every message above, once.
inline constexpr MessageName kAllMessages[] = {
    {kDeviceReport, "kDeviceReport"},
    {kDialogReport, "kDialogReport"},
    {kStationChanged, "kStationChanged"},
    {kExitRequest, "kExitRequest"},
    {kCancelDialog, "kCancelDialog"},
    {kCddbResultReady, "kCddbResultReady"},
    {kCddbNeedDiscInfo, "kCddbNeedDiscInfo"},
    {kCddbLookupOver, "kCddbLookupOver"},
    {kTrayNotify, "kTrayNotify"},
    {kPcConnectionMode, "kPcConnectionMode"},
    {kOtherProgram, "kOtherProgram"},
    {kLinkLost, "kLinkLost"},
    {cddb::kLookup, "cddb::kLookup"},
    {cddb::kSubmit, "cddb::kSubmit"},
    {cddb::kCancel, "cddb::kCancel"},
    {cddb::kTransferDone, "cddb::kTransferDone"},
    {menucombo::kPopupChoice, "menucombo::kPopupChoice"},
    {menucombo::kChoice, "menucombo::kChoice"},
    {menucombo::kPopupExChoice, "menucombo::kPopupExChoice"},
    {timerfield::kTimeStepped, "timerfield::kTimeStepped"},
    {timerfield::kDropListChoice, "timerfield::kDropListChoice"},
    {timerfield::kDateStepped, "timerfield::kDateStepped"},
    {tuner::kPresetNumber, "tuner::kPresetNumber"},
    {mdedit::kDragReleased, "mdedit::kDragReleased"},
    {mdedit::kPointStep, "mdedit::kPointStep"},
    {mdedit::kDragMoving, "mdedit::kDragMoving"},
    {clip::kMarkTime, "clip::kMarkTime"},
    {launcher::kModelChosen, "launcher::kModelChosen"},
    {recording::kDeleteWizard, "recording::kDeleteWizard"},
    {bgmd::kShowSecond, "bgmd::kShowSecond"},
    {hd::kPresenceRead, "hd::kPresenceRead"},
    {hd::kTrackRecord, "hd::kTrackRecord"},
    {hd::kAlbumChanged, "hd::kAlbumChanged"},
    {hd::kStateChanged, "hd::kStateChanged"},
    {hd::kAlbumMoved, "hd::kAlbumMoved"},
    {hd::kTrackMoved, "hd::kTrackMoved"},
    {hd::kCounterChanged, "hd::kCounterChanged"},
    {hd::kReport46, "hd::kReport46"},
    {hd::kNoticeChanged, "hd::kNoticeChanged"},
    {hd::kSecondStateChanged, "hd::kSecondStateChanged"},
    {hd::kSourceChanged, "hd::kSourceChanged"},
    {hd::kErrorByteChanged, "hd::kErrorByteChanged"},
    {hd::kFlagChanged, "hd::kFlagChanged"},
    {hd::kModeChanged, "hd::kModeChanged"},
    {hd::kFirstOptionChanged, "hd::kFirstOptionChanged"},
    {hd::kLevelReport, "hd::kLevelReport"},
    {hd::kSmartSpaceChanged, "hd::kSmartSpaceChanged"},
    {hd::kCeReport, "hd::kCeReport"},
    {hd::kLevels, "hd::kLevels"},
    {hd::kInputChanged, "hd::kInputChanged"},
    {hd::kDigitalInputChanged, "hd::kDigitalInputChanged"},
    {hd::kSynchroLow, "hd::kSynchroLow"},
    {hd::kSynchroHigh, "hd::kSynchroHigh"},
    {hd::kSynchroFirst, "hd::kSynchroFirst"},
    {hd::kTimeLeft, "hd::kTimeLeft"},
    {hd::kReloadAlbum, "hd::kReloadAlbum"},
    {hd::kStartRead, "hd::kStartRead"},
    {hd::kStartApp, "hd::kStartApp"},
    {hd::kCdInfoTrack, "hd::kCdInfoTrack"},
    {hd::kCdInfoSameCd, "hd::kCdInfoSameCd"},
    {hd::kMarkTrack, "hd::kMarkTrack"},
    {hd::kMarkSameCd, "hd::kMarkSameCd"},
    {hd::kJobSynchroLow, "hd::kJobSynchroLow"},
    {hd::kJobSynchroHigh, "hd::kJobSynchroHigh"},
    {hd::kJobRecordPause, "hd::kJobRecordPause"},
    {hd::kJobRecording, "hd::kJobRecording"},
    {hd::kJobStopped, "hd::kJobStopped"},
    {hd::kJobTrackChanged, "hd::kJobTrackChanged"},
    {hd::kDbResync, "hd::kDbResync"},
    {hd::kDbDone, "hd::kDbDone"},
    {hd::kDbFailed, "hd::kDbFailed"},
    {hd::kLevelStepped, "hd::kLevelStepped"},
};

// The numbers two messages share on purpose: each pair goes to two different
// windows, and the windows (and the unit's peers that post them) rely on the
// numbers, so they stay.
//   0x800B  a menu box's choice (to the box's parent) / the tuner's preset-number field (to the tuner dialog)
//   0x800D  the end of the link's use (to the main frame) / the launcher's model choice (to the launcher dialog)
//   0x8020  the disc lookup's transfer done (to its host) / the unit's presence read (to the hard-disk manager)
//   0x8045, 0x8046  the status channel's synchro report (to the manager) / the manager's word to the recording job
//   0x8050  the database window's resync request / its answer "done" to the manager window
inline constexpr plat::UINT kSharedNumbers[][2] = {
    {menucombo::kChoice, tuner::kPresetNumber},
    {kExitRequest, launcher::kModelChosen},
    {cddb::kTransferDone, hd::kPresenceRead},
    {hd::kSynchroLow, hd::kJobSynchroLow},
    {hd::kSynchroHigh, hd::kJobSynchroHigh},
    {hd::kDbResync, hd::kDbDone},
};

// How many of the messages carry the number.
template <std::size_t N>
constexpr int CountOf(const MessageName (&all)[N], plat::UINT id) {
  int n = 0;
  for (const auto& m : all) n += m.id == id ? 1 : 0;
  return n;
}

// True when every number has one message, or exactly two listed as shared,
// every listed share is a pair of one number found twice, and every private
// message lies at or above WM_APP.
template <std::size_t N, std::size_t M>
constexpr bool NumbersAreUnique(const MessageName (&all)[N], const plat::UINT (&shared)[M][2]) {
  for (const auto& pair : shared) {
    if (pair[0] != pair[1] || CountOf(all, pair[0]) != 2) return false;
  }
  for (const auto& m : all) {
    if (m.id < plat::WM_APP) return false;
    const int n = CountOf(all, m.id);
    bool listed = false;
    for (const auto& pair : shared) listed = listed || pair[0] == m.id;
    if (n > 2 || (n == 2 && !listed)) return false;
  }
  return true;
}

static_assert(NumbersAreUnique(kAllMessages, kSharedNumbers),
              "two private messages on one number: give the new one a free number");
}  // namespace appmsg

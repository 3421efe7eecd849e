#pragma once
// What the MD deck model needs of the subsystems above it.
//
// CRecJobApi is the recording job as the unit models see it: the recording
// subsystem's job derives from it and fills in the operations; the defaults
// are those of a job that holds nothing (state 0), so a deck without a job
// behaves as one whose job is idle.
//
// CMdDeckHost is what the application offers the MD deck: the group
// registration choice dialog of MD editing, the clip store, the progress
// notices of group reading and writing, the hooks of the edit dialogs and a
// flag of the link. Every default does nothing, as for a program without
// those windows; tests answer them.
//
// Track numbers are the deck's own: the job's registered tracks follow the
// disc's tracks (track count + 1 onwards). User-interface thread only.
#include <string>
#include <string_view>
#include <vector>

#include "units/source_type.h"

class CRecJobApi {
 public:
  virtual ~CRecJobApi() = default;

  // 0 idle (nothing registered); above 0 tracks registered or a recording
  // runs (1 tracks registered, 3 recording a track, ...); -1 and -2 while a
  // registration is in progress.
  virtual int GetState() const { return 0; }
  // Ends the registration or the running recording.
  virtual int Stop() { return 0; }
  // Tracks registered for the deck's disc slot.
  virtual int GetRegisteredCount(int /*disc*/) const { return 0; }
  // Of those, the ones the deck's track list shows after the disc's own
  // tracks: a track a recording started on the deck is listed once, as a
  // track of the disc, once the disc holds it.
  virtual int GetListedCount(int disc) const { return GetRegisteredCount(disc); }
  // Titles of a registered track (kind 1 single-byte, else double-byte); the
  // setter refuses a double-byte character in a single-byte title (-8009).
  virtual int GetRegisteredTitle(int /*kind*/, int /*track*/, std::string* out, int /*disc*/) {
    out->clear();
    return 0;
  }
  virtual int SetRegisteredTitle(int /*kind*/, int /*track*/, std::string_view /*text*/, int /*disc*/) { return 0; }
  virtual int GetRegisteredFlags(int /*track*/, int /*disc*/) { return 0; }
  virtual int SetRegisteredFlags(int /*track*/, int /*flags*/, int /*disc*/) { return 0; }
  // Seconds of a registered track; 0 beyond the list.
  virtual int GetRegisteredTime(int /*disc*/, int /*track*/) { return 0; }
  // -8014 while several tracks are selected.
  virtual int MoveRegistered(int /*from*/, int /*to*/, int /*disc*/) { return 0; }
  // 0, -8014, -8015, -8017, or -8020: the track is not one of the job's,
  // or, for a registered track, the job's last entry went and the
  // registration with it.
  virtual int EraseRegistered(int /*track*/, int /*disc*/) { return -8020; }
  // The job's own pause step while tracks are registered (state 1).
  virtual int PauseStep() { return 0; }
  // The deck entered recording standby without objection.
  virtual void OnDeckStandby() {}
  // The tracks registered for a disc slot no longer fit its remaining
  // recording time (the recording mode changed); the deck has told the
  // windows (-8013).
  virtual void OnRecordingTimeShort(int /*disc*/) {}
  // The tracks (disc slot or album, track; track 0 the disc or album
  // itself) the last run recorded but could not give their titles.
  struct UntitledTrack {
    int disc = 0;
    int track = 0;
    bool operator==(const UntitledTrack&) const = default;
  };
  virtual std::vector<UntitledTrack> GetUntitledTracks() const { return {}; }
};

class CMdDeckHost {
 public:
  // Buttons of the group-registration choice dialog.
  static constexpr int kChoiceGroupBefore = 0x1;  // "Immediately previous group"
  static constexpr int kChoiceNoGroup = 0x2;      // "Outside a group"
  static constexpr int kChoiceGroupAfter = 0x4;   // "Immediately following group"

  virtual ~CMdDeckHost() = default;

  // The modal group-registration choice dialog with the buttons of `flags`
  // under "The destination track is dependent on the configuration of the
  // group information. \nUse the buttons below to select the registration
  // method."; returns the flag of the chosen button, anything else when it
  // was closed without a choice. Asked only when a flag applies.
  virtual int RunChoiceDlg(int /*flags*/) { return 0; }

  // The clip store: makes sure the clip window is open and its stores saved,
  // then deletes the clip record of a track (source type 1 for the MD decks).
  virtual void PrepareClipStore() {}
  virtual void DeleteTrackClip(FunctionSlot /*sourceType*/, int /*discRecord*/, int /*track*/) {}

  // The progress notice shown while a title is read or written
  // ("Group Reading...", "Group Writing...", "Group Editing...").
  virtual void ShowNotice(const std::string& /*text*/) {}
  virtual void HideNotice() {}

  // The edit dialogs' preparation (CMdDeck::StopForEdit): whether the edit key
  // 0xE4 goes to the deck first, and the pending operation the document holds
  // (its result, 0 when there is none).
  virtual bool WantsEditKey() const { return false; }
  virtual int RunPendingOperation() { return 0; }

  // The link flag that mutes the deck's input announcements and enables its
  // option test.
  virtual bool IsLinkFlagOn() const { return false; }
};

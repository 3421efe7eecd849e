#pragma once
// CLinkLoss: what the program does when the stereo stops answering, and
// when it answers again (the host of the link watch, units/link_watch.h).
//
// Lost (the line hung up, or the stereo stayed silent through a request's
// time-outs): the link is taken down, so that nothing waits for the
// stereo's time-outs any more; the open modal dialog is cancelled; the
// recording job keeps following a run on the MD (the hard-disk unit's job
// ends its run, and its end report names the titles it owed);
// the MD decks show stopped and keep their track lists unsure. Then the
// main frame is asked to tell the user with the connection's text
// ("Equipment does not respond. Check connection.", with a line when a
// recording was under way: whether the stereo records on is not known):
// Retry connects again on the same port (a serial device or the adapter
// that came back is opened afresh, the units answer the attention exchange,
// their reports are let through as before), stops a deck that still records
// unless the recording job follows it, and reads the decks' discs again
// (the job then compares the MD with its run's titles); Cancel ends the
// program, as a removed device does. When the stereo fell silent (its line
// stayed up), it is tried again every kTryAgainMs while the question shows:
// once it answers, the program does what Retry does at once (what the
// windows show is read again) and the question goes, since it is no longer
// so. A line that hung up is opened again only on Retry: until the device
// is back, its name may stand for another.
//
// Answers again after a silence: the recording job asks the deck where its
// run stands, and an MD deck whose list is unsure reads it.
//
// A deck's error of the stereo's silence waits here for the verdict
// (HoldDeckError, app/deck_error.h): shown once the stereo answers again;
// once the link is lost, told after the lost link's box, when the user's
// change is still not so after the decks were read again.
//
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "units/link_watch.h"
#include "units/unit_timer.h"

class CCommDriver;
class CQuendayApp;

class CLinkLoss : public CLinkWatchHost {
 public:
  // The program's own line under the connection's text while a recording
  // was under way.
  static constexpr int kIdsRecordingUnknown = 63975;
  // How often the stereo is tried again while the user is asked.
  static constexpr std::uint32_t kTryAgainMs = 3000;

  explicit CLinkLoss(CQuendayApp& app);
  ~CLinkLoss() override;
  CLinkLoss(const CLinkLoss&) = delete;
  CLinkLoss& operator=(const CLinkLoss&) = delete;

  // Watches the application's link on the document's timers.
  void Start();
  void Stop();
  CLinkWatch* Watch() const { return m_pWatch.get(); }

  bool ExpectsReports() override;
  void OnLinkLost(bool hungUp) override;
  void OnLinkAnswered() override;
  // The main frame's appmsg::kLinkLost: the box, then the reconnect or the
  // program's end. True when the link is up again.
  bool AskUser();

  // The started link loss that watches `link`; null when none does.
  static CLinkLoss* Watching(const CCommDriver* link);
  // A deck's error of the stereo's silence (`text` in a box of `style`):
  // true when it waits for the link's verdict or the lost link's box tells
  // it (the caller shows nothing), false when it is to be shown now (the
  // link is not in doubt). `stillFailed`, when given, is asked after a
  // reconnect.
  bool HoldDeckError(const std::string& text, unsigned style, std::function<bool()> stillFailed);

 private:
  // Connects the driver again on its port; true when units answered. Not
  // while a try is under way (false).
  bool Reconnect();
  // One try while the user is asked, and the next one scheduled.
  void TryAgain();
  void StopTryingAgain();
  // After a reconnect: a deck that still records is stopped unless the
  // recording job follows it, the decks' discs are read again.
  void ReadDecksAgain();
  // The held errors' texts, each once, in one box.
  struct HeldError {
    std::string text;
    unsigned style = 0;
    std::function<bool()> stillFailed;
  };
  static void ShowHeld(const std::vector<HeldError>& held);
  // After the lost link's box: those still so, when the link is up again.
  void TellHeldAfterLoss(bool up);

  CQuendayApp& m_app;
  std::unique_ptr<CLinkWatch> m_pWatch;
  std::shared_ptr<bool> m_pWakeToken;  // alive while the link's wake hook may reach the watch
  int m_nEventMask = 0;           // the link's before it was lost
  bool m_bRecording = false;       // a recording was under way when the link went
  bool m_bHungUp = false;          // the loss was the line's, not the stereo's silence
  bool m_bAsking = false;
  bool m_bConnecting = false;      // a connect is under way (it pumps messages)
  bool m_bUpAgain = false;         // a try connected while the user was asked
  std::string m_strAsked;          // the question on show
  CUnitTimers::TimerId m_tryTimer = 0;
  std::vector<HeldError> m_awaiting;   // waiting for the verdict
  std::vector<HeldError> m_afterLoss;  // told after the lost link's box
};

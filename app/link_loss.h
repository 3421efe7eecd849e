#pragma once
// CLinkLoss: what the program does when the stereo stops answering, and
// when it answers again (the host of the link watch, units/link_watch.h).
//
// Lost (the line hung up, or the stereo stayed silent through a request's
// time-outs): the link is taken down, so that nothing waits for the
// stereo's time-outs any more; the open modal dialog is cancelled; the
// recording job ends its run (its end report names the titles it owed);
// the MD decks show stopped and keep their track lists unsure. Then the
// main frame is asked to tell the user with the connection's text
// ("Equipment does not respond. Check connection.", with a line when a
// recording was stopped): Retry connects again on the same port (a serial
// device or the adapter that came back is opened afresh, the units answer
// the attention exchange, their reports are let through as before), stops a
// deck that still records and reads the decks' discs again; Cancel ends the
// program, as a removed device does.
//
// Answers again after a silence: the recording job asks the deck where its
// run stands, and an MD deck whose list is unsure reads it.
//
// User-interface thread only.
#include <memory>

#include "units/link_watch.h"

class CQuendayApp;

class CLinkLoss : public CLinkWatchHost {
 public:
  // The program's own line under the connection's text.
  static constexpr int kIdsRecordingStopped = 63975;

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

 private:
  // Connects the driver again on its port; true when units answered.
  bool Reconnect();
  // After a reconnect: a deck that still records is stopped, the decks'
  // discs are read again.
  void ReadDecksAgain();

  CQuendayApp& m_app;
  std::unique_ptr<CLinkWatch> m_pWatch;
  int m_nEventMask = 0;           // the link's before it was lost
  bool m_bRecordingStopped = false;
  bool m_bAsking = false;
};

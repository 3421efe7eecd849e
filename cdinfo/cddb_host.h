#pragma once
// CCddbHostDlg: the hidden window that does the CD-information manager's
// work with the CDDB service. It looks a table of contents up (query, the
// user's choice in the selection dialog, read), submits the disc's own
// titles and clears the local cache. Transfers run on worker threads, one
// at a time and bounded; their ends come back as messages, and the end of
// a transfer that was cancelled or replaced is dropped.
//
// Requests arrive as posted messages (cddbmsg::kLookup, kSubmit, kCancel);
// answers go to the manager as posted messages with the code in wParam.
//
// User-interface thread only (apart from the workers it starts).
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cdinfo/cddb_protocol.h"
#include "cdinfo/cddb_select_dlg.h"
#include "platform/net/http_client.h"
#include "platform/ui/window.h"

class CAppModal;
class CCddbManagerWnd;

class CCddbHostDlg : public plat::Window, public CCddbMatchSource {
 public:
  // modal and frames: what the selection dialog works with (null: none).
  CCddbHostDlg(CAppModal* modal, CAppFrames* frames, CCddbManagerWnd* manager);
  ~CCddbHostDlg() override;

  // The hidden window under the manager; true on success.
  bool Create();
  // The local folder, then the proxy; 0 or the first failure's code.
  int Init();
  int ApplyProxySettings();
  int ClearCache();
  // The bound of each transfer's whole time (30 s; tests shorten it).
  void SetTransferTimeLimit(long ms) { m_nTimeLimitMs = ms; }

  // For the selection dialog; n counts from 1.
  int GetMatchCount() const override;
  std::string GetMatchTitle(int n) const override;
  std::string GetMatchArtist(int n) const override;
  std::string GetMatchLanguage(int n) const override;
  int GetMatchState() const override { return m_nMatchState; }
  int GetLookupMode() const { return m_nLookupMode; }
  CCddbSelectDlg* GetSelectDialog() const { return m_pSelectDlg; }

  // The disc texts the last lookup read, or the manager filled in for a
  // submission.
  cddbproto::DiscTexts& DiscTexts() { return m_texts; }
  const std::string& LocalFolder() const { return m_strLocalFolder; }
  bool IsTransferRunning() const;

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  enum class Step { kQuery, kRead, kSubmit };
  struct Transfer {
    int number = 0;
    Step step = Step::kQuery;
    plat::HttpRequest request;
    plat::HttpResponse response;
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
    std::thread worker;
  };

  void OnLookupRequest(int mode);
  void OnSubmitRequest();
  void OnCancel();
  void OnTransferDone(int number);
  void OnQueryAnswer(const plat::HttpResponse& response);
  void OnReadAnswer(const plat::HttpResponse& response);
  void OnSubmitAnswer(const plat::HttpResponse& response);
  // The selection dialog: the chosen match (from 0), kNewDisc, or kNone.
  int SelectDisc();
  void StartRead(int match);
  void Start(Step step, plat::HttpRequest request);
  void AbortTransfers();
  void ReapTransfers(bool all);
  void Answer(plat::UINT msg, int code);
  // Says why a transfer brought no usable answer: what the server did, or
  // that none answered (`fault`: what was wrong with an answer it gave).
  void ShowFailure(const plat::HttpResponse& response, cddbproto::AnswerFault fault);
  // Tells the user, once a lookup, when texts of the disc it read hold
  // characters the code page lacks (they are stored as "?").
  void TellCharactersNotStored();
  std::string CachePath(const cddbproto::Match& match) const;

  static constexpr int kNone = -1;
  static constexpr int kNewDisc = -2;

  CAppModal* m_pModal;
  CAppFrames* m_pFrames;
  CCddbManagerWnd* m_pManager;
  CCddbSelectDlg* m_pSelectDlg = nullptr;
  int m_nLookupMode = 0;
  int m_nMatchState = 0;
  int m_nRegister = 0;
  std::vector<cddbproto::Match> m_matches;
  std::string m_strCategory;  // of the disc the next submission goes to
  int m_nReadMatch = -1;      // the match being read
  bool m_bCacheAnswer = false;  // its answer may be kept in the cache
  CCddbTocRequest m_request{};
  cddbproto::DiscTexts m_texts;
  std::string m_strLocalFolder;
  plat::HttpProxy m_proxy;
  cddbproto::Hello m_hello;
  long m_nTimeLimitMs = plat::HttpRequest{}.totalTimeoutMs;
  int m_nTransfer = 0;  // the number of the transfer whose end is awaited
  std::vector<std::unique_ptr<Transfer>> m_transfers;
};

#pragma once
// CCddbManagerWnd: the CD-information service of the program. A hidden
// child window of the main window that runs one lookup or submission at a
// time for one attached client and posts the outcome to the main window
// (0x8011, 0x8013, 0x8015 with the code in wParam and the client id in
// lParam). The work itself is done by its host (cddb_host.h), created on
// first use.
//
// It also keeps the CDDB options in the profile ("K704VT\Option"): the
// automatic lookup, the proxy and its user name. The proxy password lives
// only in the desktop's secret store; a plain one found in the profile is
// moved there.
//
// User-interface thread only.
#include <memory>
#include <string>

#include "app/api/cddb.h"
#include "platform/ui/window.h"

class CAppFrames;
class CAppModal;
class CCddbHostDlg;
class CGenreTable;

struct CCddbProxySettings {
  int useProxy = 0;
  std::string server;
  int port = 0;
  int usePassword = 0;
  int savePassword = 0;
  std::string username;
  std::string password;
};

class CCddbManagerWnd : public plat::Window, public CCddbManagerApi {
 public:
  // The secret store's name of the proxy password.
  static constexpr const char* kPasswordSecret = "CDDBProxyPassword";
  static constexpr const char* kLanguageNotSupported =
      "The selected language of the CDDB information is not supported.";

  // modal and frames: what its selection dialog works with (null: none).
  CCddbManagerWnd(CAppModal* modal, CAppFrames* frames);
  ~CCddbManagerWnd() override;

  bool Create(plat::Window* parent);
  bool CreateHostWindow(plat::Window* mainWindow) override { return Create(mainWindow); }

  // CCddbService
  int GetAutoLookup() override;
  int AttachClient(int client) override;
  int DetachClient() override;
  int CancelClient(int client) override;
  // Refused (cddb::kNotAttached) while no client is attached.
  int RequestLookup(const CCddbTocRequest& request, int mode) override;
  CCddbDiscInfo GetResult() override;
  void SubmitDiscInfo(const CCddbDiscInfo& info) override;
  // By the genre table ("genre.ini") of the folder given (the program
  // folder), made at the first use.
  int GenreNumber(const std::string& name) override;
  void SetGenreFolder(const std::string& folder) { m_strGenreFolder = folder; }

  std::string GetTocText() const { return m_strTocText; }
  const CCddbTocRequest& GetRequest() const { return m_request; }
  int GetClient() const { return m_nClient; }
  bool IsBusy() const { return m_bBusy; }
  CCddbHostDlg* GetHost() const { return m_pHost.get(); }
  // The bound of each transfer's whole time, for the host now and later
  // (30 s; tests shorten it).
  void SetTransferTimeLimit(long ms);
  int ClearCache();
  static int HasDoubleByteText(const std::string& text);
  // Bytes from 0xA0 up become their plain letters or a space.
  static std::string FoldText(const std::string& text);

  // Options.
  int GetUseIeSettings();
  int GetProxyUse();
  int GetProxyPasswordUse();
  int GetProxyPort();
  std::string GetProxyServer();
  std::string GetProxyUsername();
  std::string GetProxyPassword();
  void SetAutoLookup(int flag);
  void SetUseIeSettings(int flag);
  int SetProxySettings(const CCddbProxySettings& settings);
  // What the proxy password dialog keeps on OK: the user name in the
  // profile, the password in the secret store (an empty one deletes it).
  void StoreProxyCredentials(const std::string& username, const std::string& password);
  // The desktop's proxy (http_proxy).
  std::string GetIeProxyServer();
  int GetIeProxyPort();
  int GetIeProxyEnable();
  // The service's addresses ("CDDBServer", "CDDBSubmitServer").
  std::string GetServerUrl() const;
  std::string GetSubmitUrl() const;

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  int EnsureHost();
  // A password a former version left in the profile moves to the secret
  // store; it leaves the profile only once the store has it.
  void MovePlainPassword();
  // Tells the user, once per manager, that no secret store answers (the
  // text says what became of the password).
  void TellNoSecretStore(int textId);
  void DeliverResult();
  void PostToResultWindow(plat::UINT msg, int code);
  void LeaveClient();
  int ReadOptionInt(const char* name, int whenMissing, bool negativeMissing = false);
  std::string ReadOptionString(const char* name, const std::string& whenMissing);

  // What the selection dialog works with (m_pHost is the window that does
  // the work).
  CAppModal* m_pModal;
  CAppFrames* m_pFrames;
  plat::HWND m_hResultWnd = nullptr;
  plat::HWND m_hActiveWnd = nullptr;
  std::string m_strTocText;
  bool m_bBusy = false;
  int m_nClient = 0;
  bool m_bHostReady = false;
  std::unique_ptr<CCddbHostDlg> m_pHost;
  CCddbTocRequest m_request{};
  CCddbDiscInfo m_result;
  int m_nAuto = 0, m_nIeUse = 1, m_nProxyUse = 0, m_nPasswordUse = 0, m_nProxyPort = 0;
  std::string m_strProxyServer, m_strProxyUsername, m_strProxyPassword;
  bool m_bNoSecretStoreTold = false;
  // While the proxy settings are being applied: the user name and password
  // are the ones in memory, not the stored ones.
  bool m_bGivenCredentials = false;
  long m_nTimeLimitMs = 0;  // 0: the host's own
  std::string m_strGenreFolder;
  std::unique_ptr<CGenreTable> m_pGenres;
};

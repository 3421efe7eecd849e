#pragma once
// A small HTTP responder on the loopback interface that answers the CDDB
// protocol (query, read, submit) from a table, for tests and the run
// command. Its own code: it shares nothing with the program's client.
//
// It also takes requests in proxy form ("GET http://host/path"), so that a
// client can be pointed at it as its proxy; with proxy credentials set, a
// request without the matching Proxy-Authorization is answered 407.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct CddbEntry {
  std::string category;  // "rock", "misc", ...
  std::string discId;    // eight lower-case hex digits
  std::string artist;
  std::string title;
  std::string genre;
  std::vector<std::string> tracks;  // "Title" or "Artist / Title", UTF-8
};

class CddbResponder {
 public:
  enum class Answer {
    kTable,    // 200 for one entry, 210 for several, 202 for none
    kInexact,  // 211 with the table's entries
    kSlow,     // held until ReleaseSlow (or Stop)
    kError,    // HTTP 500
    kBadCode,  // a CDDB answer the client does not know (403)
    kBareCode, // "200" and nothing behind it
    kHuge,     // an answer of several megabytes
    kGarbage,  // HTTP 200 with bytes that are no CDDB answer
    kRedirect, // HTTP 302 to another address
    kCutShort, // the query as kTable; the read answer stops half-way, the
               // connection closed before the length it announced
    kUnended,  // the query as kTable; the read answer without its "." line
               // and without a length (the connection's end ends it)
  };

  CddbResponder();
  ~CddbResponder();
  CddbResponder(const CddbResponder&) = delete;
  CddbResponder& operator=(const CddbResponder&) = delete;

  // Listens on 127.0.0.1 (port 0: any free one); false when that fails.
  bool Start(int port = 0);
  void Stop();
  int Port() const { return port_; }
  // http://127.0.0.1:<port>/~cddb/cddb.cgi and .../submit.cgi
  std::string QueryUrl() const;
  std::string SubmitUrl() const;

  void Add(const CddbEntry& entry);
  void SetAnswer(const std::string& discId, Answer answer);
  void SetAcceptSubmissions(bool accept);
  void RequireProxyCredentials(const std::string& user, const std::string& password);
  void ReleaseSlow();
  // Reads a table from a text file: blocks "disc <category> <discid>"
  // followed by "artist", "title", "genre", "track" and "answer" lines.
  bool LoadTable(const std::string& path);

  // What reached it.
  struct Seen {
    std::string method, target, body;
    std::map<std::string, std::string> headers;  // names in lower case
  };
  std::vector<Seen> Requests() const;
  std::vector<CddbEntry> Submissions() const;
  int SlowWaiting() const { return slowWaiting_.load(); }

 private:
  void Serve();
  void Handle(int fd);
  // An answer and how it goes out.
  struct Reply {
    int status = 200;  // 0: dropped while held
    std::string body;
    std::string location;  // a redirect's address
    bool cut = false;      // half the body, the whole length announced
    bool unsized = false;  // no length announced
  };
  Reply Respond(const Seen& request);
  Answer AnswerFor(const std::string& discId) const;
  std::string QueryAnswer(const std::vector<std::string>& args);
  std::string ReadAnswer(const std::vector<std::string>& args) const;
  std::string SubmitAnswer(const Seen& request);

  mutable std::mutex mutex_;
  std::condition_variable slowCv_;
  bool slowReleased_ = false;
  std::atomic<int> slowWaiting_{0};
  std::vector<CddbEntry> table_;
  std::map<std::string, Answer> answers_;
  bool acceptSubmissions_ = true;
  std::string proxyAuth_;  // expected "Basic ..." value, empty: none required
  std::vector<Seen> seen_;
  std::vector<CddbEntry> submissions_;

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  std::vector<std::thread> workers_;
};

}  // namespace sim

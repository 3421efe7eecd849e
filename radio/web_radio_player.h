/*
 * Adapts one media stream and one address check to the CStreamPlayer interface by plain
 * forwarding. Playing, loading and the state queries go to the stream, while CheckUrl, CancelCheck
 * and CheckFailure go to the check. Open does not consult the check, so a caller that wants an
 * address checked first has to call CheckUrl itself.
 */
#pragma once
// The stream player of the web radio on the desktop's media player, with
// the address check in front of it.
#include "platform/ui/media_stream.h"
#include "radio/stream_player.h"
#include "radio/url_check.h"

class CWebRadioPlayer : public CStreamPlayer {
 public:
  CWebRadioPlayer();
  bool Exists() const override { return true; }
  int CheckUrl(const std::string& url) override;
  void CancelCheck() override { m_check.CancelCheck(); }
  void Open(const std::string& url) override { m_stream.Open(url); }
  void Resume() override { m_stream.Resume(); }
  void Pause() override { m_stream.Pause(); }
  void StopStream() override { m_stream.Stop(); }
  void CancelLoading() override { m_stream.Stop(); }
  void ClearFileName() override { m_stream.Clear(); }
  int PlayerState() const override { return m_stream.PlayState(); }
  double Position() const override { return m_stream.Position(); }
  int BufferingProgress() const override { return m_stream.BufferProgress(); }
  bool CannotPause() const override { return false; }
  bool CanStopLoading() const override { return true; }
  int ErrorCode() const override { return m_stream.ErrorCode(); }
  int ReadyState() const override { return m_stream.ReadyState(); }
  std::string CheckFailure() const override { return m_check.FailureText(); }
  std::string ErrorText() const override { return m_stream.ErrorText(); }
  bool HasSoundOutput() const override { return plat::MediaStream::HasAudioOutput(); }

  CUrlCheck& Check() { return m_check; }
  // The stream's time limits (tests shorten them).
  void SetStreamLimits(const plat::MediaStream::Limits& limits) { m_stream.SetLimits(limits); }

 private:
  // The stream's event handler and the check's callback hold a plain pointer to this player, so it
  // must stay in place while either can still call back.
  plat::MediaStream m_stream;
  CUrlCheck m_check;
};

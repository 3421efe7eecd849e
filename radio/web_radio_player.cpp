/*
 * Forwards the stream's events unchanged and raises 9 from the address check's callback.
 */
#include "radio/web_radio_player.h"

CWebRadioPlayer::CWebRadioPlayer() {
  m_stream.SetEventHandler([this](int code, int a, int b) { Raise(code, a, b); });
}

int CWebRadioPlayer::CheckUrl(const std::string& url) {
  return m_check.CheckUrl(url, [this] { Raise(9); });
}

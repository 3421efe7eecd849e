/*
 * Adapts plat::MediaFilePlayer to the CMediaPlayer interface: calls pass straight through with
 * arguments and results unchanged, and a factory lets code that knows only the interface create
 * players.
 */
#pragma once
// The music sources' file player on the desktop (plat::MediaFilePlayer).
#include <memory>
#include <utility>

#include "pcaudio/media_player.h"
#include "platform/ui/media_file_player.h"

class CDesktopPlayer : public CMediaPlayer {
 public:
  explicit CDesktopPlayer(plat::MediaFilePlayer::Options options = {}) : m_player(std::move(options)) {}
  int Open(const std::string& path) override { return m_player.Open(path); }
  int GetEnd() override { return m_player.GetEnd(); }
  int GetPosition() override { return m_player.GetPosition(); }
  int GetMode() override { return m_player.GetMode(); }
  int Play() override { return m_player.Play(); }
  int PlayFrom(int ms) override { return m_player.PlayFrom(ms); }
  int Seek(int ms) override { return m_player.Seek(ms); }
  int Pause() override { return m_player.Pause(); }
  int Resume() override { return m_player.Resume(); }
  int Stop() override { return m_player.Stop(); }
  void Close() override { m_player.Close(); }

  static MediaPlayerFactory Factory(plat::MediaFilePlayer::Options options = {}) {
    // The lambda holds its own copy of the options, so the factory may outlive the caller's; each
    // call builds a separate player from that copy and leaves it intact for the next.
    return [options] { return std::make_unique<CDesktopPlayer>(options); };
  }

 private:
  plat::MediaFilePlayer m_player;
};

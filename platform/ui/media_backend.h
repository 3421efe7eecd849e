#pragma once
// Inside the window layer only: what the stream player and the file player
// share of Qt Multimedia.
namespace plat::detail {
// Asks for the FFmpeg backend unless the environment names another; call
// before the first media player is made.
void SelectMediaBackend();
// Whether the desktop has a sound output.
bool HasMediaOutput();
}  // namespace plat::detail

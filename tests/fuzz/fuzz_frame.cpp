// The serial frame assembler and the frame stripper over any byte stream:
// every frame handed on is whole, and stripping it stays inside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CFrameAssembler assembler;
  // The first byte splits the stream in two feeds, as reads from the line do.
  const std::size_t split = size > 0 ? data[0] % (size + 1) : 0;
  auto sink = [](const std::uint8_t* frame, int length) {
    if (length < 2 || length > wire::kMaxFrameBytes || length != frame[0] + 1) std::abort();
    std::uint8_t packet[wire::kPacketBufferBytes];
    const int r = wire::StripFrame(frame, length, packet);
    if (r < 0 || r >= wire::kPacketBufferBytes) std::abort();
    std::uint8_t out[wire::kPacketBufferBytes + 2];
    wire::BuildFrame(packet, r + 1, out, sizeof out);
    wire::PackParams(packet + 3, r > 2 ? (r - 2 > 4 ? 4 : r - 2) : 0);
  };
  assembler.Feed(data, split, sink);
  assembler.Feed(data + split, size - split, sink);
  if (assembler.Collected() < 0 || assembler.Collected() > wire::kMaxFrameBytes) std::abort();
  // The stripper on its own, over the raw input as one frame.
  std::uint8_t packet[wire::kPacketBufferBytes];
  if (size > 0) wire::StripFrame(data, static_cast<int>(size < 4096 ? size : 4096), packet);
  return 0;
}

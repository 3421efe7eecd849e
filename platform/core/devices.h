#pragma once
// Where the stereo's link is: the tty device of each COM port and the ids
// of the USB adapter. Settings live under HKCU
// "Software\Zelmora Corporation\Tavrel\Configuration".
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The device path of COM1 to COM4: environment TAVREL_COM<n>, else the
// profile value "COM<n>", else /dev/ttyS<n-1>. Empty for other numbers.
std::string ComPortPath(int port);

struct UsbIds {
  uint16_t vendorId = 0;               // 0 = not configured
  std::vector<uint16_t> productIds;    // empty = not configured
  bool Configured() const { return vendorId != 0 && !productIds.empty(); }
};
// Profile key "...\Configuration\USB": "VendorId" (integer) and
// "ProductIds" (string of numbers separated by commas or blanks, decimal or
// 0x hexadecimal). Missing values mean not configured.
UsbIds UsbAdapterIds();

// The key of these settings and of the code page.
inline constexpr const char* kPlatformSettingsKey = "Software\\Zelmora Corporation\\Tavrel\\Configuration";

}  // namespace plat

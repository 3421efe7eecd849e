/*
 * Finds the serial device of a COM port and the USB adapter's ids from the environment and the
 * profile. A setting that is absent or unusable falls back to a default path or leaves its id
 * unset.
 */
#include "platform/core/devices.h"

#include <cstdlib>
#include <string>

#include "platform/core/profile.h"

namespace plat {

std::string ComPortPath(int port) {
  if (port < 1 || port > 4) return std::string();
  std::string name = "COM" + std::to_string(port);
  const char* env = std::getenv(("TAVREL_" + name).c_str());
  if (env && *env) return env;
  auto stored = RegGetString(HKCU, kPlatformSettingsKey, name);
  if (stored && !stored->empty()) return *stored;
  return "/dev/ttyS" + std::to_string(port - 1);
}

UsbIds UsbAdapterIds() {
  const std::string key = std::string(kPlatformSettingsKey) + "\\USB";
  UsbIds ids;
  if (auto v = RegGetDword(HKCU, key, "VendorId"); v && *v <= 0xFFFF)
    ids.vendorId = static_cast<uint16_t>(*v);
  std::string list = RegGetString(HKCU, key, "ProductIds").value_or("");
  size_t i = 0;
  while (i < list.size()) {
    size_t j = list.find_first_of(", \t;", i);
    if (j == std::string::npos) j = list.size();
    std::string item = list.substr(i, j - i);
    // Steps past the separator; neighbouring separators then give empty items, which are dropped.
    i = j + 1;
    if (item.empty()) continue;
    char* end = nullptr;
    unsigned long n = std::strtoul(item.c_str(), &end, 0);
    // The whole item must be a number from 1 to FFFF: "12x" is left out and the rest of the list
    // still counts.
    if (end && *end == '\0' && n > 0 && n <= 0xFFFF) ids.productIds.push_back(static_cast<uint16_t>(n));
  }
  return ids;
}

}  // namespace plat

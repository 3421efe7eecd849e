#pragma once
// The program's version block: what the About dialog, the version stamp and
// the tray-icon tip read.
#ifndef TAVREL_FILE_VERSION
#define TAVREL_FILE_VERSION "1.0.0"
#endif

namespace appver {

inline constexpr const char* kProductName = "Tavrel";
inline constexpr const char* kInternalName = "tavrel_k704vt";
inline constexpr const char* kFileVersion = TAVREL_FILE_VERSION;

}  // namespace appver

#pragma once
// The profile store, in place of the registry: two trees (current user and
// local machine) of keys, each key holding named values that are 32-bit
// integers or strings. Key paths are written with backslashes
// ("Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar"); key and value
// names are compared without regard to (ASCII) case and keep the case in
// which they were first written. Strings are bytes (the program's code
// page or UTF-8 paths), stored unchanged.
//
// The store is a readable text file, ConfigDir() + "profile", read at first
// use and again when another process has written it since (a stat() before
// each call tells), and written again whole (plat::SaveWholeFile) after
// every change, or once at the end of a ProfileWriteHold. A failed save
// keeps the old file and is told once (plat::SetSaveFailureSink). A file
// this user may not read is left as it is: the values start from their
// defaults and nothing is written over it.
// All functions are safe to call from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class Hive { CurrentUser, LocalMachine };
inline constexpr Hive HKCU = Hive::CurrentUser;
inline constexpr Hive HKLM = Hive::LocalMachine;

// --- Keys and values by full path --------------------------------------

// RegOpenKey: the key exists.
bool RegKeyExists(Hive hive, std::string_view key);
// RegCreateKey: creates the key and its missing parents.
bool RegCreateKey(Hive hive, std::string_view key);
// RegDeleteKey: the key with everything below it; false when missing.
bool RegDeleteKey(Hive hive, std::string_view key);
// nullopt when the value is missing or of the other type.
std::optional<uint32_t> RegGetDword(Hive hive, std::string_view key, std::string_view value);
std::optional<std::string> RegGetString(Hive hive, std::string_view key, std::string_view value);
// Write a value, creating the key; a value of the other type is replaced.
// False when the store cannot be saved (the value is kept in memory).
bool RegSetDword(Hive hive, std::string_view key, std::string_view value, uint32_t data);
bool RegSetString(Hive hive, std::string_view key, std::string_view value, std::string_view data);
bool RegDeleteValue(Hive hive, std::string_view key, std::string_view value);
// Direct sub-keys (names as first written, ordered without regard to case)
// and value names (in the order they were first written).
std::vector<std::string> RegEnumKeys(Hive hive, std::string_view key);
std::vector<std::string> RegEnumValues(Hive hive, std::string_view key);

// --- The application's profile (framework style) -----------------------

// SetRegistryKey: the application's key becomes
// HKCU "Software\<company>\<appName>". Until called, the functions below
// use "Software\Zelmora Corporation\Tavrel".
void SetRegistryKey(std::string_view company, std::string_view appName);
// The application's key path ("Software\\Zelmora Corporation\\Tavrel").
std::string ProfileKey();

// Sections are key paths below the application's key ("K704VT\\MainBar").
// GetProfileInt: the integer value, or nDefault when missing or a string.
int GetProfileInt(std::string_view section, std::string_view entry, int nDefault);
bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
// GetProfileString: the string value, or the default when missing.
std::string GetProfileString(std::string_view section, std::string_view entry,
                             std::string_view sDefault = {});
// WriteProfileString: a null value deletes the entry, a null entry deletes
// the whole section (as the framework's function does).
bool WriteProfileString(const char* section, const char* entry, const char* value);
bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);

// --- The store itself ----------------------------------------------------

// Path of the file (ConfigDir() + "profile").
std::string ProfilePath();
// Forgets the store in memory; the next call reads the file again (as a new
// process would). The store also re-reads by itself when ProfilePath()
// changes (TAVREL_HOME set to another folder).
void ProfileReload();
// While one of these is in place, changes are kept in memory (and read
// back as usual) and the file is written once, when the last one ends,
// instead of after every change; start-up makes dozens.
class ProfileWriteHold {
 public:
  ProfileWriteHold();
  ~ProfileWriteHold();
  ProfileWriteHold(const ProfileWriteHold&) = delete;
  ProfileWriteHold& operator=(const ProfileWriteHold&) = delete;
};
// When the last read found the file damaged (and where the copy of the old
// file was put), or found a file this user may not read, a message saying
// so, returned once; empty otherwise. (The same message goes to standard
// error once.)
std::string ProfileTakeWarning();

}  // namespace plat

#pragma once
// The desktop's sound scheme and the mp3 alias of the media settings.
// The system keeps the scheme's event sounds in the profile store under
// HKCU "AppEvents\Schemes\Apps\.Default\<event>\.Current" (default value),
// and its two settings files, "System.ini" and "Win.ini", in the system
// folder below the configuration folder. At start the program backs the
// scheme up, moves the event sounds into its own "Sound" section (so that
// the desktop plays nothing while it runs) and maps mp3 to its alias; at
// exit it gives them back.
//
// Rules of the restore: a copy of Win.ini is put back only when it was
// made by this run and Win.ini is still exactly as this run left it (else
// only the alias line this run added is taken out); an event sound is put
// back only where the event still has no sound (one chosen meanwhile
// stays, and the saved one is dropped).
//
// User-interface thread only.
#include <string>

class CAppSettings;

namespace soundscheme {

// The event key and the folder of the two settings files.
std::string EventKey(const char* event);
std::string SystemFolder();
// The other device program's flags for the same events.
inline constexpr const char* kOtherSoundKey = "Software\\Zelmora Corporation\\Mediarch\\Sound";

// The copies are kept in the settings' program folder (the process's
// program folder without settings or while they name none).
void BackupSoundScheme(const CAppSettings* settings);
void SilenceSystemSounds();
void BackupIniFiles(const CAppSettings* settings);
void AddMp3MciDriver();
void AddMp3MciExtension();
void RestoreSystemSounds();
void RestoreIniFiles(const CAppSettings* settings);

// Forgets what this run did (tests that simulate a new run).
void ResetRunState();

}  // namespace soundscheme

#include "units/unit_strings.h"

namespace {
struct Entry {
  int id;
  const char* text;
};
constexpr Entry kStrings[] = {
    {unitstr::kNoResponse, "No response from disc device."},
    {unitstr::kNoText, "Text information not found."},
    {unitstr::kNoToc, "TOC information not found."},
    {unitstr::kCannotExecute, "Cannot execute this operation."},
    {unitstr::kCommError, "Communication error occurred."},
    // The decks' result texts.
    {63185, "Insufficient remaining recording time."},
    {unitstr::kDoubleByteText, "Double-byte characters cannot be used in this title."},
    {63187, "Text data cannot be written to the disc because the disc is full."},
    {63188, "Cannot write text information because the disc text capacity is full."},
    {63193, "Changing discs."},
    {unitstr::kDatabaseFailed, "Data base file access failed."},
    {63196, "Cannot edit this disc."},
    {63197, "Memory operation failed."},
    {63198, "Disc not found."},
    {63199, "Cannot confirm digital input signal. Check cable connection."},
    {63200, "Number of tracks exceeded 255."},
    {63204, "Cannot execute while dubbing registration is in progress."},
    {63206, "The MD TOC has been updated with the most recent data"},
    {63208, "Exceeded the maximum number of program steps."},
    {63209, "Cannot execute when some candidate tracks were registered by dragging and dropping from Disc No."},
    {63216, "The tray was opened while recording. \nNow stopping recording registration."},
    {63218, "Cannot read the disc information."},
    {63221, "Cannot execute. \nChange the function to MD and then retry."},
    {63222, "Cannot execute while in recording pause mode."},
    {63223, "Cannot register while dubbing is in progress."},
    {63233, "Cannot move multiple tracks at one time."},
    {63235, "Disc device initialization failed."},
    {63237, "Reading TOC information..."},
    {63238, "Jacket picture file copy operation failed."},
    {63239, "The specified file is not a bitmap file."},
    {63242, "Cannot record when the function is MD. \nChange the function."},
    {63243, "The disc information has not been loaded."},
    {63244, "This disc is blank."},
    {63245, "Cannot execute while paused."},
    {63246, "VRTQ error occurred. Retrying synchro recording at standard speed."},
    {63247, "Synchro recording error occurred. Retrying recording the same track."},
    {63248, "Cannot combine tracks that were recorded in different recording modes."},
    {63249, "Cannot use the SF Edit function with LP mode tracks."},
    {63250, "Track not found."},
    {63251, "The Input setting and the MD deck status do no match. \nCheck the input setting."},
    {63252, "The data is digital data that cannot be recorded."},
    {63253, "Cannot change to any mode other than Continue while application is running."},
    {63254, "Cannot overwrite a recording while application is running."},
    {63255, "Cannot perform recording registration to an MD that is not loaded."},
    {63256, "Cannot perform dubbing registration during playback or while in playback pause mode."},
    {63257, "Cannot edit a disc that was input in another language."},
    {63258, "Cannot execute when an individual track has been registered as a candidate track."},
    {63259, "Cannot execute now."},
    {63268, "Cannot record in PlayList."},
    {63269, "Cannot edit PlayList."},
    {63270, "Cannot register if the function is HDD.\nChange the function."},
    {63271, "The number of tracks exceeded the maximum limit (400).\nNo more tracks can be registered."},
    {63272, "The number of tracks exceeded 400."},
    {63273, "The number of tracks exceeded 20000."},
    {63410, "Cannot edit write-protected tracks."},
    {63411, "Could not write the group information because the text capacity of the disc is full."},
    {63412, "Register the track in a group, or assign it a name."},
    {63413, "The number of groups exceeded 99."},
    {63414, "Nonconsecutive tracks cannot be registered in a group."},
    {63415, "Cannot register in multiple groups."},
    {unitstr::kGroupNameRefused, "A group name cannot contain \";\" or \"//\"."},
};
}  // namespace

std::string LoadUnitString(int id) {
  for (const Entry& e : kStrings)
    if (e.id == id) return e.text;
  return {};
}

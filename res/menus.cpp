// The menu tables: each menu is a bar of popups, one row per item, nested
// by depth (MenuRow, platform/ui/resources.h). Texts in UTF-8.
#include <map>

#include "platform/ui/menu.h"
#include "res/tables.h"

namespace res {

using plat::MenuRow;
using plat::MF_GRAYED;
using plat::MF_POPUP;
using plat::MF_SEPARATOR;
using plat::MF_STRING;

namespace {

// Builds the menu table on the first call and hands out that same table on later ones. The key is
// the menu id, and the value holds the rows in order, each as depth, flags, command id and text.
// Depth alone gives the nesting, so moving a row can change its parent: in 422, "Pattern 1" at
// depth 2 falls under "Beep setting" at depth 1, and the separator back at depth 1 closes that
// submenu. A further row at depth 0 starts another popup of the same bar, as 532 does with its
// five time popups.
const std::map<int, std::vector<MenuRow>>& Menus() {
  // The map is made on the heap and not deleted, so no destructor runs at exit and references to
  // it stay good during shutdown. Initialisation of a local static happens once, even with several
  // threads calling. Ids must differ: a std::map keeps just one of two entries with equal keys and
  // reports nothing. Command ids may repeat, though, and then the text depends on the popup: 32843
  // reads "Elapsed Time", "Title Elapsed" or "Track Elapsed". A handler given only 32843 cannot
  // tell which popup it came from. Popup and separator rows carry 0 as their id, and separators
  // have nullptr for a text.
  static const auto* menus = new std::map<int, std::vector<MenuRow>>{
      // The main bar's context menu.
      {422,
       {
           {0, MF_POPUP, 0, "Popup"},
           {1, MF_STRING, 57664, "About Tavrel (&A)..."},
           {1, MF_STRING, 32776, "Help"},
           {1, MF_STRING, 32864, "Support web site"},
           {1, MF_GRAYED, 32916, "CDDB web site"},
           {1, MF_POPUP | MF_GRAYED, 0, "Beep setting"},
           {2, MF_STRING, 32901, "Pattern 1"},
           {2, MF_STRING, 32902, "Pattern 2"},
           {2, MF_STRING, 32903, "Off"},
           {1, MF_SEPARATOR, 0, nullptr},
           {1, MF_STRING, 32783, "Clock setting"},
           {1, MF_POPUP, 0, "System sound setting"},
           {2, MF_STRING, 32938, "ON"},
           {2, MF_STRING, 32900, "OFF"},
           {1, MF_SEPARATOR, 0, nullptr},
           {1, MF_POPUP, 0, "PC LIBRARY effect sound"},
           {2, MF_STRING, 32936, "ON"},
           {2, MF_STRING, 32937, "OFF"},
           {1, MF_SEPARATOR, 0, nullptr},
           {1, MF_STRING, 32772, "Exit"},
           // The PC music-file tree of a pane's track area.
           {0, MF_POPUP, 0, "FILE"},
           {1, MF_STRING, 32866, "Create new folder"},
           {1, MF_STRING, 32867, "Create new file album"},
           {1, MF_STRING, 32868, "Register file"},
       }},
      // The hard-disk unit's album view in a pane's device tree.
      {973,
       {
           {0, MF_POPUP, 0, "FuncPanel DispHD"},
           {1, MF_STRING, 32909, "All albums"},
           {1, MF_STRING, 32910, "Registered albums"},
       }},
      // Time display modes.
      {532,
       {
           {0, MF_POPUP, 0, "Time"},
           {1, MF_STRING, 32842, "Total Time"},
           {1, MF_STRING, 32843, "Elapsed Time"},
           {1, MF_STRING, 32844, "Track Remain"},
           {1, MF_STRING, 32845, "Disc Remain"},
           {0, MF_POPUP, 0, "Time_2"},
           {1, MF_STRING, 32788, "Rec Remain"},
           {1, MF_STRING, 32842, "Total Time"},
           {1, MF_STRING, 32843, "Elapsed Time"},
           {1, MF_STRING, 32844, "Track Remain"},
           {1, MF_STRING, 32845, "Disc Remain"},
           {0, MF_POPUP, 0, "Time2_DVD"},
           {1, MF_STRING, 32842, "Total Time"},
           {1, MF_STRING, 32843, "Title Elapsed"},
           {1, MF_STRING, 32844, "Title Remain"},
           {1, MF_STRING, 32853, "Chapter Elapsed"},
           {1, MF_STRING, 32854, "Chapter Remain"},
           {0, MF_POPUP, 0, "Time2_CD"},
           {1, MF_STRING, 32842, "Total Time"},
           {1, MF_STRING, 32843, "Track Elapsed"},
           {1, MF_STRING, 32844, "Track Remain"},
           {1, MF_STRING, 32851, "Disc Elapsed"},
           {1, MF_STRING, 32845, "Disc Remain"},
           {0, MF_POPUP, 0, "Time2_VCD"},
           {1, MF_STRING, 32842, "Total Time"},
           {1, MF_STRING, 32843, "Track Elapsed"},
           {1, MF_STRING, 32844, "Track Remain"},
           {1, MF_STRING, 32851, "Disc Elapsed"},
           {1, MF_STRING, 32845, "Disc Remain"},
           {1, MF_STRING, 32852, "Scene Elapsed"},
       }},
      // The text display modes of the mode selectors.
      {429,
       {
           {0, MF_POPUP, 0, "Normal"},
           {1, MF_STRING, 32774, "Sector4"},
           {1, MF_STRING, 32778, "Sector1"},
           {1, MF_STRING, 32780, "Sector4/Sector1"},
           {0, MF_POPUP, 0, "FileMedia"},
           {1, MF_STRING, 32774, "TitleName"},
           {1, MF_STRING, 32778, "FileName"},
           {1, MF_STRING, 32780, "Title/File Name"},
           {0, MF_POPUP, 0, "CD"},
           {1, MF_STRING, 32774, "Japanese"},
           {1, MF_STRING, 32778, "English"},
           {1, MF_STRING, 32780, "Japanese/English"},
           {0, MF_POPUP, 0, "HD"},
           {1, MF_STRING, 32778, "Title"},
           {1, MF_STRING, 32905, "Artist"},
           {1, MF_STRING, 32907, "Title/Artist"},
           {0, MF_POPUP, 0, "New Mode(MD Only)"},
           {1, MF_STRING, 32778, "Normal Mode"},
           {1, MF_STRING, 32920, "Group Mode"},
       }},
      // Play, recording, repeat and seamless modes of the mode selectors.
      {581,
       {
           {0, MF_POPUP, 0, "PlayMode"},
           {1, MF_STRING, 32816, "ALL DISCS"},
           {1, MF_STRING, 32817, "1 DISC"},
           {0, MF_POPUP, 0, "RecMode"},
           {1, MF_STRING, 32818, "STEREO"},
           {1, MF_STRING, 32819, "MONO"},
           {1, MF_STRING, 32829, "LP2"},
           {1, MF_STRING, 32830, "LP4"},
           {0, MF_POPUP, 0, "RepeatMode"},
           {1, MF_STRING, 32832, "REPEAT OFF"},
           {1, MF_STRING, 32833, "REPEAT"},
           {1, MF_STRING, 32834, "REPEAT 1"},
           {0, MF_POPUP, 0, "PlayMode_HD"},
           {1, MF_STRING, 32816, "ALL ALBUM"},
           {1, MF_STRING, 32817, "1 ALBUM"},
           {0, MF_POPUP, 0, "SeamlessMode"},
           {1, MF_STRING, 32911, "Seamless ON"},
           {1, MF_STRING, 32912, "Seamless OFF"},
           {0, MF_POPUP, 0, "RepeatModeDVD"},
           {1, MF_STRING, 32832, "REPEAT OFF"},
           {1, MF_STRING, 32833, "REPEAT DISC"},
           {1, MF_STRING, 32834, "REPEAT TITLE"},
           {1, MF_STRING, 32831, "REPEAT CHAPTER"},
       }},
      // The jacket box's context menu.
      {632,
       {
           {0, MF_POPUP, 0, "Jacket"},
           {1, MF_STRING, 32825, "Initialize image"},
           {1, MF_STRING, 32913, "Register image"},
       }},
      // The disc pane's context menu.
      {608,
       {
           {0, MF_POPUP, 0, "POPUP"},
           {1, MF_STRING, 32806, "Save as CSV file..."},
           {1, MF_STRING, 32898, "Save as text file (1)..."},
           {1, MF_STRING, 32899, "Save as text file (2)..."},
           {1, MF_SEPARATOR, 0, nullptr},
           {1, MF_STRING, 32835, "Copy all text information"},
           {1, MF_STRING, 32836, "Paste all text information"},
           {1, MF_SEPARATOR, 0, nullptr},
           {1, MF_STRING, 32917, "CLIP Playback"},
           {1, MF_STRING, 32922, "Erase CLIP"},
           {1, MF_SEPARATOR, 0, nullptr},
           {1, MF_STRING, 32865, "Erase"},
       }},
      // The tray icon's menu.
      {2415,
       {
           {0, MF_POPUP, 0, "Tray"},
           {1, MF_STRING, 32924, "Restart Tavrel"},
           {1, MF_STRING, 32925, "Exit Tavrel (and turn off equipment)"},
           {1, MF_STRING, 32926, "Exit Tavrel (but do not turn off equipment)"},
           // Without equipment ("No Connected") there is only the way out.
           {0, MF_POPUP, 0, "Tray_NoConnected"},
           {1, MF_STRING, 32772, "Exit"},
       }},
  };
  // Returns a const reference, so a lookup copies no rows here and the shared table cannot be
  // altered through it.
  return *menus;
}

}  // namespace

// Looks a menu up by its numeric id and returns the rows by value. The caller owns that vector and
// may add, drop or grey rows for one showing without touching the table, so the next call starts
// again from the rows as written above. An unknown id is no error: it gives an empty vector, which
// callers can test for, since each menu in the table has at least one popup row.
std::vector<MenuRow> FindMenu(int id) {
  auto it = Menus().find(id);
  // Comparing `it` with end() is valid only because both calls to Menus() refer to the same map; a
  // Menus() that built a fresh map per call would break it. The test must come before it->second
  // is read, as end() has no entry behind it. For example, 632 finds the "Jacket" popup and copies
  // its three rows, while 633 has no key and takes the empty branch.
  return it == Menus().end() ? std::vector<MenuRow>() : it->second;
}

}  // namespace res

// The main bar's popup menus: the context menu, the function popup, the
// disc, folder, album, PC-side, track, preset, DVD title and time-mode
// menus, and the dispatch of their computed command ids.
//
// Every menu is built when it opens and tracked owned by the view without
// TPM_RETURNCMD: the window layer posts the choice back to the view as a
// WM_COMMAND once the menu has closed. The command table (OnCommand) takes
// the fixed commands; what it leaves comes to DefWindowProc below.
#include "mainbar/main_bar_view.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/api/app_host.h"
#include "app/app_watcher.h"
#include "app/api/pc_sources.h"
#include "app/api/hd_unit.h"
#include "app/api/app_names.h"
#include "app/quenday_doc.h"
#include "app/sound_scheme.h"
#include "discdb/disc_database.h"
#include "link/device_command.h"
#include "link/wire.h"
#include "platform/core/codepage.h"
#include "mainbar/bar_commands.h"
#include "platform/core/profile.h"
#include "platform/ui/resources.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"

using namespace plat;

namespace {

// Menu resources.
constexpr int kMenuContext = 422;
// The resource is a menu bar whose popups are told apart by title, not by position; TimePopup
// picks one by comparing those titles.
constexpr int kMenuTime = 532;

// Computed ids (see DefWindowProc).
constexpr UINT kIdDiscBase = 9999;  // disc n: 9999 + n
constexpr UINT kIdDiscFirst = 10000;
constexpr UINT kIdDiscLast = 10999;
// The base itself is no track: OnMenuCommand takes ids above 11000, so track 1 is 11001 and track
// 999 is 11999, one short of the paging ids.
constexpr UINT kIdTrackBase = 11000;  // track k: 11000 + k
constexpr UINT kIdTrackLast = 11999;
constexpr UINT kIdTrackNext = 12000;
constexpr UINT kIdTrackPrevious = 12001;
constexpr UINT kIdFolderNext = 12002;
constexpr UINT kIdFolderPrevious = 12003;
constexpr UINT kIdPresetBase = 12099;  // preset k: 12099 + k
constexpr UINT kIdPresetFirst = 12100;
constexpr UINT kIdPresetLast = 12199;
// Title 3, chapter 7 gives 20000 + 200 + 7 = 20207. Chapter 0 stands for the title as a whole, so
// title 3 alone is 20200.
constexpr UINT kIdDvdFirst = 20000;  // title t, chapter c: 20000 + 100 (t - 1) + c
constexpr UINT kIdDvdLast = 29999;
// The two PC-side entries share the disc range.
constexpr UINT kIdMusicLibrary = 10000;
// The two ends of the disc range. OnMenuCommand tells them from disc ids by the current source, so
// these entries only work while a PC-side source is selected.
constexpr UINT kIdWebRadio = 10999;

// The highest numbers the id ranges hold: a track from 1000 on, a preset
// from 101 on, a chapter from 100 on or a title from 101 on would give the
// id of another command.
constexpr int kMaxMenuTrack = 999;
constexpr int kMaxMenuPreset = 100;
constexpr int kMaxDvdTitles = 100;
constexpr int kMaxDvdChapters = 99;
// 10999 - 10000 + 1 = 1000 entries; one more would run into the track ids.
constexpr int kMaxMenuRecords = static_cast<int>(kIdDiscLast - kIdDiscFirst + 1);

constexpr int kPageSize = 20;

// Fixed commands of the context menu and the band menu (more in
// bar_commands.h).
constexpr UINT kCmdSystemSoundOn = CQuendayView::kCmdSystemSoundOn;
constexpr UINT kCmdSystemSoundOff = 32900;
constexpr UINT kCmdBandFm = 32773;
constexpr UINT kCmdBandAm = 32775;
constexpr UINT kCmdBandAm2 = 32812;
constexpr UINT kCmdBandAm4 = 32814;
// Parallel to the watcher's entries: element i starts program i, so the order here must follow the
// order of the watcher.
constexpr UINT kWatchedProgramIds[CAppWatcher::kEntries] = {
    kCmdWatchedProgram0, kCmdWatchedProgram1, kCmdWatchedProgram2, kCmdWatchedProgram3, kCmdWatchedProgram4};
// The PC LIBRARY effect-sound popup of the context menu, by position.
constexpr int kLibrarySoundPopup = 9;
constexpr int kStringStartProgram = 63469;

constexpr int kStringGroupRemain = 63324;

// Capabilities the context menu looks at.
constexpr std::uint32_t kCapClock = caps::kTimer;
constexpr std::uint32_t kCapLibrarySound = caps::kPcFunction;

// Both numbers are passed whatever the format uses; a format with one conversion simply ignores b,
// which is why callers hand over 0 there. The format must take ints, and the result is cut at 127
// bytes.
std::string FormatItem(const char* fmt, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// Only the number goes through the format. The text is appended afterwards, so a percent sign in a
// title is harmless and a long title is not cut by the small buffer.
std::string FormatText(const char* fmt, int n, const std::string& text) {
  char head[32];
  std::snprintf(head, sizeof head, fmt, n);
  return head + text;
}

// The popup of the time-mode menus with that title; null when none.
Menu TimePopup(const char* title) {
  // The comparison is exact, so the titles in the resource and those passed by ShowTimeMenu must
  // stay the same. A null menu makes ShowTimeMenu return 0.
  const Menu bar = LoadMenu(kMenuTime);
  for (int i = 0; i < bar.GetMenuItemCount(); ++i)
    if (bar.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION) == title) return bar.GetSubMenu(i);
  return Menu();
}

}  // namespace

// ================================================================== item texts

std::string CQuendayView::MenuItemText(const std::string& title) {
  // The limit counts bytes of the raw title. With a limit of 40, a 50-byte title keeps at most 39
  // bytes and then gets three dots, so the result can be slightly longer than the limit.
  const std::size_t limit = static_cast<std::size_t>(GetMenuTextLimit());
  std::string cut = title;
  if (cut.size() > limit) {
    // Whole characters while the running length stays below the limit.
    cut = TruncateBytes(title, limit - 1);
    cut += "...";
  }
  std::string out;
  out.reserve(cut.size() + 8);
  // A single ampersand in a menu text would underline the next character as its shortcut, so each
  // is doubled. This comes after the cut: doubled signs do not count against the limit and a pair
  // is never split.
  for (char c : cut) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// A preset without a name shows its frequency in brackets, as in " 5 - (frequency)". The number is
// part of what MenuItemText measures, so it uses up some of the text limit.
std::string CQuendayView::PresetItemText(int preset, const std::string& name, const std::string& frequency) {
  char head[16];
  std::snprintf(head, sizeof head, "%2d - ", preset);
  return MenuItemText(name.empty() ? head + ("(" + frequency + ")") : head + name);
}

// ================================================================== tracking

void CQuendayView::TrackMenu(const Menu& menu, UINT flags, POINT client) {
  // Takes the position in client coordinates and turns it into screen coordinates for the menu.
  // The choice comes back later as a message, so whatever OnMenuCommand needs to decode it must be
  // kept in members, not in the locals of the method that built the menu.
  if (!IsWindow() || menu.IsNull()) return;
  POINT pt = client;
  ClientToScreen(GetSafeHwnd(), &pt);
  menu.TrackPopupMenu(flags, pt.x, pt.y, GetSafeHwnd());
}

POINT CQuendayView::BelowElement(int element) const {
  const RECT rc = GetElementRect(element);
  return POINT{rc.left, rc.bottom};
}

// The id is the record's index in m_menuRecords: the third record added gets 10002, whatever its
// record number. Returns false without adding anything once the 1000 ids are used up.
bool CQuendayView::AddRecordItem(Menu& menu, int record, const std::string& text) {
  if (static_cast<int>(m_menuRecords.size()) >= kMaxMenuRecords) return false;
  const UINT id = kIdDiscFirst + static_cast<UINT>(m_menuRecords.size());
  // Stored before the item is appended, so that a failed append only leaves an id without an item;
  // the ids of later items still match their places in the table.
  m_menuRecords.push_back(record);
  return menu.AppendMenu(MF_STRING, id, MenuItemText(text));
}

// Adds the entries straight to the parent while there are fewer than splitAt, otherwise in
// submenus of groupSize. With 21 and 10, 20 entries stay flat, while 25 give the groups 1-10,
// 11-20 and 21-25. The arrays ids and texts must hold count elements, and so must popups unless it
// is null.
void CQuendayView::AppendSplit(Menu& parent, const char* rangeFormat, int splitAt, int groupSize, int count,
                               UINT flags, const UINT* ids, const std::string* texts, const Menu* popups) {
  // Whether an entry is a popup is decided per entry below, so the caller's flags must not force
  // one kind on all of them.
  flags &= ~(MF_POPUP | MF_SEPARATOR);
  auto append = [&](Menu& to, int i) {
    // An entry with a popup opens it and its id goes unused; an entry whose popup is null stays a
    // plain command.
    if (popups != nullptr && !popups[i].IsNull()) to.AppendMenu(flags, popups[i], texts[i]);
    else to.AppendMenu(flags, ids[i], texts[i]);
  };
  if (count < splitAt || groupSize <= 0) {
    for (int i = 0; i < count; ++i) append(parent, i);
    return;
  }
  for (int start = 0; start < count; start += groupSize) {
    const int end = std::min(start + groupSize, count);
    Menu group = CreatePopupMenu();
    for (int i = start; i < end; ++i) append(group, i);
    // start counts from 0 and end is exclusive, so start + 1 and end are the first and last number
    // as the user counts: start 10 and end 20 read 11-20.
    parent.AppendMenu(MF_STRING, group, FormatItem(rangeFormat, start + 1, end));
  }
}

// ================================================================ context menu

void CQuendayView::OnContextMenu(HWND /*window*/, POINT pt) {
  CAppHost* app = m_pHost;
  // No menu opens while the bar is busy or locked or a clip shows, since its commands would reach
  // the units in the middle of other work.
  if (app == nullptr || app->IsWaitCursorShown() || m_bBusy || app->PcRemoteNotice() != 0 || IsClipVisible() ||
      m_bTransportLock || m_bBusyWatch || !app->IsReady())
    return;
  POINT client{2, 2};
  // Windows sends -1, -1 when the menu is called from the keyboard; there is no mouse position
  // then. Without a valid focus spot the menu opens at 2, 2 in the view.
  if (pt.x == -1 && pt.y == -1) {
    // From the keyboard: just inside the focused spot.
    if (GetFocusIndex() >= 0 && GetFocusIndex() < GetFocusSpotCount()) {
      const RECT rc = GetHitRect(GetFocusSpot(GetFocusIndex()).value);
      client = POINT{rc.left + 2, rc.top + 2};
    }
  } else {
    client = pt;
    ScreenToClient(GetSafeHwnd(), &client);
  }

  Menu menu = LoadMenu(kMenuContext).GetSubMenu(0);
  if (menu.IsNull()) return;
  const CSystemUnit* unit = Unit();
  // Without a system unit no capability counts as present, so the clock setting and the library
  // sound popup are both greyed.
  const std::uint32_t capabilities = unit != nullptr ? unit->GetCapabilities() : 0;
  if ((capabilities & kCapClock) == 0) menu.EnableMenuItem(kCmdClockSetting, MF_BYCOMMAND | MF_GRAYED);
  // The stored value reads the other way round from its name: 0 means system sounds on, anything
  // else off. A missing value reads as 255 and so ticks "off", in line with the tests in
  // OnMenuCommand.
  const bool soundOff = GetProfileInt(appsec::kSound, "Switch", 255) != 0;
  menu.CheckMenuItem(soundOff ? kCmdSystemSoundOff : kCmdSystemSoundOn, MF_BYCOMMAND | MF_CHECKED);
  if (capabilities & kCapLibrarySound)
    menu.CheckMenuItem(app->IsLibraryEffectSoundOn() ? kCmdLibrarySoundOn : kCmdLibrarySoundOff,
                       MF_BYCOMMAND | MF_CHECKED);
  else
    menu.EnableMenuItem(kLibrarySoundPopup, MF_BYPOSITION | MF_GRAYED);

  // The other device programs that can be started, before "Exit"; greyed
  // while the MD deck is in the maker's PC-connection mode.
  if (const CAppWatcher* watcher = app->GetWatcher()) {
    const std::string start = LoadString(kStringStartProgram);
    int added = 0;
    bool pcMode = false;
    for (int i = 0; i < CAppWatcher::kEntries; ++i) {
      const std::string name = watcher->GetProgramName(i);
      if (name.empty()) continue;
      // The deck is asked once, at the first program found, and the answer serves the other items
      // too; with no program to offer it is not asked at all.
      if (added == 0) {
        CQuendayDoc* doc = Doc();
        CMdDeck* md = doc != nullptr ? doc->GetMdA() : nullptr;
        pcMode = md != nullptr && md->QueryOstrevanMode(255) != 0;
      }
      // Each item goes directly before "Exit" and thus after the ones already inserted, which
      // keeps the watcher's order. The id comes from i, not from the number added, so skipped
      // empty entries do not shift the others.
      menu.InsertMenu(kCmdExit, MF_BYCOMMAND | MF_STRING | (pcMode ? MF_GRAYED : 0), kWatchedProgramIds[i],
                      start + name + ".");
      ++added;
    }
    // Inserted last, so it lands between the programs and "Exit".
    if (added > 0) menu.InsertMenu(kCmdExit, MF_BYCOMMAND | MF_SEPARATOR);
  }
  TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, client);
}

// ============================================================== function popup

void CQuendayView::ShowFunctionMenu(POINT pt) {
  const CSystemUnit* unit = Unit();
  if (unit == nullptr) return;
  const std::uint32_t capabilities = unit->GetCapabilities();
  const int linkClass = unit->GetLinkClass();
  // On these link classes the optional inputs are left out entirely, and with them the "OTHERS"
  // submenu.
  const bool othersAllowed =
      linkClass != linkclass::kMdDeck && linkClass != linkclass::kCdMd && linkClass != linkclass::kCdHd;
  const FunctionSlot current = GetCurrentSlot();
  Menu menu = CreatePopupMenu();
  Menu others;
  for (const FunctionRow* function : FunctionsInBarOrder()) {
    const FunctionRow& row = *function;
    // Every capability bit the row asks for must be there: a row needing 3 is skipped on a unit
    // that has only 1. A row that asks for none passes.
    if ((capabilities & row.capability) != row.capability) continue;
    std::string name;
    unit->GetFunctionName(row.slot, &name);
    if (name.empty()) continue;  // an input the name table leaves unnamed is not offered
    UINT flags = MF_STRING;
    // OpenFunctionKind turns down the same case for the toolbar button, so the two conditions
    // should change together.
    if (row.slot == slot::kMd && unit->IsDvdSystem() && m_bDvdBackground) flags |= MF_GRAYED;
    // One PC library entry covers two slots, so it is ticked while either of them is the current
    // one.
    const bool checked = row.slot == current || (row.command == kCmdPcLibrary &&
                                                 (current == slot::kMusicLibrary || current == slot::kWebRadio));
    if (checked) flags |= MF_CHECKED;
    if (row.optionalInput) {
      if (!othersAllowed) continue;
      // Created at the first optional input that qualifies, so the submenu never shows empty and
      // sits at that input's place in the bar order.
      if (others.IsNull()) {
        others = CreatePopupMenu();
        menu.AppendMenu(MF_STRING, others, "OTHERS");
      }
      others.AppendMenu(flags, row.command, MenuItemText(name));
    } else {
      menu.AppendMenu(flags, row.command, MenuItemText(name));
    }
  }
  TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt);
}

// ================================================================== disc menus

int CQuendayView::ShowDiscMenu(POINT pt) {
  // The slot's rule picks the menu. The result is 0 when the slot has no disc menu or its device
  // is missing, else 1; 1 does not promise a menu on screen, as ShowFolderPage gives up silently
  // when its database is not open.
  const FunctionSlot s = GetCurrentSlot();
  const bar::DiscMenu rule = RulesOf(s).discMenu;
  switch (rule) {
    case bar::DiscMenu::kDiscSlots:
    case bar::DiscMenu::kDiscSlotsFirstVariant: {
      CDiscDeck* deck = SourceDeviceOf(s);
      if (deck == nullptr) return 0;
      // The PC CD's titles always in the single-byte form.
      const int variant = rule == bar::DiscMenu::kDiscSlotsFirstVariant ? kTextFirst : ShownVariantNumber();
      // Capped so that the last id is 9999 + 1000 = 10999; a further disc would be taken for a
      // track command.
      const int count = std::min(deck->GetDiscSlotCount(), kMaxMenuRecords);
      Menu menu = CreatePopupMenu();
      for (int i = 1; i <= count; ++i) {
        std::string title;
        deck->GetShownDiscTitle(variant, &title, i);
        menu.AppendMenu(MF_STRING, kIdDiscBase + static_cast<UINT>(i), MenuItemText(FormatText("%02d - ", i, title)));
      }
      TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, BelowElement(kElDisc));
      return 1;
    }
    case bar::DiscMenu::kBands: {
      if (GetTuner() == nullptr) return 0;
      Menu menu = CreatePopupMenu();
      menu.AppendMenu(MF_STRING, kCmdBandFm, "FM");
      menu.AppendMenu(MF_STRING, kCmdBandAm, "AM");
      TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt);
      return 1;
    }
    case bar::DiscMenu::kFolders:
      if (dynamic_cast<CFileMediaApi*>(SourceDeviceOf(s)) == nullptr) return 0;
      // -1 and 0 both mean the first page; ShowFolderPage raises a negative start to 0.
      m_nFirstEntry = -1;
      ShowFolderPage();
      return 1;
    case bar::DiscMenu::kAlbums:
      if (SourceDeviceOf(s) == nullptr) return 0;
      m_nFirstEntry = -1;
      ShowAlbumMenu();
      return 1;
    case bar::DiscMenu::kPcSide:
      // One of the two decks is enough; ShowPcSideMenu leaves out the entry of the missing one.
      if (SourceDeviceOf(slot::kMusicLibrary) == nullptr && SourceDeviceOf(slot::kWebRadio) == nullptr) return 0;
      ShowPcSideMenu();
      return 1;
    case bar::DiscMenu::kNone:
      return 0;
  }
  return 0;
}

// Shows one page of top-level entries, starting at m_nFirstEntry. Runs again for each paging
// command, rebuilding both the menu and m_menuRecords, so ids from an earlier page lose their
// meaning.
void CQuendayView::ShowFolderPage() {
  // Folder and album items carry the index of their record in m_menuRecords
  // (10000 + index), not the record number itself: record numbers of the
  // database grow without bound, and 10000 + a record from 1000 on would be
  // the id of a track, a paging item, a preset or a DVD chapter. The table
  // also caps a menu at the 1000 ids of the range.
  m_menuRecords.clear();
  CQuendayDoc* doc = Doc();
  auto* media = dynamic_cast<CFileMediaApi*>(SourceDeviceOf(slot::kAudioFile));
  CDiscDatabase* db = doc != nullptr ? doc->GetDatabase(CQuendayDoc::kDbAudioFiles) : nullptr;
  if (media == nullptr || db == nullptr || !db->IsOpen()) return;

  Menu menu = CreatePopupMenu();
  // A full page must lie before this one, so the first page has no way back.
  if (m_nFirstEntry >= kPageSize) menu.AppendMenu(MF_STRING, kIdFolderPrevious, "--- Previous ---");
  const int first = std::max(m_nFirstEntry, 0);
  // The top-level list from its head in the header, as the database walks
  // it: each record once, on past one that does not read soundly (which is
  // left out, and counts for no place on a page).
  std::vector<std::int32_t> tops, children;
  db->ListChildren(-1, tops);
  int position = 0;
  int shown = 0;
  bool more = false;
  DiscRecord rec;
  for (const int n : tops) {
    if (db->ReadRecord(n, rec) != 0 || !rec.IsContainer()) continue;
    // position counts only the entries that can be shown, so an unreadable record does not shorten
    // a page. With first at 20, entries 0 to 19 are passed over and 20 to 39 are shown.
    if (position++ < first) continue;
    // Reached only when a further showable entry turns up after a full page, so "Next" never leads
    // to an empty page.
    if (shown == kPageSize) {
      more = true;
      break;
    }
    ++shown;
    std::string name;
    media->GetDiscText(kTextSecond, &name, n);
    // A container that is not a folder plays directly. A folder becomes a submenu of its own
    // containers, one level deep, and has no command itself.
    if (rec.type != dbfmt::kFolder) {
      AddRecordItem(menu, n, name);
      continue;
    }
    Menu folder = CreatePopupMenu();
    DiscRecord child;
    db->ListChildren(n, children);
    // The page size does not limit a folder's contents; AddRecordItem does, by leaving out what no
    // longer fits the id range.
    for (const int c : children) {
      if (db->ReadRecord(c, child) != 0 || !child.IsContainer()) continue;
      std::string text;
      media->GetDiscText(kTextSecond, &text, c);
      AddRecordItem(folder, c, text);
    }
    menu.AppendMenu(MF_STRING, folder, MenuItemText(name));
  }
  if (more) menu.AppendMenu(MF_STRING, kIdFolderNext, "----- Next -----");
  TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, BelowElement(kElDisc));
}

// Albums 1 to 500 in blocks of a hundred and groups of ten, then 501 to 510 as play lists. The ids
// here carry the album number itself, not an index into m_menuRecords: album 231 is 10230, and
// OnMenuCommand hands 231 to SelectAlbum.
void CQuendayView::ShowAlbumMenu() {
  CDiscDeck* hd = SourceDeviceOf(slot::kHd);
  if (hd == nullptr) return;
  auto albumItem = [hd](Menu& to, int n) {
    // Albums that are not loaded get no item, but their group is still added, so a group can open
    // empty.
    if (hd->GetDiscState(n) != discstate::kLoaded) return;
    char text[32];
    std::snprintf(text, sizeof text, "%03d - Album%03d", n, n);
    to.AppendMenu(MF_STRING, kIdDiscBase + static_cast<UINT>(n), text);
  };
  Menu menu = CreatePopupMenu();
  for (int hundred = 0; hundred < 5; ++hundred) {
    Menu block = CreatePopupMenu();
    for (int ten = 0; ten < 10; ++ten) {
      // Hundred 2 and ten 3 give 231, and the group runs from 231 to 240.
      const int from = hundred * 100 + ten * 10 + 1;
      Menu group = CreatePopupMenu();
      for (int n = from; n < from + 10; ++n) albumItem(group, n);
      block.AppendMenu(MF_STRING, group, FormatItem("Album %03d - %03d", from, from + 9));
    }
    menu.AppendMenu(MF_STRING, block, FormatItem("Album%03d - %03d", hundred * 100 + 1, hundred * 100 + 100));
  }
  // The play lists are not offered while the recording window shows.
  if (!IsRecordingWindowShown()) {
    Menu playLists = CreatePopupMenu();
    for (int n = 501; n <= 510; ++n) albumItem(playLists, n);
    menu.AppendMenu(MF_STRING, playLists, "Play List");
  }
  TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, BelowElement(kElDisc));
}

void CQuendayView::ShowPcSideMenu() {
  Menu menu = CreatePopupMenu();
  auto entry = [&menu](CDiscDeck* deck, UINT id) {
    if (deck == nullptr) return;
    std::string title;
    // Each entry is named after the disc its deck has current, not after the source.
    deck->GetDiscTitle(kTextSecond, &title, deck->GetCurrentDisc());
    menu.AppendMenu(MF_STRING, id, MenuItemText(title));
  };
  entry(SourceDeviceOf(slot::kMusicLibrary), kIdMusicLibrary);
  entry(SourceDeviceOf(slot::kWebRadio), kIdWebRadio);
  TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, BelowElement(kElDisc));
}

// ================================================================= track menus

int CQuendayView::ShowTrackMenu(POINT pt) {
  // Returns 1 when the slot has a track menu and its device exists, else 0. The DVD case opens the
  // title menu for a video disc and falls back to the plain track pages for other discs.
  const FunctionSlot s = GetCurrentSlot();
  switch (RulesOf(s).trackMenu) {
    case bar::TrackMenu::kDvdTitlesOrTracks: {
      auto* dvd = dynamic_cast<CDvdDeck*>(SourceDeviceOf(s));
      if (dvd == nullptr) return 0;
      if (dvd->GetDiscKind(0) == dvdkind::kVideo) {
        ShowDvdTitleMenu();
        return 1;
      }
      // Opening starts at track 1; only the paging commands move m_nFirstTrack on.
      m_nFirstTrack = 1;
      ShowTrackPage();
      return 1;
    }
    case bar::TrackMenu::kTrackPages:
      if (SourceDeviceOf(s) == nullptr) return 0;
      m_nFirstTrack = 1;
      ShowTrackPage();
      return 1;
    case bar::TrackMenu::kPresets: {
      CTuner* tuner = GetTuner();
      if (tuner == nullptr) return 0;
      CAppHost* app = m_pHost;
      const int area = app != nullptr ? app->TunerArea() : 7;
      const int band = tuner->GetBand();
      const int count = std::min(tuner->GetPresetCount(band), kMaxMenuPreset);
      Menu menu = CreatePopupMenu();
      for (int k = 1; k <= count; ++k) {
        const std::string frequency = FormatFrequency(band, area, tuner->GetPresetFrequency(band, k));
        // Preset 12 gets id 12111, and OnMenuCommand subtracts the same base to get 12 back. The
        // band is not part of the id: the choice applies to the band the tuner has at that moment.
        menu.AppendMenu(MF_STRING, kIdPresetBase + static_cast<UINT>(k),
                        PresetItemText(k, PresetStationName(band, k), frequency));
      }
      // With this flag only the left mouse button picks an item, while the other menus here accept
      // the right one too.
      TrackMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, pt);
      return 1;
    }
    default:
      return 0;
  }
}

// Shows up to 20 tracks from m_nFirstTrack on. Slot and deck are looked up afresh because the
// paging commands come here too, after the previous menu has closed and the source may have
// changed.
void CQuendayView::ShowTrackPage() {
  const FunctionSlot s = GetCurrentSlot();
  CDiscDeck* deck = SourceDeviceOf(s);
  if (deck == nullptr) return;
  const int variant = ShownVariantNumber();
  const SourceRow* row = RowOf(s);
  const bool files = row != nullptr && row->fileCollection;
  auto* media = s == slot::kAudioFile ? dynamic_cast<CFileMediaApi*>(deck) : nullptr;
  const int f = std::max(m_nFirstTrack, 1);
  const int d = deck->GetCurrentDisc();
  const int n = std::min(deck->GetTrackCount(d), kMaxMenuTrack);
  // With 45 tracks, a start of 21 ends at 40 and a start of 41 ends at 45. If the disc now has
  // fewer tracks than the start, the loop adds none and only "Previous" is left.
  const int last = n >= f + kPageSize - 1 ? f + kPageSize - 1 : n;

  Menu menu = CreatePopupMenu();
  if (f != 1) menu.AppendMenu(MF_STRING, kIdTrackPrevious, "--- Previous ---");
  for (int k = f; k <= last; ++k) {
    std::string title;
    deck->GetTrackTitle(files ? kTextSecond : variant, k, &title, d);
    UINT flags = MF_STRING;
    // The file check numbers tracks from 0, the menu from 1. A track whose file is missing stays
    // visible but cannot be chosen.
    if (media != nullptr && media->IsTrackFileMissing(k - 1, -1) != 0) flags |= MF_GRAYED;
    menu.AppendMenu(flags, kIdTrackBase + static_cast<UINT>(k),
                    MenuItemText(FormatText(files ? "%02d - " : "%03d - ", k, title)));
  }
  // At least one track must lie beyond this page: from 21 on, 41 tracks give a "Next", 40 do not.
  if (n >= f + kPageSize) menu.AppendMenu(MF_STRING, kIdTrackNext, "----- Next -----");
  TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, BelowElement(kElTrack));
}

void CQuendayView::ShowDvdTitleMenu() {
  CDiscDeck* dvd = SourceDeviceOf(slot::kDvdChanger);
  if (dvd == nullptr) return;
  const bool single = ShownVariantNumber() == kTextFirst;
  const std::string titleForm = single ? "Title%02d" : FromUtf8("タイトル%02d");
  const std::string chapterForm = single ? "Chapter%02d" : FromUtf8("チャプター%02d");
  const std::string titleRange = single ? "Title%02d-%02d" : FromUtf8("タイトル%02d-%02d");
  const std::string chapterRange = single ? "Chapter%02d-%02d" : FromUtf8("チャプター%02d-%02d");

  // The current disc number can also carry a title, as a multiple of kTitleStep added on top; the
  // remainder is the disc alone.
  int d = dvd->GetCurrentDisc();
  if (d >= CDvdDeck::kTitleStep) d %= CDvdDeck::kTitleStep;
  // A negative count becomes 0, since the count sizes the vectors below.
  const int titles = std::clamp(dvd->GetTrackCount(d), 0, kMaxDvdTitles);
  std::vector<UINT> ids(static_cast<std::size_t>(titles));
  std::vector<std::string> texts(static_cast<std::size_t>(titles));
  std::vector<Menu> popups(static_cast<std::size_t>(titles));
  for (int t = 1; t <= titles; ++t) {
    const std::size_t i = static_cast<std::size_t>(t - 1);
    const UINT base = kIdDvdFirst + 100 * static_cast<UINT>(t - 1);
    texts[i] = FormatItem(titleForm.c_str(), t, 0);
    ids[i] = base;
    // The deck takes disc + kTitleStep * title as a disc of its own, whose tracks are the chapters
    // of that title.
    const int chapters = std::clamp(dvd->GetTrackCount(d + CDvdDeck::kTitleStep * t), 0, kMaxDvdChapters);
    // The title keeps a null popup, so AppendSplit makes it a plain item with the base id, which
    // plays the whole title.
    if (chapters == 0) continue;
    std::vector<UINT> chapterIds(static_cast<std::size_t>(chapters));
    std::vector<std::string> chapterTexts(static_cast<std::size_t>(chapters));
    for (int c = 1; c <= chapters; ++c) {
      chapterIds[static_cast<std::size_t>(c - 1)] = base + static_cast<UINT>(c);
      chapterTexts[static_cast<std::size_t>(c - 1)] = FormatItem(chapterForm.c_str(), c, 0);
    }
    popups[i] = CreatePopupMenu();
    AppendSplit(popups[i], chapterRange.c_str(), 21, 10, chapters, MF_STRING, chapterIds.data(), chapterTexts.data());
  }
  Menu menu = CreatePopupMenu();
  // Titles are split like the chapters: up to 20 in one list, from 21 on in groups of ten, each
  // title opening its chapter popup where it has one.
  AppendSplit(menu, titleRange.c_str(), 21, 10, titles, MF_STRING, ids.data(), texts.data(), popups.data());
  TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, BelowElement(kElTrack));
}

// ================================================================== time menu

int CQuendayView::ShowTimeMenu(POINT pt) {
  // Picks a popup from the resource and adapts it to the source: the current mode ticked, and what
  // the source or a running recording job rules out greyed. Returns 0 when the slot has no time
  // menu or its device or popup is missing.
  CAppHost* app = m_pHost;
  const FunctionSlot s = GetCurrentSlot();
  const int mode = app != nullptr ? app->TimeMode() : 0;
  const bool jobBusy = RecordingJobState() != 0;
  Menu menu;
  const bar::TimeMenu rule = RulesOf(s).timeMenu;
  switch (rule) {
    case bar::TimeMenu::kDiscTime:
    case bar::TimeMenu::kDiscTimeNoRemain:
    case bar::TimeMenu::kDiscTimeGroups: {
      CDiscDeck* deck = SourceDeviceOf(s);
      if (deck == nullptr) return 0;
      menu = TimePopup("Time");
      if (menu.IsNull()) return 0;
      auto* md = dynamic_cast<CMdDeck*>(deck);
      // Only the text changes; the command id stays, so the tick and the greying below still find
      // the item.
      if (rule == bar::TimeMenu::kDiscTimeGroups && md != nullptr && md->Groups().IsGroupModeActive())
        menu.ModifyMenu(kCmdTimeDiscRemain, MF_BYCOMMAND | MF_STRING, kCmdTimeDiscRemain,
                        LoadString(kStringGroupRemain));
      // mode is an index into kTimeModes, so the range check must come first. A mode this popup
      // does not offer, such as a chapter mode, leaves everything unticked.
      if (mode >= apptime::kTotal && mode <= apptime::kDiscRemain)
        menu.CheckMenuItem(kTimeModes[mode].command, MF_BYCOMMAND | MF_CHECKED);
      if (rule == bar::TimeMenu::kDiscTimeNoRemain || jobBusy)
        menu.EnableMenuItem(kCmdTimeDiscRemain, MF_BYCOMMAND | MF_GRAYED);
      break;
    }
    case bar::TimeMenu::kDvdTime: {
      auto* dvd = dynamic_cast<CDvdDeck*>(SourceDeviceOf(s));
      if (dvd == nullptr) return 0;
      const int kind = dvd->GetDiscKind(dvd->GetCurrentDisc());
      menu = TimePopup(kind == dvdkind::kCd2 ? "Time2_VCD" : kind == dvdkind::kVideo ? "Time2_DVD" : "Time2_CD");
      if (menu.IsNull()) return 0;
      for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT id = menu.GetMenuItemID(i);
        // An id without a row, such as a separator's, gets -1 and counts as not offered. The total
        // time is offered whatever the deck answers.
        const TimeModeRow* timeMode = FindTimeMode(id);
        const int deckMode = timeMode != nullptr ? timeMode->deckMode : -1;
        const bool offered = id == kCmdTimeTotal || (deckMode >= 0 && dvd->IsTimeModeAvailable(deckMode));
        menu.EnableMenuItem(static_cast<UINT>(i), MF_BYPOSITION | (offered ? MF_ENABLED : MF_GRAYED));
      }
      if (mode >= apptime::kTotal && mode <= apptime::kChapterRemain)
        menu.CheckMenuItem(kTimeModes[mode].command, MF_BYCOMMAND | MF_CHECKED);
      // Must follow the loop, which sets every item's state and would otherwise enable this one
      // again.
      if (jobBusy) menu.EnableMenuItem(kCmdTimeDiscRemain, MF_BYCOMMAND | MF_GRAYED);
      break;
    }
    default:
      return 0;
  }
  TrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt);
  return 1;
}

// ==================================================================== dispatch

LRESULT CQuendayView::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // lParam is 0 for a menu choice, while a control sends its window handle there; the id is in the
  // low word of wParam.
  if (msg == WM_COMMAND && lParam == 0) OnMenuCommand(static_cast<UINT>(wParam & 0xFFFF));
  return Window::DefWindowProc(msg, wParam, lParam);
}

// Decodes the ids the menus above computed, so each range must match the code that builds it. Slot
// and source are those at the time of the choice, not of the menu's opening.
void CQuendayView::OnMenuCommand(UINT id) {
  CAppHost* app = m_pHost;
  const FunctionSlot s = GetCurrentSlot();
  CDiscDeck* source = GetCurrentSource();
  auto tunerCommand = [app]() { return CDeviceCommand(unit::kTuner, app != nullptr ? app->GetLink() : nullptr); };

  if (id == kIdTrackNext || id == kIdTrackPrevious) {
    // From 1, "Next" gives 21 and "Previous" then 1 again; the lower bound keeps the start from
    // falling below the first track.
    m_nFirstTrack = std::max(m_nFirstTrack + (id == kIdTrackNext ? kPageSize : -kPageSize), 1);
    ShowTrackPage();
  } else if (id == kIdFolderNext) {
    // The first page is stored as -1; raising it to 0 first makes the second page start at 20
    // rather than 19.
    m_nFirstEntry = std::max(m_nFirstEntry, 0) + kPageSize;
    ShowFolderPage();
  } else if (id == kIdFolderPrevious) {
    m_nFirstEntry -= kPageSize;
    if (m_nFirstEntry <= 0) m_nFirstEntry = -1;
    ShowFolderPage();
  } else if (id >= kIdDiscFirst && id <= kIdDiscLast) {
    const int n = static_cast<int>(id - kIdDiscBase);
    if (s == slot::kHd) {
      CQuendayDoc* doc = Doc();
      if (auto* hd = dynamic_cast<CHdUnitApi*>(doc != nullptr ? doc->GetHdUnit() : nullptr)) hd->SelectAlbum(n);
    } else if (IsPcSideSource(s)) {
      // Only the last id of the range means web radio; any other id in it opens the music library.
      OnCommand(id == kIdWebRadio ? kCmdWebRadio : kCmdMusicLibrary);
    } else if (s == slot::kAudioFile) {
      // Through the record table of the folder menu (see ShowFolderPage);
      // the audio-file source numbers its albums from 1: record r is disc r + 1.
      const std::size_t index = id - kIdDiscFirst;
      // The table may have been rebuilt or emptied since the menu opened, so the index is checked.
      // Record 4 at id 10002 is found at index 2 and plays as disc 5.
      if (source != nullptr && index < m_menuRecords.size()) source->PlayDisc(m_menuRecords[index] + 1, 0);
    } else if (source != nullptr) {
      source->PlayDisc(n, 0);
    }
  } else if (id > kIdTrackBase && id <= kIdTrackLast) {
    if (source != nullptr) source->PlayDisc(source->GetCurrentDisc(), static_cast<int>(id - kIdTrackBase));
  } else if (id >= kIdPresetFirst && id <= kIdPresetLast) {
    if (CTuner* tuner = GetTuner()) tunerCommand().SelectPreset(tuner->GetBand(), static_cast<int>(id - kIdPresetBase));
  } else if (id >= kIdDvdFirst && id <= kIdDvdLast) {
    if (source == nullptr) return;
    // Reverses the sum in ShowDvdTitleMenu: 20207 leaves 207, which gives title 207 / 100 + 1 = 3
    // and chapter 207 % 100 = 7.
    const int t = static_cast<int>(id - kIdDvdFirst) / 100 + 1;
    const int c = static_cast<int>(id - kIdDvdFirst) % 100;
    int d = source->GetCurrentDisc();
    if (d >= CDvdDeck::kTitleStep) d %= CDvdDeck::kTitleStep;
    // A whole title plays as track t of the disc; a chapter plays as track c of the combined
    // disc-and-title number.
    if (c == 0) source->PlayDisc(d, t);
    else source->PlayDisc(d + CDvdDeck::kTitleStep * t, c);
  } else if (id == kCmdSystemSoundOn) {
    // Acts only on a real change, so choosing the item already ticked does not restore the sounds
    // a second time.
    if (GetProfileInt(appsec::kSound, "Switch", 255) != 0) {
      WriteProfileInt(appsec::kSound, "Switch", 0);
      soundscheme::RestoreSystemSounds();
    }
  } else if (id == kCmdSystemSoundOff) {
    // Skipped when sounds are already off; a second backup would store the silenced scheme over
    // the user's own.
    if (GetProfileInt(appsec::kSound, "Switch", 255) == 0) {
      WriteProfileInt(appsec::kSound, "Switch", 1);
      // The backup must come before the silencing, as it is what the "on" command goes back to.
      soundscheme::BackupSoundScheme(app);
      soundscheme::SilenceSystemSounds();
    }
  } else if (id == kCmdBandFm) {
    tunerCommand().SelectBand(0);
  } else if (id == kCmdBandAm || (id >= kCmdBandAm2 && id <= kCmdBandAm4)) {
    // The AM command and the whole id range from kCmdBandAm2 to kCmdBandAm4 select the same band,
    // 1.
    tunerCommand().SelectBand(1);
  }
}

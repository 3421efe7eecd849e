#pragma once
// The files the label export writes, as text: the label program's XML title
// file ("Label5.INF"), the older program's label script ("TITLE.INF"), the
// CSV file and the two text reports. A disc is given as a LabelDisc, filled
// from a disc database record or from a hard-disk album, so the formats
// know nothing of where the titles come from. Texts are bytes in the
// program's code page.
#include <string>
#include <vector>

#include "units/title_mode.h"

// A disc is written in the title mode of the exporting pane: the file-name
// mode (listmode::kFileName) writes the first titles, every other mode the
// second; the artist modes add or take the artists.
namespace labels {

inline constexpr int kNoTime = 0xFFFF;

struct LabelTrack {
  std::string titleA, titleB;    // first / second title (hard disk: variant 1 / 0)
  std::string artist0, artist1;  // hard disk only
  int seconds = kNoTime;
};

struct LabelDisc {
  bool hardDisk = false;
  int mediaKind = 0;  // 1 CD, 2 MD, 3 DVD, 6 hard disk
  std::string titleA, titleB;
  std::string albumArtist0, albumArtist1;  // hard disk only
  // The disc's time: hours, minutes, seconds from the TOC key (database;
  // 255, 255, 255: unknown), or the album's seconds (hard disk; kNoTime:
  // unknown). An unknown time is written as dashes.
  int tocHours = 255, tocMinutes = 255, tocSeconds = 255;
  int albumSeconds = 0;
  std::vector<LabelTrack> tracks;
  std::string jacketFile;  // the record's first jacket picture, may be empty
};

// The title of the disc and of a track for the label programs: the first
// title in the file-name mode, else the second.
std::string LabelTitle(const LabelDisc& disc, TitleMode mode);
std::string LabelTrackTitle(const LabelTrack& track, TitleMode mode);

// "&" "<" ">" '"' "'" as entities, tab, line feed and carriage return as
// character references; the other control characters, which XML 1.0 has no
// way to write, as spaces.
std::string EscapeXml(const std::string& text);

// Label5.INF, well-formed whatever the titles hold. jacketCopy: the path the
// jacket element names (the copy); codePage 932 declares Shift_JIS and keeps
// the characters Shift_JIS has, any other code page declares ISO-8859-1 and
// converts the texts to it; every other character becomes a character
// reference.
std::string Label5Inf(const LabelDisc& disc, TitleMode mode, const std::string& jacketCopy, int codePage);
// TITLE.INF (the label script of text objects).
std::string TitleInf(const LabelDisc& disc, TitleMode mode);

// The 40-byte cut of the reports and hard-disk CSV texts: 37 bytes and "..."
// in the file-name mode, else 34 bytes and three full-width full stops; a double-
// byte character of code page 932 is not cut in two.
std::string Cut40(const std::string& text, TitleMode mode, int codePage);

// The CSV file, and report 1 (list) or 2 (table); `now` is the local time
// of writing (year, month, day, hour, minute). Each text stays on its line
// (its control bytes become spaces), and a CSV text is cut before its
// quotes are doubled; a CSV text that begins with =, +, - or @ gets an
// apostrophe in front, inside its quotes, so that no spreadsheet runs it.
struct Stamp {
  int year, month, day, hour, minute;
};
std::string CsvFile(const LabelDisc& disc, TitleMode mode, int codePage);
std::string TextReport(const LabelDisc& disc, TitleMode mode, int kind, const Stamp& now, int codePage);

// The report's default file name ("MD_data1").
std::string ReportFileName(const LabelDisc& disc, int kind);

}  // namespace labels

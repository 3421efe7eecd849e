#include "cdinfo/label_files.h"

#include <cstdarg>
#include <cstdio>

#include "platform/core/codepage.h"

namespace labels {

namespace {

std::string Format(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  va_start(ap, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  va_end(ap);
  big.resize(static_cast<size_t>(n));
  return big;
}

bool IsLead932(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A control byte (below a space, or DEL); in code pages 1252 and 932 no
// byte of a character is one.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Double-byte characters of code page 932 that Shift_JIS lacks: the
// vendors' rows (lead bytes 0x87, 0xED, 0xEE, 0xFA-0xFC) and the user area
// (0xF0-0xF9).
bool OutsideShiftJis(const std::string& bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  return bytes.size() == 2 && (lead == 0x87 || lead == 0xED || lead == 0xEE || lead >= 0xF0);
}

// A text (UTF-8, markup already escaped) in the encoding Label5.INF
// declares: ISO-8859-1 takes the first 256 characters, Shift_JIS the
// characters of code page 932 that it has; every other character is a
// character reference, so that any parser reads the file.
std::string XmlEncoded(const std::string& utf8, int codePage) {
  const bool japanese = codePage == plat::kCodePageJapanese;
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const size_t from = i;
    const char32_t cp = plat::NextUtf8(utf8, &i);
    if (!japanese) {
      if (cp < 0x100) out += static_cast<char>(cp);
      else out += Format("&#%u;", static_cast<unsigned>(cp));
      continue;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const std::string bytes =
        cp == plat::kUtf8Replacement ? std::string("?") : plat::FromUtf8(utf8.substr(from, i - from), codePage);
    if (bytes == "?" || OutsideShiftJis(bytes)) out += Format("&#%u;", static_cast<unsigned>(cp));
    else out += bytes;
  }
  return out;
}

// A text of the code page as Label5.INF carries it (markup escaped).
std::string XmlText(const std::string& bytes, int codePage) {
  return XmlEncoded(plat::ToUtf8(EscapeXml(bytes), codePage), codePage);
}

// A file system path (UTF-8) as Label5.INF carries it. Escaped like the
// names: a folder or file name with "&", "<" or a quote would otherwise make
// the whole file unreadable.
std::string XmlPath(const std::string& path, int codePage) { return XmlEncoded(EscapeXml(path), codePage); }

// TITLE.INF values: no double quotes, no line breaks, no control bytes. A
// quote would end the value early and a line break would start a line of
// script of its own.
std::string ScriptText(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '"' && !IsControl(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The texts of the CSV file and the reports hold one line each: their
// control bytes (line breaks among them) become spaces.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (IsControl(static_cast<unsigned char>(c))) c = ' ';
  return text;
}

std::string DoubleQuotes(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

struct ObjectKind {
  double x, y, size;
  const char* style;
};
constexpr ObjectKind kKinds[16] = {
    {16.5, 5, 4, "Bold"},    {16.5, 6, 4, "Italic"},   {16.5, 8, 4, "Italic"},   {58.5, 5, 4, "Bold"},
    {58.5, 6, 4, "Italic"},  {58.5, 8, 4, "Italic"},   {58.5, 8, 4, "Italic"},   {19.6, 64, 5, "Bold"},
    {19.6, 62, 5, "Bold"},   {19.6, 66, 5, "Italic"},  {19.6, 65, 4, "Italic"},  {54.6, 65, 4, "Italic"},
    {110, 1, 4, "Italic"},   {160, 1, 4, "Italic"},    {26, 117.3, 5, "Bold"},   {26, 125.6, 5, "Bold"},
};

double TrackYStep(int kind, int n) {
  switch (kind) {
    case 1: case 4: case 9: return 4.0 * n;
    case 2: case 5: case 10: return 2.0 * n;
    case 6: case 11: return 2.0 * (n - 20);
    case 12: return 2.0 * (n - 40);
    case 13: return 2.0 * (n - 147);
    default: return 0;
  }
}

void TextObject(std::string& out, int kind, int number, const std::string& text) {
  const ObjectKind& k = kKinds[kind];
  out += "\nText\n";
  out += Format("toffsetX = %3.1f\n", k.x);
  out += Format("toffsetY = %3.1f\n", k.y + (number > 0 ? TrackYStep(kind, number) : 0.0));
  out += Format("tfont = \"%s\"\n", "Arial");
  out += Format("tstyle = \"%s\"\n", k.style);
  out += "trotate = 0\n";
  out += Format("tsize = %2.0f\n", k.size);
  out += "tcolor = 0\n";
  out += "tbcolor = ffffffff\n";
  out += "tdirection = \"horizontal\"\n";
  const std::string data = ScriptText(text);
  if (number > 0) out += Format("tdata =\"%3d. %s\"\n", number, data.c_str());
  else out += Format("tdata =\"%s\"\n", data.c_str());
}

// Which texts a mode shows.
struct ModeTexts {
  bool firstTitle;   // title A (else title B)
  int extraArtist;   // -1 none, else the artist variant of the extra lines
  int trackArtist;   // -1 track titles, else the track artist variant
};
ModeTexts TextsOf(TitleMode mode) {
  switch (mode) {
    case listmode::kFileName: return {true, -1, -1};
    case listmode::kFileOverThird: return {true, 1, -1};
    case listmode::kTitleOverThird: return {false, 0, -1};
    case listmode::kThird: return {false, -1, 1};
    case listmode::kTitleWithThird:
    case listmode::kThirdTwoLines: return {false, -1, 0};
    default: return {false, -1, -1};
  }
}
bool ArtistHeading(TitleMode mode) { return TextsOf(mode).trackArtist >= 0; }

std::string DiscText(const LabelDisc& disc, TitleMode mode) {
  const ModeTexts t = TextsOf(mode);
  if (disc.hardDisk && t.trackArtist >= 0) return t.trackArtist == 1 ? disc.albumArtist1 : disc.albumArtist0;
  return t.firstTitle ? disc.titleA : disc.titleB;
}
std::string TrackText(const LabelTrack& track, TitleMode mode) {
  const ModeTexts t = TextsOf(mode);
  if (t.trackArtist >= 0) return t.trackArtist == 1 ? track.artist1 : track.artist0;
  return t.firstTitle ? track.titleA : track.titleB;
}
std::string ExtraAlbum(const LabelDisc& disc, TitleMode mode) {
  return TextsOf(mode).extraArtist == 1 ? disc.albumArtist1 : disc.albumArtist0;
}
std::string ExtraTrack(const LabelTrack& track, TitleMode mode) {
  return TextsOf(mode).extraArtist == 1 ? track.artist1 : track.artist0;
}
bool HasExtraLines(TitleMode mode) { return TextsOf(mode).extraArtist >= 0; }

// The disc's time is unknown: a TOC key whose hours, minutes and seconds
// are all 255, or an album whose time the unit has not given. The exports
// print dashes for it, as for a track without a time.
bool DiscTimeUnknown(const LabelDisc& disc) {
  if (disc.hardDisk) return disc.albumSeconds < 0 || disc.albumSeconds == kNoTime;
  return disc.tocHours == 255 && disc.tocMinutes == 255 && disc.tocSeconds == 255;
}

// Whole minutes and seconds of the disc: from the TOC key, or the album's seconds.
void DiscMinSec(const LabelDisc& disc, int* minutes, int* seconds) {
  if (disc.hardDisk) {
    *minutes = disc.albumSeconds / 60;
    *seconds = disc.albumSeconds % 60;
  } else {
    *minutes = disc.tocHours * 60 + disc.tocMinutes;
    *seconds = disc.tocSeconds;
  }
}

const char* MediaName(const LabelDisc& disc) {
  if (disc.hardDisk) return "HD";
  switch (disc.mediaKind) {
    case 1: return "CD";
    case 2: return "MD";
    case 3: return "DVD";
    case 6: return "HD";
    default: return nullptr;
  }
}

}  // namespace

std::string LabelTitle(const LabelDisc& disc, TitleMode mode) { return mode == listmode::kFileName ? disc.titleA : disc.titleB; }
std::string LabelTrackTitle(const LabelTrack& track, TitleMode mode) {
  return mode == listmode::kFileName ? track.titleA : track.titleB;
}

std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '>': out += "&gt;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // Written as references, a parser gives them back as they are (it
      // would fold a raw line break).
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        // XML 1.0 has no way to write the other control characters, not
        // even as references.
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return out;
}

std::string Label5Inf(const LabelDisc& disc, TitleMode mode, const std::string& jacketCopy, int codePage) {
  const bool japanese = codePage == plat::kCodePageJapanese;
  std::string out;
  out += Format("<?xml version=\"1.0\" encoding=\"%s\"?>\r\n", japanese ? "Shift_JIS" : "ISO-8859-1");
  out += "<labelPrint version=\"1.00\">\r\n";
  out += "<content>\r\n";
  out += "<album>\r\n";
  out += "<name>" + XmlText(LabelTitle(disc, mode), codePage) + "</name>\r\n";
  if (!disc.jacketFile.empty()) {
    const size_t dot = disc.jacketFile.rfind('.');
    const std::string ext = dot != std::string::npos && dot > 0 ? disc.jacketFile.substr(dot + 1) : std::string();
    const std::string href = XmlPath(jacketCopy, codePage);
    // The extension is escaped for the same reason as the path.
    if (!ext.empty())
      out += "<jacket href=\"" + href + "\" Content-Type=\"image/" + XmlText(ext, codePage) + "\"/>\r\n";
    else
      out += "<jacket href=\"" + href + "\"/>\r\n";
  }
  if (!(disc.tocHours == 255 && disc.tocMinutes == 255 && disc.tocSeconds == 255))
    out += Format("<play-time>%02d:%02d:%02d</play-time>\r\n", disc.tocHours, disc.tocMinutes, disc.tocSeconds);
  int n = 0;
  for (const LabelTrack& track : disc.tracks) {
    ++n;
    out += "<track>\r\n";
    out += Format("<number>%d</number>\r\n", n);
    out += "<name>" + XmlText(LabelTrackTitle(track, mode), codePage) + "</name>\r\n";
    if (track.seconds != kNoTime)
      out += Format("<play-time>%02d:%02d:%02d</play-time>\r\n", track.seconds / 3600, track.seconds % 3600 / 60,
                    track.seconds % 60);
    out += "</track>\r\n";
  }
  out += "</album>\r\n";
  out += "</content>\r\n";
  out += "<media>\r\n";
  out += Format("<type>%s</type>\r\n", disc.mediaKind == 2 ? "MD" : "Audio CD");
  out += "</media>\r\n";
  out += "</labelPrint>\r\n";
  return out;
}

std::string TitleInf(const LabelDisc& disc, TitleMode mode) {
  std::string out = "#Fotoklavier Etikon Title File version 2.5\n";
  const int n = static_cast<int>(disc.tracks.size());
  const std::string title = LabelTitle(disc, mode);
  auto tracks = [&](int first, int last, int kind) {
    for (int t = first; t <= last && t <= n; ++t)
      TextObject(out, kind, t, LabelTrackTitle(disc.tracks[static_cast<size_t>(t - 1)], mode));
  };
  TextObject(out, 0, 0, title);
  tracks(1, 20, n <= 10 ? 1 : 2);
  if (n < 21) TextObject(out, 3, 0, title);
  if (n > 20) tracks(21, 40, 6);
  else if (n >= 11) tracks(1, n, 5);
  else tracks(1, n, 4);
  TextObject(out, n <= 10 ? 7 : 8, 0, title);
  tracks(1, 20, n <= 10 ? 9 : 10);
  if (n > 20) tracks(21, 40, 11);
  if (n > 40) tracks(41, 147, 12);
  if (n > 147) tracks(148, 255, 13);
  TextObject(out, 14, 0, title);
  TextObject(out, 15, 0, title);
  return out;
}

std::string Cut40(const std::string& text, TitleMode mode, int codePage) {
  if (text.size() < 40) return text;
  const size_t keep = mode == listmode::kFileName ? 37 : 34;
  size_t cut = 0;
  if (codePage == plat::kCodePageJapanese) {
    // Whole characters only.
    while (cut < keep) {
      const size_t len = IsLead932(static_cast<unsigned char>(text[cut])) && cut + 1 < text.size() ? 2 : 1;
      if (cut + len > keep) break;
      cut += len;
    }
  } else {
    cut = keep;
  }
  std::string out = text.substr(0, cut);
  if (mode == listmode::kFileName) out += "...";
  else if (codePage == plat::kCodePageJapanese) out += "\x81\x44\x81\x44\x81\x44";  // three full-width full stops
  else out += "...";  // a single-byte code page has no full-width full stop
  return out;
}

std::string CsvFile(const LabelDisc& disc, TitleMode mode, int codePage) {
  std::string out;
  int minutes = 0, seconds = 0;
  DiscMinSec(disc, &minutes, &seconds);
  // A text is cut before its quotes are doubled: a cut between the two
  // quotes of a pair would leave one alone and end the field early. A text
  // a spreadsheet would take for a formula (=, +, - or @ first) gets an
  // apostrophe in front, inside the quotes, and shows as the text it is.
  auto field = [&](const std::string& text, bool cut) {
    std::string t = OneLine(cut ? Cut40(text, mode, codePage) : text);
    if (!t.empty() && (t[0] == '=' || t[0] == '+' || t[0] == '-' || t[0] == '@')) t.insert(0, 1, '\'');
    return DoubleQuotes(t);
  };
  const std::string discText = field(DiscText(disc, mode), disc.hardDisk);
  if (DiscTimeUnknown(disc)) out += Format("\"%s\",\"\",--'--\",\n", discText.c_str());
  else out += Format("\"%s\",\"\",%03d'%02d\",\n", discText.c_str(), minutes, seconds);
  if (disc.hardDisk && HasExtraLines(mode)) out += Format("\"%s\",\n", field(ExtraAlbum(disc, mode), true).c_str());
  int n = 0;
  for (const LabelTrack& track : disc.tracks) {
    ++n;
    const std::string text = field(disc.hardDisk || TextsOf(mode).trackArtist < 0 ? TrackText(track, mode) : "", false);
    if (track.seconds == kNoTime) out += Format("%3d,\"%s\",--'--\",\n", n, text.c_str());
    else out += Format("%3d,\"%s\",%03d'%02d\",\n", n, text.c_str(), track.seconds / 60, track.seconds % 60);
    if (HasExtraLines(mode)) {
      const std::string artist = disc.hardDisk ? ExtraTrack(track, mode) : std::string();
      out += Format(",\"%s\",\n", field(artist, true).c_str());
    }
  }
  return out;
}

std::string TextReport(const LabelDisc& disc, TitleMode mode, int kind, const Stamp& now, int codePage) {
  if (kind != 1 && kind != 2) return {};
  auto cut = [&](const std::string& s) { return Cut40(OneLine(s), mode, codePage); };
  const bool artists = ArtistHeading(mode);
  const bool extra = HasExtraLines(mode);
  const char* media = MediaName(disc);
  const std::string discText = cut(DiscText(disc, mode));
  int minutes = 0, seconds = 0;
  DiscMinSec(disc, &minutes, &seconds);
  const int h = disc.albumSeconds / 3600, m = disc.albumSeconds % 3600 / 60, s = disc.albumSeconds % 60;
  const bool noTime = DiscTimeUnknown(disc);
  const std::string minSec = noTime ? "---'--" : Format("%03d'%02d", minutes, seconds);
  const std::string hms = noTime ? "--:--:--" : Format("%02d:%02d:%02d", h, m, s);
  auto trackText = [&](const LabelTrack& t) {
    return cut(disc.hardDisk || TextsOf(mode).trackArtist < 0 ? TrackText(t, mode) : std::string());
  };
  auto trackArtist = [&](const LabelTrack& t) { return cut(disc.hardDisk ? ExtraTrack(t, mode) : std::string()); };

  std::string out = Format("Date: %04d/%02d/%02d %02d:%02d\r\n", now.year, now.month, now.day, now.hour, now.minute);
  if (kind == 1) {
    out += Format("MEDIA: %s\r\n", media != nullptr ? media : "UNKNOWN");
    if (!disc.hardDisk) {
      out += Format("Disc Name: %-40s Disc Time : %s\"\r\n", discText.c_str(), minSec.c_str());
    } else {
      out += Format(artists ? "Album Artist: %-40s Album Time : %s\r\n" : "Album Name  : %-40s Album Time : %s\r\n",
                    discText.c_str(), hms.c_str());
      if (extra) out += Format("Album Artist: %-40s \r\n", cut(ExtraAlbum(disc, mode)).c_str());
    }
    int n = 0;
    for (const LabelTrack& t : disc.tracks) {
      ++n;
      const std::string text = trackText(t);
      const char* fmt = disc.hardDisk ? "Track    %03d: %-40s Track Time : " : "Track %03d: %-40s Track Time: ";
      out += Format(fmt, n, text.c_str());
      out += t.seconds == kNoTime ? std::string("---'--\"\r\n") : Format("%03d'%02d\"\r\n", t.seconds / 60, t.seconds % 60);
      if (extra) out += Format("Track Artist: %-40s \r\n", trackArtist(t).c_str());
    }
    return out;
  }
  const char* rule = "+-------------------------------------------------------------------+\r\n";
  const char* separator = "|-------------------------------------------------------------------|\r\n";
  out += rule;
  if (!disc.hardDisk) out += "|   MEDIA   |                Disc Name                 |  Disc Time |\r\n";
  else if (artists) out += "|   MEDIA   |                Album Artist              |  Album Time|\r\n";
  else out += "|   MEDIA   |                Album Name                |  Album Time|\r\n";
  out += separator;
  const std::string cell = media != nullptr ? media : "";
  if (!disc.hardDisk) {
    out += Format("|    %-3s    | %-40s |   %s\"  |\r\n", cell.c_str(), discText.c_str(), minSec.c_str());
  } else {
    out += Format("|    %-3s    | %-40s |  %s  |\r\n", cell.c_str(), discText.c_str(), hms.c_str());
    if (extra) out += Format("|           | %-40s |            |\r\n", cut(ExtraAlbum(disc, mode)).c_str());
  }
  out += std::string(rule) + "\r\n";
  out += rule;
  out += artists ? "| Track No. |                Track Artist              | Track Time |\r\n"
                 : "| Track No. |                Track Name                | Track Time |\r\n";
  int n = 0;
  for (const LabelTrack& t : disc.tracks) {
    ++n;
    out += separator;
    const std::string text = trackText(t);
    if (t.seconds == kNoTime) out += Format("|    %03d    | %-40s |   ---'--\"  |\r\n", n, text.c_str());
    else out += Format("|    %03d    | %-40s |   %03d'%02d\"  |\r\n", n, text.c_str(), t.seconds / 60, t.seconds % 60);
    if (extra) out += Format("|           | %-40s |            |\r\n", trackArtist(t).c_str());
  }
  out += std::string(rule) + "\r\n";
  return out;
}

std::string ReportFileName(const LabelDisc& disc, int kind) {
  const char* stem = "data";
  if (disc.hardDisk) stem = "HDD_data";
  else if (disc.mediaKind == 1) stem = "CD_data";
  else if (disc.mediaKind == 2) stem = "MD_data";
  else if (disc.mediaKind == 3) stem = "DVD_data";
  else if (disc.mediaKind == 6) stem = "HDD_data";
  return Format("%s%d", stem, kind);
}

}  // namespace labels

/*
 * Converts the file header and the records between structs and their fixed byte images, and reads
 * and writes the fixed-width texts inside a record. Encoder and decoder mirror each other offset
 * by offset, so a layout change has to be made on both sides. The buffers carry no length; the
 * caller must supply the full header or record size. Values are copied as they stand, without a
 * check of magic, type or links.
 */
#include "discdb/disc_record.h"

#include <algorithm>
#include <cstring>

#include "platform/core/codepage.h"

using namespace dbfmt;

// The other members have initializers in the struct; this block has none and would otherwise hold
// indeterminate bytes that a newly created header writes out.
DbFileHeader::DbFileHeader() { std::memset(reserved48, 0xFF, sizeof reserved48); }

void EncodeHeader(const DbFileHeader& h, std::uint8_t* out) {
  std::memcpy(out, h.magic, 4);
  Put32(out + 4, h.headerSize);
  Put32(out + 8, h.version);
  Put32(out + 12, h.reserved12);
  Put16(out + 16, h.fileType);
  Put16(out + 18, h.reserved18);
  Put32(out + 20, h.recordCount);
  Put32(out + 24, h.firstTop);
  Put32(out + 28, h.lastTop);
  Put32(out + 32, h.freeCount);
  Put32(out + 36, h.freeHead);
  Put32(out + 40, h.freeTail);
  Put32(out + 44, h.reserved44);
  std::memcpy(out + 48, h.reserved48, 80);
}

void DecodeHeader(const std::uint8_t* in, DbFileHeader& h) {
  std::memcpy(h.magic, in, 4);
  h.headerSize = Get32(in + 4);
  h.version = Get32u(in + 8);
  h.reserved12 = Get32(in + 12);
  h.fileType = Get16(in + 16);
  h.reserved18 = Get16(in + 18);
  h.recordCount = Get32(in + 20);
  h.firstTop = Get32(in + 24);
  h.lastTop = Get32(in + 28);
  h.freeCount = Get32(in + 32);
  h.freeHead = Get32(in + 36);
  h.freeTail = Get32(in + 40);
  h.reserved44 = Get32(in + 44);
  std::memcpy(h.reserved48, in + 48, 80);
}

void EncodeRecord(const DiscRecord& r, std::uint8_t* out) {
  out[0] = r.type;
  out[1] = r.reserved1;
  out[2] = r.trackType;
  out[3] = r.reserved3;
  Put32(out + 4, r.recordNumber);
  Put32(out + 8, r.next);
  Put32(out + 12, r.firstChild);
  Put32(out + 16, r.lastChild);
  Put32(out + 20, r.parent);
  out[24] = r.genre;
  out[25] = r.trackFlags;
  out[26] = r.mediaKind;
  out[27] = r.offsetsFlag;
  Put16(out + 28, r.childCount);
  Put16(out + 30, r.trackNumber);
  Put16(out + 32, r.time);
  // The key fills bytes 34 to 39, between the time at 32 and the first title at 40.
  std::memcpy(out + kOffTocKey, r.tocKey.data(), 6);
  std::memcpy(out + kOffTitle, r.title, kTitleWidth);
  std::memcpy(out + kOffTitle2, r.title2, kTitleWidth);
  std::memcpy(out + kOffArtist, r.artist, kArtistWidth);
  std::memcpy(out + kOffArtist2, r.artist2, kArtistWidth);
  // One copy of 256 bytes from 752 carries both jacket names, the second starting at 880, or a
  // single file path.
  std::memcpy(out + kOffPictures, r.pictures, kPathWidth);
  std::memcpy(out + kOffUrl, r.url, kUrlWidth);
  Put32(out + 1208, r.cdStart);
  Put32(out + 1212, r.cdEnd);
  Put32(out + 1216, r.clipLink);
  std::memcpy(out + 1220, r.reserved, 12);
}

void DecodeRecord(const std::uint8_t* in, DiscRecord& r) {
  // The head decoder supplies bytes 0 to 39, so both ways of reading share one definition of the
  // links and numbers.
  DecodeRecordHead(in, r);
  std::memcpy(r.title, in + kOffTitle, kTitleWidth);
  std::memcpy(r.title2, in + kOffTitle2, kTitleWidth);
  std::memcpy(r.artist, in + kOffArtist, kArtistWidth);
  std::memcpy(r.artist2, in + kOffArtist2, kArtistWidth);
  std::memcpy(r.pictures, in + kOffPictures, kPathWidth);
  std::memcpy(r.url, in + kOffUrl, kUrlWidth);
  r.cdStart = Get32(in + 1208);
  r.cdEnd = Get32(in + 1212);
  r.clipLink = Get32(in + 1216);
  std::memcpy(r.reserved, in + 1220, 12);
}

// The offsets, clip link and trailing reserved bytes of r also keep their old values, so a record
// filled only this way must not be encoded back.
void DecodeRecordHead(const std::uint8_t* in, DiscRecord& r) {
  r.type = in[0];
  r.reserved1 = in[1];
  r.trackType = in[2];
  r.reserved3 = in[3];
  r.recordNumber = Get32(in + kOffRecordNumber);
  r.next = Get32(in + kOffNext);
  r.firstChild = Get32(in + kOffFirstChild);
  r.lastChild = Get32(in + kOffLastChild);
  r.parent = Get32(in + kOffParent);
  r.genre = in[kOffGenre];
  r.trackFlags = in[25];
  r.mediaKind = in[kOffMediaKind];
  r.offsetsFlag = in[27];
  r.childCount = Get16(in + 28);
  r.trackNumber = Get16(in + 30);
  r.time = Get16(in + 32);
  std::memcpy(r.tocKey.data(), in + kOffTocKey, 6);
}

// The view points into the field itself and is valid only while that record lives unchanged.
std::string_view TextView(const char* field, std::size_t width) {
  const void* nul = std::memchr(field, 0, width);
  return std::string_view(field, nul ? static_cast<const char*>(nul) - field : width);
}

std::string GetText(const char* field, std::size_t width) { return std::string(TextView(field, width)); }

void PutText(char* field, std::size_t width, std::string_view text) {
  // Without a NUL, find gives npos and min turns that into the full length.
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  std::size_t n = text.size() <= width ? text.size() : plat::TruncatedLength(text, width);
  if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may have no data
  // Clears what a longer earlier text left behind; when n equals width nothing is written and the
  // field has no terminator.
  std::memset(field + n, 0, width - n);
}

// Taking a picture file into the jacket folder.
#include "units/jacket_copy.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/paths.h"
#include "platform/core/whole_file.h"

namespace {

namespace fs = std::filesystem;

// Cuts a file name (UTF-8 bytes) to at most n bytes without splitting a character.
std::string CutName(std::string_view name, std::size_t n) {
  if (name.size() <= n) return std::string(name);
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return std::string(name.substr(0, n));
}

// The n-th name a picture may take in the jacket folder: the name itself,
// then "stem (2).ext", "stem (3).ext", ...; each fits the record's field.
std::string CandidateName(const std::string& name, int n, std::size_t maxNameBytes) {
  std::string stem = name;
  std::string ext;
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && name.size() - dot <= 16) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  const std::string suffix = n <= 1 ? std::string() : " (" + std::to_string(n) + ")";
  return CutName(stem, maxNameBytes - ext.size() - suffix.size()) + suffix + ext;
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  const auto na = fs::path(a).lexically_normal() / "";
  const auto nb = fs::path(b).lexically_normal() / "";
  return na == nb;
}

bool SameContents(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (!fs::is_regular_file(a, ec) || !fs::is_regular_file(b, ec)) return false;
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  char ba[8192], bb[8192];
  while (fa && fb) {
    fa.read(ba, sizeof ba);
    fb.read(bb, sizeof bb);
    if (fa.gcount() != fb.gcount() || !std::equal(ba, ba + fa.gcount(), bb)) return false;
  }
  return fa.eof() && fb.eof();
}

}  // namespace

std::optional<JacketCopy> CopyIntoJacketFolder(std::string_view sourcePath, const std::string& jacketFolder,
                                               std::size_t maxNameBytes) {
  const std::string path(sourcePath.substr(0, std::min(sourcePath.find('\0'), sourcePath.size())));
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (name.empty()) return std::nullopt;

  std::string stored;
  std::string copy;  // the file this call created
  if (!folder.empty() && !jacketFolder.empty() && SameFolder(folder, jacketFolder) &&
      name.size() <= maxNameBytes) {
    stored = name;  // already in the jacket folder
  } else {
    std::error_code ec;
    if (jacketFolder.empty() || !fs::is_regular_file(path, ec)) return std::nullopt;
    for (int n = 1; n < 1000 && stored.empty(); ++n) {
      const std::string candidate = CandidateName(name, n, maxNameBytes);
      const auto target = plat::JoinInside(jacketFolder, candidate);
      if (!target) return std::nullopt;
      if (fs::exists(*target, ec)) {
        if (SameContents(path, *target)) stored = candidate;  // that picture is there already
        continue;
      }
      // Copied whole: a picture found here is never one cut short. The
      // caller says when the copy failed.
      plat::SaveOptions options;
      options.tell = false;
      if (!plat::CopyWholeFile(path, *target, options)) return std::nullopt;
      stored = candidate;
      copy = *target;
    }
    if (stored.empty()) return std::nullopt;
  }

  return JacketCopy{stored, copy};
}

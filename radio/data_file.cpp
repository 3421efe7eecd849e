#include "radio/data_file.h"

#include "discdb/file_io.h"

std::string ReadWholeFile(CFileSystem& files, const std::string& path, bool* found) {
  *found = false;
  auto file = files.Open(path, FileMode::kRead);
  if (!file) return {};
  const std::int64_t size = file->Size();
  if (size < 0) return {};
  std::string data(static_cast<std::size_t>(size), '\0');
  if (size > 0 && !file->ReadAt(0, data.data(), data.size())) return {};
  *found = true;
  return data;
}

bool ReplaceFile(CFileSystem& files, const std::string& path, std::string_view data) {
  const std::string aside = path + ".new";
  bool ok = false;
  if (auto out = files.Open(aside, FileMode::kCreate)) {
    ok = (data.empty() || out->WriteAt(0, data.data(), data.size())) && out->Sync();
  }
  ok = ok && files.Rename(aside, path);
  if (!ok) files.Remove(aside);
  return ok;
}

void InstallFileIfMissing(CFileSystem& files, const std::string& path, std::string_view contents) {
  if (files.Exists(path)) return;
  auto file = files.Open(path, FileMode::kCreate);
  if (file) file->WriteAt(0, contents.data(), contents.size());
}

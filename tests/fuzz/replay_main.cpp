// Runs a fuzz target's entry point over files instead of libFuzzer's
// search: each argument is a file or a folder of files (not recursive), read
// and handed over once. The normal build replays the seed corpora this way
// with its own compiler, so a parser change that breaks on a stored input
// fails the ordinary test run; a target's checks end the program with
// abort(), which fails the test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Seeds are small; a larger file is a mistake in the corpus, not an input.
constexpr std::uintmax_t kMaxSeedBytes = 1u << 20;

bool RunFile(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxSeedBytes) {
    std::fprintf(stderr, "cannot use %s as an input\n", path.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int ran = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (!entry.is_regular_file()) continue;
        ok = RunFile(entry.path()) && ok;
        ++ran;
      }
    } else {
      ok = RunFile(arg) && ok;
      ++ran;
    }
  }
  std::printf("%d inputs replayed\n", ran);
  return ok && ran > 0 ? 0 : 1;
}

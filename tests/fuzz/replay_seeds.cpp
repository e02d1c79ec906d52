// Runs the fuzz target's checks over every file in the given folders, so the
// committed seeds (each fault the fuzzer found among them) are checked by every
// native test run, with or without clang.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
// A target that sets itself up first (libFuzzer calls it once, if it is there).
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

int main(int argc, char **argv) {
  // The folders as given, before a target moves to a folder of its own.
  std::vector<std::filesystem::path> folders;
  for (int i = 1; i < argc; ++i)
    folders.push_back(std::filesystem::absolute(argv[i]));
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int files = 0;
  for (const auto &folder : folders)
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
      ++files;
    }
  std::printf("%d seeds checked\n", files);
  return files > 0 ? 0 : 1;
}

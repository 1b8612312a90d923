// The file edge of the tree text reader: the whole file into memory, then the parser.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "treematch/tree_table.h"

namespace {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct MemoryFree {
  void operator()(char* memory) const { std::free(memory); }
};

}  // namespace

TreeTable* LoadTreeText(const char* path, TreeTextError* error) {
  const auto refuse = [error](TreeTextError why) -> TreeTable* {
    if (error) *error = why;
    return nullptr;
  };
  // The C library opens files so that other programs may read them meanwhile.
  const std::unique_ptr<std::FILE, FileClose> file(std::fopen(path, "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return refuse(TREE_TEXT_UNREADABLE);
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return refuse(TREE_TEXT_UNREADABLE);

  // A folder opens as a file on some systems, with a size of no meaning; its
  // first read fails, so that is tried before the size is trusted.
  const int first = std::fgetc(file.get());
  if (std::ferror(file.get())) return refuse(TREE_TEXT_UNREADABLE);
  const size_t expected = static_cast<size_t>(size);
  // One byte more than the file, so that an empty file has a buffer too.
  const std::unique_ptr<char, MemoryFree> text(static_cast<char*>(std::malloc(expected + 1)));
  if (!text) return refuse(TREE_TEXT_NO_MEMORY);
  size_t read = 0;
  if (first != EOF) {
    text.get()[read++] = static_cast<char>(first);
    read += std::fread(text.get() + 1, 1, expected > 0 ? expected - 1 : 0, file.get());
    if (std::ferror(file.get())) return refuse(TREE_TEXT_UNREADABLE);
  }
  // A file that shrank since its size was taken is parsed as far as it was read.
  return ParseTreeText(text.get(), read, error);
}

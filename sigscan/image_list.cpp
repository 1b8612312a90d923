/*
 * Expands command-line paths and list files into an ordered list of image paths. CollectImages
 * takes the named paths first, then each list file's non-blank lines, and passes each one through
 * AddPath. AddPath expands a folder into its PE files and takes anything else as it is named. The
 * first list or folder that cannot be read stops the collection with a message, and paths appended
 * before it stay in `images`.
 */
#include "sigscan/image_list.h"

#include <algorithm>

#include <llvm/BinaryFormat/Magic.h>
#include <llvm/Support/FileSystem.h>
#include <llvm/Support/LineIterator.h>
#include <llvm/Support/MemoryBuffer.h>

namespace zav::scan {
namespace {

// A file that cannot be opened counts as not PE; only the magic of its bytes decides, never its
// extension.
bool IsPeFile(const std::string& path) {
  llvm::ErrorOr<std::unique_ptr<llvm::MemoryBuffer>> file =
      llvm::MemoryBuffer::getFile(path, /*IsText=*/false, /*RequiresNullTerminator=*/false);
  return file && llvm::identify_magic((*file)->getBuffer()) == llvm::file_magic::pecoff_executable;
}

// The PE files of `folder` (and of its subfolders under `recursive`), sorted.
bool FolderImages(const std::string& folder, bool recursive, std::vector<std::string>* images, std::string* error) {
  std::vector<std::string> found;
  std::error_code failure;
  // Each entry is checked by path with links followed, and is kept only when it is a regular file
  // with PE magic.
  auto take = [&](const llvm::sys::fs::directory_entry& entry) {
    // The type as the folder reports it; a link is followed.
    llvm::sys::fs::file_status status;
    if (!llvm::sys::fs::status(entry.path(), status) && llvm::sys::fs::is_regular_file(status) &&
        IsPeFile(entry.path()))
      found.push_back(entry.path());
  };
  if (recursive) {
    // Iteration stops at the first error, and an error partway through discards everything found
    // in this folder.
    for (llvm::sys::fs::recursive_directory_iterator it(folder, failure), end; it != end && !failure;
         it.increment(failure))
      take(*it);
  } else {
    for (llvm::sys::fs::directory_iterator it(folder, failure), end; it != end && !failure; it.increment(failure))
      take(*it);
  }
  if (failure) {
    *error = folder + ": cannot read the folder (" + failure.message() + ")";
    return false;
  }
  // Sorting by full path orders the files of subfolders by path string, not by the order in which
  // they were visited.
  std::sort(found.begin(), found.end());
  images->insert(images->end(), found.begin(), found.end());
  return true;
}

bool AddPath(const std::string& path, bool recursive, std::vector<std::string>* images, std::string* error) {
  if (llvm::sys::fs::is_directory(path)) return FolderImages(path, recursive, images, error);
  images->push_back(path);
  return true;
}

}  // namespace

bool CollectImages(const ImageSources& sources, std::vector<std::string>* images, std::string* error) {
  for (const std::string& path : sources.paths)
    if (!AddPath(path, sources.recursive, images, error)) return false;
  for (const std::string& list : sources.list_files) {
    llvm::ErrorOr<std::unique_ptr<llvm::MemoryBuffer>> text = llvm::MemoryBuffer::getFileOrSTDIN(list, /*IsText=*/true);
    if (!text) {
      *error = (list == "-" ? std::string("standard input") : list) + ": cannot read the list (" +
               text.getError().message() + ")";
      return false;
    }
    for (llvm::line_iterator line(**text, /*SkipBlanks=*/true), end; line != end; ++line) {
      // A trailing carriage return is removed so that lists with CRLF line ends work; a line
      // holding only "\r" becomes empty and is skipped.
      std::string path = line->rtrim("\r").str();
      if (!path.empty() && !AddPath(path, sources.recursive, images, error)) return false;
    }
  }
  return true;
}

}  // namespace zav::scan

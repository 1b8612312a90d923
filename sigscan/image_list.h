// The images of a batch: named on the command line, found in folders, or read
// from a list file or standard input.
#pragma once

#include <string>
#include <vector>

namespace zav::scan {

struct ImageSources {
  std::vector<std::string> paths;       // files and folders, as given
  std::vector<std::string> list_files;  // one path per line; "-" is standard input
  bool recursive = false;               // search the subfolders of a folder too
};

// The images of `sources`, in order: the paths first, then each list file's
// lines. A file is taken as it is named (a file that is no image becomes an
// error of its own when it is scanned). A folder, named or listed, gives its
// PE files (by their magic; other files are passed over) in the order of
// their paths, with those of its subfolders under `recursive`. Blank lines of
// a list are skipped. False, with a message, when a list file or a folder
// cannot be read.
bool CollectImages(const ImageSources& sources, std::vector<std::string>* images, std::string* error);

}  // namespace zav::scan

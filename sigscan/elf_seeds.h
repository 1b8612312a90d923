// Where procedures start in an ELF executable by its own account, beyond its
// entry point and the FDEs of its .eh_frame section (start_seeds.cpp reads
// those as for PE images):
//   - the functions of its symbol table, where one is left (STT_FUNC and
//     STT_GNU_IFUNC symbols defined in code);
//   - the pointers of .preinit_array, .init_array and .fini_array;
//   - the resolvers of IRELATIVE relocations (the GNU indirect functions of a
//     static program);
//   - where the section headers were stripped, the start of every FDE that
//     the binary search table of .eh_frame_hdr (found through the
//     PT_GNU_EH_FRAME program header) lists.
// The RELATIVE relocations of a static-PIE program are its base relocations:
// their pointers into code become StartSeeds::pointers, and the arrays'
// entries are read through them.
#pragma once

#include <string>

#include "sigscan/pe_image.h"
#include "sigscan/start_seeds.h"

namespace zav::scan {

// Adds the seeds above of `image` (an ELF image) to `seeds`, each an address
// inside a code section's bytes. On a damaged symbol or relocation table or
// .eh_frame_hdr returns false with a message naming the file and the table.
bool CollectElfSeeds(const PeImage& image, const std::string& name, StartSeeds* seeds, std::string* error);

}  // namespace zav::scan

/*
 * Checks ReadSigListing, which reads only a signature file's header for the module count, library
 * name and file types that the dialog lists. Version builds a valid header of a given version, and
 * With changes one field of a version-6 header. ListingOf copies each file into a block of its
 * exact size before reading it. Accepted files give their count from a version-dependent place.
 * Rejected files and files cut before the end of the name give 0 and leave every output as it was.
 */
#include "plugin/sig_listing.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

#include "sig_image.h"

namespace {

using zav::test::SigImage;

struct Listing {
  int32_t count;
  std::string name;
  uint32_t file_types;
};

// Reads from a heap block of exactly the file's size, so that the sanitizer
// build sees any read past its end.
Listing ListingOf(const std::string& file) {
  std::vector<uint8_t> bytes(file.begin(), file.end());
  // The marker values let the rejection tests see that nothing was written to name or file_types.
  char name[kSigListNameSize] = "unset";
  uint32_t file_types = 0xDEADBEEF;
  int32_t count = ReadSigListing(bytes.data(), bytes.size(), name, &file_types);
  return {count, name, file_types};
}

SigImage Version(uint8_t version) {
  SigImage image;
  image.version = version;
  image.library_name = "Visual C++ v" + std::to_string(version);
  // The two counts differ, and 70000 does not fit in 16 bits, so each version's result shows which
  // field it was read from.
  image.old_module_count = 300;
  image.module_count = 70000;
  image.file_types = 0x40801;
  return image;
}

struct VersionCase {
  uint8_t version;
  int32_t count;  // 16-bit at offset 18 up to version 5, 32-bit at 37 from 6
};

class ListingVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(ListingVersion, TakesCountAndNameFromTheVersionsPlaces) {
  Listing l = ListingOf(Version(GetParam().version).bytes());
  EXPECT_EQ(l.count, GetParam().count);
  EXPECT_EQ(l.name, "Visual C++ v" + std::to_string(GetParam().version));
  EXPECT_EQ(l.file_types, 0x40801u);
}

INSTANTIATE_TEST_SUITE_P(Versions, ListingVersion,
                         testing::Values(VersionCase{4, 300}, VersionCase{5, 300}, VersionCase{6, 70000}),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });

// Files that the reader would not load are no signature files for the list.
struct RejectCase {
  const char* defect;
  SigImage image;
};

SigImage With(void (*change)(SigImage&)) {
  SigImage image = Version(6);
  change(image);
  return image;
}

class ListingRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(ListingRejects, File) {
  Listing l = ListingOf(GetParam().image.bytes());
  EXPECT_EQ(l.count, 0) << GetParam().defect;
  EXPECT_EQ(l.name, "unset") << GetParam().defect;
  EXPECT_EQ(l.file_types, 0xDEADBEEFu) << GetParam().defect;
}

INSTANTIATE_TEST_SUITE_P(
    Defects, ListingRejects,
    testing::Values(RejectCase{"wrong magic", With([](SigImage& i) { i.magic = "ZAVSGX"; })},
                    RejectCase{"lower-case magic", With([](SigImage& i) { i.magic = "zavsgn"; })},
                    RejectCase{"version 3", With([](SigImage& i) { i.version = 3; })},
                    RejectCase{"version 7", With([](SigImage& i) { i.version = 7; })},
                    RejectCase{"count 0", With([](SigImage& i) { i.module_count = 0; })},
                    RejectCase{"negative count", With([](SigImage& i) { i.module_count = 0x80000000; })},
                    RejectCase{"old count 0", With([](SigImage& i) {
                                 // Version 5 reads the 16-bit old count, so the version is lowered
                                 // together with that field.
                                 i.version = 5;
                                 i.old_module_count = 0;
                               })}),
    [](const auto& info) {
      std::string name = info.param.defect;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(ListingRejects, EveryCutBeforeTheEndOfTheName) {
  for (uint8_t version : {4, 5, 6}) {
    SigImage image = Version(version);
    // Without a body the file ends at the end of the name, so every shorter prefix cuts the header
    // or the name.
    image.body.clear();
    std::string file = image.bytes();
    // Each proper prefix is rejected, and the whole file is then accepted, which shows that the
    // cut alone causes each rejection.
    for (size_t size = 0; size < file.size(); ++size)
      EXPECT_EQ(ListingOf(file.substr(0, size)).count, 0) << "version " << int{version} << ", " << size << " bytes";
    EXPECT_GT(ListingOf(file).count, 0) << "version " << int{version};
  }
}

TEST(Listing, CopiesANameOf255Bytes) {
  SigImage image = Version(6);
  // The whole 255-byte name must come back, so name holds at least 255 bytes and a terminating
  // zero.
  image.library_name = std::string(255, 'n');
  EXPECT_EQ(ListingOf(image.bytes()).name, image.library_name);
}

TEST(Listing, WritesOnlyWhatIsAskedFor) {
  std::string file = Version(5).bytes();
  std::vector<uint8_t> bytes(file.begin(), file.end());
  // Null output pointers are allowed: the count is still returned, here 300 from the version-5
  // field.
  EXPECT_EQ(ReadSigListing(bytes.data(), bytes.size(), nullptr, nullptr), 300);
}

}  // namespace

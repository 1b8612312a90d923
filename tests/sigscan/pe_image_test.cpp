// Reading images: the fields sigscan uses, and damaged images refused with a
// message that names the file, one defect at a time.
#include <gtest/gtest.h>

#include "scan_fixtures.h"
#include "sigscan/pe_image.h"
#include "sigscan/start_seeds.h"

namespace zav::test {
namespace {

using scan::PeImage;

// A small image that both machines accept. Its .text at 0x1000 holds 0x300 bytes of 0xC3 and
// contains the entry point. Its .rdata at 0x2000 holds 0x100 zero bytes, which the tests expect
// not to count as code.
PeLayout GoodLayout(bool x86_64) {
  PeLayout layout;
  layout.x86_64 = x86_64;
  layout.image_base = x86_64 ? 0x140000000ull : 0x400000;
  layout.entry = 0x1000;
  layout.sections = {{".text", 0x1000, std::string(0x300, '\xC3')}, {".rdata", 0x2000, std::string(0x100, '\0'), 0, false}};
  return layout;
}

// Every image gets the name "image.exe", which the damage tests expect at the start of each error
// message.
std::unique_ptr<PeImage> Open(const std::string& bytes, std::string* error) {
  return PeImage::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "image.exe", error);
}

TEST(PeImage, ReadsTheFieldsOfBothMachines) {
  for (bool x86_64 : {false, true}) {
    std::string error;
    auto image = Open(GoodLayout(x86_64).Bytes(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->machine(), x86_64 ? scan::Machine::kX8664 : scan::Machine::kI386);
    EXPECT_EQ(image->image_base(), x86_64 ? 0x140000000ull : 0x400000u);
    EXPECT_EQ(image->entry_rva(), 0x1000u);
    ASSERT_EQ(image->sections().size(), 2u);
    // 0x12FF is the last byte of .text (0x1000 + 0x300 - 1), and 0x1300 is the first byte past it.
    EXPECT_TRUE(image->InCode(0x12FF));
    EXPECT_FALSE(image->InCode(0x1300));
    EXPECT_FALSE(image->InCode(0x2000));
    // BytesAt runs to the end of the section: 0x1300 - 0x1100 = 0x200 bytes.
    EXPECT_EQ(image->BytesAt(0x1100).size, 0x200u);
    uint32_t rva = 0;
    // RvaOf subtracts the image base, so an address one below the base has no RVA.
    EXPECT_TRUE(image->RvaOf(image->image_base() + 0x2010, &rva));
    EXPECT_EQ(rva, 0x2010u);
    EXPECT_FALSE(image->RvaOf(image->image_base() - 1, &rva));
  }
}

// Each defect is applied to the bytes of the good i686 layout.
struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
  const char* message;  // a part of the message
};

// Writes the value little-endian; for example, 0x100000 becomes the bytes 00 00 10 00.
void Set32(std::string& bytes, size_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(value >> (8 * k));
}

class DamagedImage : public testing::TestWithParam<Damage> {};

// The image must be refused, the message must begin with "image.exe: ", and it must contain the
// expected part.
TEST_P(DamagedImage, IsRefusedWithAMessage) {
  std::string bytes = GoodLayout(false).Bytes();
  GetParam().apply(bytes);
  std::string error;
  auto image = Open(bytes, &error);
  EXPECT_FALSE(image);
  EXPECT_EQ(error.rfind("image.exe: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// CoffObject keeps only the bytes from the COFF header on and zeroes SizeOfOptionalHeader (offset
// 16). OtherProcessor writes a Machine value that is neither i386 nor x86-64. Offset 20 of a
// section header is PointerToRawData, and offset 12 is VirtualAddress. Moving .rdata to 0x1100
// puts it inside .text (0x1000 to 0x1300), and 0xFFFFFF00 plus the section's size passes 2^32.
INSTANTIATE_TEST_SUITE_P(
    Defects, DamagedImage,
    testing::Values(
        Damage{"NotAnImage", [](std::string& b) { b = "just some text, not an image"; }, "not a PE image"},
        Damage{"TruncatedHeaders", [](std::string& b) { b.resize(0x90); }, "not a PE image"},
        Damage{"CoffObject", [](std::string& b) { b = b.substr(kPeCoffHeaderAt); b[16] = 0; b[17] = 0; },
               "not a PE image"},
        Damage{"OtherProcessor", [](std::string& b) { b[kPeCoffHeaderAt] = 0xC4; b[kPeCoffHeaderAt + 1] = 0x01; },
               "unsupported processor"},
        Damage{"SectionBytesOutsideTheFile",
               [](std::string& b) { Set32(b, PeLayout::SectionHeaderAt(false, 0) + 20, 0x100000); },
               "outside the file"},
        Damage{"SectionCutShort", [](std::string& b) { b.resize(0x500); }, "outside the file"},
        Damage{"OverlappingSections",
               [](std::string& b) { Set32(b, PeLayout::SectionHeaderAt(false, 1) + 12, 0x1100); }, "overlap"},
        Damage{"AddressOverflows",
               [](std::string& b) { Set32(b, PeLayout::SectionHeaderAt(false, 1) + 12, 0xFFFFFF00u); },
               "32-bit address space"}),
    [](const auto& info) { return std::string(info.param.what); });

// Directories that lie outside the image or hold more than their room. The
// layout has a section .bss at 0x3000 that holds no bytes in the file.
struct BadDirectory {
  // Directories are given as {index, RVA, size} in the data directory table: 0 is exports, 3 the
  // exception table, 5 base relocations and 9 TLS.
  const char* what;
  PeLayout::Directory directory;
  std::string rdata;  // the bytes of .rdata at 0x2000
  const char* message;
};

class DamagedDirectory : public testing::TestWithParam<BadDirectory> {};

// This uses the x86-64 layout. .bss is added with no file bytes, and it is the only section that
// can be past .rdata. When FromBytes already refuses the directory, only the message prefix is
// checked; otherwise CollectSeeds must fail with the expected message.
TEST_P(DamagedDirectory, IsRefusedWithAMessage) {
  PeLayout layout = GoodLayout(true);
  layout.sections[1].bytes = GetParam().rdata;
  layout.sections.push_back({".bss", 0x3000, "", 0x100, false});
  layout.directories = {GetParam().directory};
  std::string error;
  auto image = Open(layout.Bytes(), &error);
  // LLVM refuses some directories itself when it opens the image.
  if (image) {
    scan::StartSeeds seeds;
    EXPECT_FALSE(scan::CollectSeeds(*image, "image.exe", &seeds, &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  }
  EXPECT_EQ(error.rfind("image.exe: ", 0), 0u) << error;
}

// Offset 20 of an export directory is NumberOfFunctions and offset 28 is AddressOfFunctions. With
// 0x40000000 entries of 4 bytes each, the table cannot fit in .rdata's 0x100 bytes.
std::string ExportDirectory(uint32_t count) {
  std::string bytes(0x100, '\0');
  Set32(bytes, 20, count);   // address table entries
  Set32(bytes, 28, 0x2040);  // address table
  return bytes;
}

// A TLS directory at the start of .rdata whose callback array lies at `rva`.
std::string TlsDirectory(uint32_t rva) {
  // Offset 24 of a 64-bit TLS directory is AddressOfCallBacks, a virtual address. The image base
  // is therefore added, and the 64-bit result is written as two 32-bit halves.
  std::string bytes(0x100, '\0');
  const uint64_t address = 0x140000000ull + rva;
  Set32(bytes, 24, static_cast<uint32_t>(address));
  Set32(bytes, 28, static_cast<uint32_t>(address >> 32));
  return bytes;
}

// The block header is a page RVA and then SizeOfBlock. A size of 4 is below the 8-byte header, and
// 0x1000 is larger than the directory's 0x40.
std::string RelocationBlock(uint32_t size) {
  std::string bytes(0x100, '\0');
  Set32(bytes, 0, 0x1000);
  Set32(bytes, 4, size);
  return bytes;
}

// 0x20F0 + 0x120 = 0x2210 runs past .rdata's file bytes, which end at 0x2100. 0x9000 lies beyond
// every section of the layout.
INSTANTIATE_TEST_SUITE_P(
    Defects, DamagedDirectory,
    testing::Values(
        BadDirectory{"ExportsOutsideTheImage", {0, 0x9000, 40}, std::string(0x100, '\0'),
                     "the export directory lies outside the image's sections"},
        BadDirectory{"AbsurdExportCount", {0, 0x2000, 40}, ExportDirectory(0x40000000), "more than its section"},
        BadDirectory{"ExceptionTablePastItsSectionsBytes", {3, 0x20F0, 0x120}, std::string(0x100, '\0'),
                     "the exception directory runs past the bytes of section .rdata in the file"},
        BadDirectory{"ExceptionTableInASectionWithoutBytes", {3, 0x3000, 0x24}, std::string(0x100, '\0'),
                     "the exception directory lies in section .bss, which has no bytes in the file"},
        BadDirectory{"TlsCallbacksInASectionWithoutBytes", {9, 0x2000, 40}, TlsDirectory(0x3000),
                     "the TLS callback array lies in section .bss, which has no bytes in the file"},
        BadDirectory{"TlsCallbacksOutsideTheImage", {9, 0x2000, 40}, TlsDirectory(0x9000),
                     "the TLS callback array lies outside the image's sections"},
        BadDirectory{"RelocationBlockTooSmall", {5, 0x2000, 0x40}, RelocationBlock(4), "does not fit"},
        BadDirectory{"RelocationBlockTooLarge", {5, 0x2000, 0x40}, RelocationBlock(0x1000), "does not fit"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zav::test

// Static checks of the shipping build's dravik.exe: a 32-bit Intel console
// program that needs nothing but system DLLs.
#include <gtest/gtest.h>

#include "pe_image.h"
#include "shipping_build.h"

namespace {

TEST(DravikPe, IsAnI386ConsoleExecutableImportingOnlySystemDlls) {
  zav::test::PeImage img = zav::test::read_pe_image(zav::test::ShippingFile("dravik.exe"));
  EXPECT_EQ(img.machine, 0x14C);
  EXPECT_FALSE(img.pe32_plus);
  EXPECT_FALSE(img.is_dll());
  EXPECT_EQ(img.subsystem, 3) << "not a console program";
  ASSERT_FALSE(img.imports.empty());
  for (const zav::test::PeImport& imp : img.imports) EXPECT_TRUE(zav::test::is_system_dll(imp.dll)) << imp.dll;
}

}  // namespace

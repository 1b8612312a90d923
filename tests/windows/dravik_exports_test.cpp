// The shipping build's dravik.exe offers the demangler in its export table,
// and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pe_image.h"
#include "shipping_build.h"

namespace {

TEST(DravikExports, ExportTableListsDemangleAlone) {
  zav::test::PeImage img = zav::test::read_pe_image(zav::test::ShippingFile("dravik.exe"));
  EXPECT_EQ(img.machine, 0x14C);
  EXPECT_EQ(img.export_names, std::vector<std::string>{"demangle"});
}

}  // namespace

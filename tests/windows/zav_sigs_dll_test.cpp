// Static checks of the shipping (i686) plug-in DLL: what the host and a bare
// Windows system see of it without running it. The same checks run on the DLL
// of the ZIP package.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "pe_image.h"
#include "shipping_build.h"

namespace zav::test {
namespace {

// Reads and parses the DLL once, on first use; every test below shares this one image.
const PeImage& ShippingDll() {
  static const PeImage image = read_pe_image(ShippingFile("zav_sigs.dll"));
  return image;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(ShippingPluginDll, IsA32BitIntelDll) {
  const PeImage& dll = ShippingDll();
  EXPECT_EQ(dll.machine, 0x14C);
  EXPECT_FALSE(dll.pe32_plus);
  EXPECT_TRUE(dll.is_dll());
}

TEST(ShippingPluginDll, ExportsExactlyTheSevenEntryPoints) {
  std::vector<std::string> names = ShippingDll().export_names;
  // Sorting first makes the check ignore the export table's order; the expected list is already
  // sorted, so any missing, extra or renamed entry fails.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"_KAPG_Pluginaction", "_KAPG_Pluginclose", "_KAPG_Plugindata",
                                             "_KAPG_Plugindestroy", "_KAPG_Plugininit", "_KAPG_Pluginmenu",
                                             "_KAPG_Pluginreset"}));
}

TEST(ShippingPluginDll, ImportsTheHostServicesByOrdinalOnly) {
  std::vector<uint32_t> ordinals;
  for (const PeImport& import : ShippingDll().imports) {
    // Matching ignores case so that a host import spelled another way is still caught, and the
    // next check then demands the exact spelling.
    if (Lower(import.dll) != "kap.exe") continue;
    EXPECT_EQ(import.dll, "KAP.exe");
    // The streamed name is evaluated only when the check fails, that is when names is not empty,
    // so front() never runs on an empty vector.
    EXPECT_TRUE(import.names.empty()) << import.names.front();
    // Ordinals are pooled over every import entry of the host, so the check does not depend on how
    // they are split or ordered.
    ordinals.insert(ordinals.end(), import.ordinals.begin(), import.ordinals.end());
  }
  std::sort(ordinals.begin(), ordinals.end());
  EXPECT_EQ(ordinals, (std::vector<uint32_t>{2, 39, 61, 84, 88, 99, 132}));
}

TEST(ShippingPluginDll, NeedsNothingButSystemDlls) {
  for (const PeImport& import : ShippingDll().imports) {
    // The host is skipped here because it is no system DLL; its imports are checked above.
    if (Lower(import.dll) != "kap.exe") {
      EXPECT_TRUE(is_system_dll(import.dll)) << import.dll;
    }
  }
}

}  // namespace
}  // namespace zav::test

/*
 * Checks that BuildSettingsPath swaps the module's file name, whatever it is, for zav_sigs.ini in
 * the same folder. The cases cover drive, UNC and bare-name paths. They also check that a result
 * too long for the buffer is refused and leaves an empty string rather than a cut path.
 */
#include "plugin/settings_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SettingsPathCase {
  const char* module_path;
  const char* settings_path;
};

class SettingsPath : public testing::TestWithParam<SettingsPathCase> {};

TEST_P(SettingsPath, LiesBesideTheModule) {
  char out[1024];
  ASSERT_TRUE(BuildSettingsPath(GetParam().module_path, out, sizeof out));
  EXPECT_STREQ(out, GetParam().settings_path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SettingsPath,
    testing::Values(SettingsPathCase{"D:\\tools\\plugins\\zav_sigs.dll", "D:\\tools\\plugins\\zav_sigs.ini"},
                    SettingsPathCase{"C:\\zav_sigs.dll", "C:\\zav_sigs.ini"},
                    SettingsPathCase{"\\\\server\\share\\plug ins\\z.dll", "\\\\server\\share\\plug ins\\zav_sigs.ini"},
                    SettingsPathCase{"zav_sigs.dll", "zav_sigs.ini"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SettingsPath, ThatDoesNotFitIsNotBuiltAtAll) {
  // 1011 + 13 characters plus the terminating zero need 1025 bytes, one more than out holds; after
  // pop_back the result fills the 1024 bytes exactly.
  std::string folder(1011, 'a');  // folder + "\zav_sigs.ini" = 1024 characters
  // out starts non-empty, so the test can see that a refusal clears it.
  char out[1024] = "x";
  EXPECT_FALSE(BuildSettingsPath((folder + "\\m.dll").c_str(), out, sizeof out));
  EXPECT_STREQ(out, "");
  folder.pop_back();
  ASSERT_TRUE(BuildSettingsPath((folder + "\\m.dll").c_str(), out, sizeof out));
  EXPECT_EQ(std::string(out), folder + "\\zav_sigs.ini");
}

}  // namespace

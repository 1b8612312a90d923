// The plug-in's entry points, called by the stand-in host under wine64.
#include <gtest/gtest.h>

#include "kap_session.h"

namespace zav::test {
namespace {

// KAP answers a refused start-up without asking for menus or calling close.
struct VersionCase {
  // Kept as text so that it goes unchanged onto KAP's command line and into the expected "init"
  // line.
  const char* version;
  bool accepted;
};

class PluginVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(PluginVersion, IsCheckedAtStartUp) {
  const VersionCase& c = GetParam();
  KapSession session;
  // Without --action, KAP only calls data, init, the two menus, close and destroy.
  KapRun run = session.Run({"--version", c.version});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  // The data call comes before init, so its line is the first event.
  EXPECT_EQ(run.lines.front(), "data -> 108 \"ZAV sigs\"") << run.Dump();
  std::vector<std::string> logs = run.Starting("log ");
  // An accepted start-up logs two lines. The first, in style 0, holds the name and ends with a
  // bracketed text. The second, in style -1, begins with three blanks and has more text after
  // them.
  if (c.accepted) {
    ASSERT_EQ(logs.size(), 2u) << run.Dump();
    EXPECT_EQ(logs[0].rfind("log 0 ZAV sigs v1.0 beta 3 [", 0), 0u) << logs[0];
    EXPECT_EQ(logs[0].back(), ']') << logs[0];
    EXPECT_EQ(logs[1].rfind("log -1   ", 0), 0u) << logs[1];
    EXPECT_GT(logs[1].size(), std::string("log -1   ").size()) << logs[1];
    EXPECT_TRUE(run.HasInOrder({std::string("init ") + c.version + " -> 0",
                                "menu 0 -> 1 \"0 Apply &ZAV signatures\"", "close -> 0", "exit 0"}))
        << run.Dump();
  } else {
    // A refused start-up gives no log lines, init -1 and no menu lines; KAP still exits with 0
    // because a refusal is not a host error.
    EXPECT_TRUE(logs.empty()) << run.Dump();
    EXPECT_TRUE(run.HasInOrder({std::string("init ") + c.version + " -> -1", "exit 0"})) << run.Dump();
    EXPECT_TRUE(run.Starting("menu ").empty()) << run.Dump();
  }
}

// In these cases, 108 and everything above it up to the largest 32-bit value are accepted, and
// lower versions are refused. The name generator gives test names such as "v108".
INSTANTIATE_TEST_SUITE_P(Versions, PluginVersion,
                         testing::Values(VersionCase{"108", true}, VersionCase{"109", true},
                                         VersionCase{"4294967295", true}, VersionCase{"107", false},
                                         VersionCase{"0", false}),
                         [](const auto& info) { return std::string("v") + info.param.version; });

TEST(PluginMenu, GivesItsEntryOnlyForTheMainMenu) {
  KapSession session;
  KapRun run = session.Run({});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  // The host's buffer for origin 1 keeps what the host put there.
  EXPECT_TRUE(run.HasInOrder({"menu 0 -> 1 \"0 Apply &ZAV signatures\"", "menu 1 -> 0 \"(no entry)\""}))
      << run.Dump();
}

struct ActionCase {
  const char* origin;
  const char* action;
};

class PluginActionOpensNothing : public testing::TestWithParam<ActionCase> {};

TEST_P(PluginActionOpensNothing, ForOtherActionsOrOrigins) {
  const ActionCase& c = GetParam();
  KapSession session;
  // KAP exits with 0 only when the "no-dialog 1500" step succeeds, because a failed script makes
  // it exit with 1.
  KapRun run = session.Run({"--action", c.origin, c.action, "--step", "no-dialog 1500"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  EXPECT_TRUE(run.HasInOrder({std::string("action ") + c.origin + " " + c.action, "action done", "exit 0"}))
      << run.Dump();
}

INSTANTIATE_TEST_SUITE_P(Actions, PluginActionOpensNothing,
                         testing::Values(ActionCase{"0", "1"}, ActionCase{"1", "0"}),
                         [](const auto& info) {
                           // Gives names such as "origin0action1".
                           return std::string("origin") + info.param.origin + "action" + info.param.action;
                         });

TEST(PluginAction, OpensTheDialogForAction0OfTheMainMenu) {
  KapSession session;
  // Exit code 0 means all three script steps succeeded, and "action done" is printed only after
  // the action call has returned.
  KapRun run = session.Run({"--action", "0", "0", "--step", "dialog", "--step", "close", "--step", "gone 5000"});
  ASSERT_EQ(run.exit_code, 0) << run.Dump();
  EXPECT_TRUE(run.HasInOrder({"action 0 0", "action done", "close -> 0", "exit 0"})) << run.Dump();
}

}  // namespace
}  // namespace zav::test

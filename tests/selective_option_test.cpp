// The SelectiveSearch setting through each interface that offers it: the
// console's "selective on|off", xboard's check option and UCI's check
// option. Every interface sets the same setting; a bad value is refused and
// the setting stays.
#include <gtest/gtest.h>

#include <string>

#include "board/settings.h"
#include "frontend/commands.h"
#include "frontend/uci.h"
#include "search/select.h"
#include "tests/test_support.h"

namespace {

enum class Interface { CONSOLE, XBOARD, UCI };

// Carries out one line as the interface would, and returns what it printed.
std::string carry_out(Interface where, const char* line) {
  xboard_mode = where == Interface::XBOARD ? 1 : 0;
  testing::internal::CaptureStdout();
  if (where == Interface::UCI) {
    uci_command(line);
  } else {
    char word[64] = {};
    std::size_t n = 0;
    while (line[n] && line[n] != ' ' && n + 1 < sizeof word) {
      word[n] = line[n];
      ++n;
    }
    run_command(word, line);
  }
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(SelectiveOption, EveryInterfaceSetsItAndRefusesABadValue) {
  const struct {
    Interface where;
    bool before;
    const char* line;
    bool after;
    const char* printed;
  } cases[] = {
      {Interface::CONSOLE, false, "selective on", true, ""},
      {Interface::CONSOLE, true, "selective off", false, ""},
      {Interface::CONSOLE, true, "selective", true, "selective takes on or off; it is on\n"},
      {Interface::CONSOLE, false, "selective yes", false, "selective takes on or off; it is off\n"},
      {Interface::XBOARD, false, "option SelectiveSearch=1", true, ""},
      {Interface::XBOARD, true, "option SelectiveSearch=0", false, ""},
      {Interface::XBOARD, false, "option SelectiveSearch=2", false,
       "Error (SelectiveSearch takes 0 or 1): option SelectiveSearch=2\n"},
      {Interface::XBOARD, true, "option SelectiveSearch=", true,
       "Error (SelectiveSearch takes 0 or 1): option SelectiveSearch=\n"},
      // The name exactly as offered.
      {Interface::XBOARD, false, "option selectivesearch=1", false,
       "Error (bad option): option selectivesearch=1\n"},
      {Interface::XBOARD, false, "selective on", true, ""},
      {Interface::XBOARD, true, "selective maybe", true, "Error (selective takes on or off): selective maybe\n"},
      {Interface::UCI, false, "setoption name SelectiveSearch value true", true, ""},
      {Interface::UCI, true, "setoption name SelectiveSearch value false", false, ""},
      // UCI reads names without regard to case.
      {Interface::UCI, false, "setoption name selectivesearch value true", true, ""},
      {Interface::UCI, true, "setoption name SelectiveSearch value 1", true,
       "info string SelectiveSearch takes true or false, not \"1\"; it keeps true\n"},
      {Interface::UCI, false, "setoption name SelectiveSearch", false,
       "info string SelectiveSearch takes true or false, not \"\"; it keeps false\n"},
  };
  for (const auto& c : cases) {
    fresh_engine();
    search_settings.selective = c.before;
    EXPECT_EQ(carry_out(c.where, c.line), c.printed) << c.line;
    EXPECT_EQ(search_settings.selective, c.after) << c.line;
  }
  search_settings.selective = false;
  fresh_engine();
}

TEST(SelectiveOption, OffByDefaultAndOfferedByEachProtocol) {
  EXPECT_FALSE(search_settings.selective);
  fresh_engine();
  const std::string features = carry_out(Interface::XBOARD, "protover 2");
  EXPECT_NE(features.find("feature option=\"SelectiveSearch -check 0\"\n"), std::string::npos) << features;
  EXPECT_LT(features.find("SelectiveSearch"), features.find("feature done=1"));
  fresh_engine();
}

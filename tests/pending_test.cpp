// The lines that arrive while the engine thinks: which ones act at once,
// and that the others wait in order, none lost and none seen twice.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board/settings.h"
#include "frontend/input.h"
#include "frontend/uci.h"
#include "frontend/pending.h"

namespace {

// A protocol with a line of each kind.
std::vector<std::string> answered;
void answer(const char* line) { answered.push_back(line); }
constexpr LineRule test_lines[] = {
    {"?", LineEffect::MOVE_NOW}, {"quit", LineEffect::STOPS}, {"isready", LineEffect::ANSWERED}};
constexpr LineRules test_rules{test_lines, 3, answer};

// The reader reads from a pipe; `text` is written to it now, more later.
struct Feed {
  int read_end = -1, write_end = -1;
  explicit Feed(const std::string& text) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read_end = fds[0];
    write_end = fds[1];
    input_reset(read_end);
    write(text);
    answered.clear();
  }
  void write(const std::string& text) const {
    EXPECT_EQ(::write(write_end, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  ~Feed() {
    input_reset(0);
    close(read_end);
    if (write_end >= 0) close(write_end);
  }
};

// Every line the interpreter would read next, up to the end of what waits.
std::vector<std::string> lines_waiting() {
  std::vector<std::string> lines;
  char line[LINE_BUFFER_SIZE];
  while (input_line_waiting() && !input_ended() && input_read_line(line, sizeof line))
    lines.push_back(line);
  return lines;
}

}  // namespace

TEST(PendingLines, EachLineActsByItsRuleWhereverItStands) {
  Feed feed("ping 5\npost\n?\nisready now\nhint\n  quit  \ndraw\n");
  EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::STOPS);
  // The answered line got its answer at once, line feed removed.
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0], "isready now");
  // "?" and the answered line are done with; the rest waits, in order.
  const std::vector<std::string> want = {"ping 5\n", "post\n", "hint\n", "  quit  \n", "draw\n"};
  EXPECT_EQ(lines_waiting(), want);
}

TEST(PendingLines, EveryLineIsExaminedOnceUntilARewind) {
  Feed feed("ping 1\n?\n");
  EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::MOVE_NOW);
  EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::WAITS);
  // A line in two parts counts once it is whole.
  feed.write("qu");
  EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::WAITS);
  feed.write("it\n");
  EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::STOPS);
  EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::WAITS);
  // The next search looks at the waiting lines again: "quit" still waits,
  // "?" was done with.
  rewind_pending_lines();
  EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::STOPS);
  const std::vector<std::string> want = {"ping 1\n", "quit\n"};
  EXPECT_EQ(lines_waiting(), want);
}

TEST(PendingLines, ALongLineIsExaminedWhole) {
  // The console's message.
  xboard_mode = 0;
  uci_mode = 0;
  // Examined in 255-byte pieces, the "?" that starts the second piece of
  // the first line moved the engine at once, and an "isready" behind a
  // refused line was answered from its middle. Each is one line, and only
  // its first word counts.
  Feed feed(std::string(255, 'x') + "?\n" + std::string(INPUT_LINE_LIMIT + 1, ' ') +
            "isready\nquit x\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::STOPS);
  EXPECT_TRUE(answered.empty());
  char line[LINE_BUFFER_SIZE];
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_EQ(std::string(line), std::string(255, 'x') + "?\n");
  // The refused line reads as an empty one, with its message.
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_TRUE(input_line_was_refused());
  const std::vector<std::string> want = {"quit x\n"};
  EXPECT_EQ(lines_waiting(), want);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Line too long"), std::string::npos);
}

// A flood of waiting lines, the line that acts at once behind it, and what
// the interpreter then reads: every line of the flood, in order, once.
struct FloodCase {
  const char* name;
  std::size_t buffer;  // the reader's buffer, small to reach the spill
  int lines;
};

TEST(PendingLines, ALineBehindAnyFloodIsFoundAndNothingIsLost) {
  for (const FloodCase& c : {FloodCase{"within the buffer", 1 << 20, 20000},
                             FloodCase{"through the spill", 40000, 60000}}) {
    SCOPED_TRACE(c.name);
    Feed feed("");
    input_limit_buffer(c.buffer);
    // More than the 64 KB a pipe holds, written while the engine examines,
    // as a GUI floods it; "isready" and "?" come last.
    std::thread writer([&feed, &c] {
      std::string flood;
      for (int i = 0; i < c.lines; ++i) flood += "ping " + std::to_string(i) + "\n";
      feed.write(flood + "isready\n?\n");
    });
    bool move_now = false;
    for (int tries = 0; !move_now && tries < 100000; ++tries) {
      move_now = examine_pending_lines(test_rules) == LineEffect::MOVE_NOW;
      if (!move_now) usleep(100);  // the writer has not caught up
    }
    writer.join();
    EXPECT_TRUE(move_now);
    ASSERT_EQ(answered.size(), 1u);
    close(feed.write_end);
    feed.write_end = -1;
    // A search that starts now looks at the flood again: the lines taken
    // out stay out.
    rewind_pending_lines();
    EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::WAITS);
    EXPECT_EQ(answered.size(), 1u);
    char line[LINE_BUFFER_SIZE];
    int read = 0;
    while (input_read_line(line, sizeof line)) {
      ASSERT_EQ(std::string(line), "ping " + std::to_string(read) + "\n");
      ++read;
    }
    EXPECT_EQ(read, c.lines);
    input_limit_buffer(1 << 20);
  }
}

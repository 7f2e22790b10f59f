// The lines that arrive while the engine thinks: which ones act at once,
// and that the others wait in order, none lost and none seen twice.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/input.h"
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

TEST(PendingLines, ALongLineIsExaminedInThePiecesTheInterpreterReads) {
  // 255 bytes, then "?" as the start of the second piece: the interpreter
  // would take that piece as a line of its own.
  Feed feed(std::string(255, 'x') + "?\nquit x\n");
  EXPECT_EQ(examine_pending_lines(test_rules), LineEffect::STOPS);
  const std::vector<std::string> want = {std::string(255, 'x'), "quit x\n"};
  EXPECT_EQ(lines_waiting(), want);
}

TEST(PendingLines, AFloodWaitsUnreadAndNothingIsLost) {
  // More than the reader's buffer holds: the rest stays in the pipe, and
  // the "?" at its end is seen only once lines have been taken.
  Feed feed("");
  const int lines = 20000;  // 7 bytes each, about twice the buffer
  std::thread writer([&feed] {
    std::string flood;
    for (int i = 0; i < lines; ++i) flood += "ping 1\n";
    feed.write(flood + "?\n");
  });
  int read = 0;
  bool move_now = false;
  char line[LINE_BUFFER_SIZE];
  while (!move_now && read < lines) {
    move_now = examine_pending_lines(test_rules) == LineEffect::MOVE_NOW;
    if (move_now) break;
    if (!input_line_waiting()) {
      usleep(1000);  // the writer has not caught up
      continue;
    }
    // The interpreter takes a line; the examination goes on from there.
    ASSERT_TRUE(input_read_line(line, sizeof line));
    ASSERT_STREQ(line, "ping 1\n");
    ++read;
  }
  writer.join();
  EXPECT_TRUE(move_now);
  // The "?" came only after most of the flood had been read.
  EXPECT_GT(read, lines / 2);
  while (read < lines && input_read_line(line, sizeof line)) {
    ASSERT_STREQ(line, "ping 1\n");
    ++read;
  }
  EXPECT_EQ(read, lines);
  close(feed.write_end);
  feed.write_end = -1;
  EXPECT_FALSE(input_read_line(line, sizeof line));
}

// The shared input reader: lines, words and numbers from one buffer.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "board/settings.h"
#include "frontend/input.h"
#include "frontend/uci.h"

namespace {

// Makes the reader read `text` from a pipe that then ends.
int feed(const std::string& text) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  EXPECT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fds[1]);
  input_reset(fds[0]);
  return fds[0];
}

}  // namespace

TEST(Input, NumberAtTheEndOfInputAfterALine) {
  const int fd = feed("abc\n12");
  char line[LINE_BUFFER_SIZE];
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_STREQ(line, "abc\n");
  long v = 0;
  ASSERT_TRUE(input_read_long(&v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(input_ended());
  EXPECT_FALSE(input_read_line(line, sizeof line));
  input_reset(0);
  close(fd);
}

TEST(Input, TextThatIsNotANumberStaysForTheNextLine) {
  const int fd = feed("  -x 5\nnext\n");
  long v = 7;
  EXPECT_FALSE(input_read_long(&v));
  EXPECT_EQ(v, 7);
  char line[LINE_BUFFER_SIZE];
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_STREQ(line, "-x 5\n");
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_STREQ(line, "next\n");
  input_reset(0);
  close(fd);
}

TEST(Input, ALongLineIsOneLineAndLongWordsAreCut) {
  // A 300-character line was once read as a 255-character piece and a
  // second line: "x"*255 + "quit" ended the program.
  const std::string long_line = std::string(255, 'x') + "quit " + std::string(40, 'a');
  const std::string longest(INPUT_LINE_LIMIT, 'b');
  const int fd = feed(long_line + "\n" + longest + "\n" + std::string(100, 'w') + " x\n");
  char line[LINE_BUFFER_SIZE];
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_EQ(std::string(line), long_line + "\n");
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_EQ(std::string(line), longest + "\n");
  EXPECT_FALSE(input_line_was_refused());
  char word[80];
  ASSERT_TRUE(input_read_word(word, sizeof word));
  EXPECT_EQ(std::strlen(word), 79u);
  ASSERT_TRUE(input_read_word(word, sizeof word));
  EXPECT_STREQ(word, "x");
  input_reset(0);
  close(fd);
}

TEST(Input, ALineBeyondTheLimitIsRefusedWholeByEveryReader) {
  // The console's message.
  xboard_mode = 0;
  uci_mode = 0;
  const std::string too_long = "quit " + std::string(INPUT_LINE_LIMIT, 'q');
  const std::string shown = "Line too long (over 16384 characters), ignored: quit " +
                            std::string(35, 'q') + "...\n";
  struct Case {
    const char* reader;
    std::string after;  // what the reader returns next
  };
  for (const Case& c : {Case{"line", "ping 1\n"}, Case{"word", "ping"}, Case{"number", "7"}}) {
    SCOPED_TRACE(c.reader);
    const std::string next = c.reader == std::string("number") ? "7\n" : "ping 1\n";
    const int fd = feed(too_long + "\n" + next);
    testing::internal::CaptureStdout();
    char text[LINE_BUFFER_SIZE];
    long number = 0;
    if (c.reader == std::string("line")) {
      // The refused line reads as an empty line, and says so.
      ASSERT_TRUE(input_read_line(text, sizeof text));
      EXPECT_STREQ(text, "");
      EXPECT_TRUE(input_line_was_refused());
      ASSERT_TRUE(input_read_line(text, sizeof text));
      EXPECT_FALSE(input_line_was_refused());
    } else if (c.reader == std::string("word")) {
      ASSERT_TRUE(input_read_word(text, sizeof text));
    } else {
      ASSERT_TRUE(input_read_long(&number));
      std::snprintf(text, sizeof text, "%ld", number);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), shown);
    EXPECT_EQ(std::string(text), c.after);
    input_reset(0);
    close(fd);
  }
}

TEST(Input, ALineIsWholeHoweverThePipeCutsIt) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  input_reset(fds[0]);
  const std::string first(3000, 'y');
  ASSERT_EQ(write(fds[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  EXPECT_FALSE(input_line_waiting());
  ASSERT_EQ(write(fds[1], "z\n", 2), 2);
  EXPECT_TRUE(input_line_waiting());
  char line[LINE_BUFFER_SIZE];
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_EQ(std::string(line), first + "z\n");
  // A zero byte ends what its line means; the next line is untouched.
  ASSERT_EQ(write(fds[1], "ping 2\0junk\nping 3\n", 19), 19);
  close(fds[1]);
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_STREQ(line, "ping 2\n");
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_STREQ(line, "ping 3\n");
  EXPECT_FALSE(input_read_line(line, sizeof line));
  input_reset(0);
  close(fds[0]);
}

// The shared input reader: lines, words and numbers from one buffer.
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frontend/input.h"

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

TEST(Input, LongLinesComeInPiecesAndLongWordsAreCut) {
  const std::string long_line(300, 'a');
  const int fd = feed(long_line + "\n" + std::string(100, 'w') + " x\n");
  char line[LINE_BUFFER_SIZE];
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_EQ(std::strlen(line), 255u);
  ASSERT_TRUE(input_read_line(line, sizeof line));
  EXPECT_EQ(std::string(line), std::string(45, 'a') + "\n");
  char word[80];
  ASSERT_TRUE(input_read_word(word, sizeof word));
  EXPECT_EQ(std::strlen(word), 79u);
  ASSERT_TRUE(input_read_word(word, sizeof word));
  EXPECT_STREQ(word, "x");
  input_reset(0);
  close(fd);
}

// The "p" and "debug" displays only look: whatever piece "debug" tries on
// whatever square, the game is the same afterwards.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "board/settings.h"
#include "board/state.h"
#include "eval/analysis.h"
#include "frontend/display.h"
#include "frontend/input.h"
#include "search/snapshot.h"
#include "tests/eval_helpers.h"

namespace {

// Runs `show` with `input` on standard input and returns what it printed.
template <typename F>
std::string run_display(F show, const std::string& input) {
  int in[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);
  input_reset(in[0]);

  char path[] = "/tmp/veldrane_display_XXXXXX";
  const int out = mkstemp(path);
  std::fflush(stdout);
  const int saved = dup(1);
  dup2(out, 1);
  show();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);

  std::string text;
  char buf[4096];
  lseek(out, 0, SEEK_SET);
  for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out);
  unlink(path);
  close(in[0]);
  input_reset(0);
  return text;
}

// Numbers in a "%3d " list (wider values take more room).
int count_fields(const std::string& s) {
  int n = 0;
  std::size_t i = 0;
  for (;;) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size() || !(s[i] == '-' || (s[i] >= '0' && s[i] <= '9'))) return n;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i >= s.size()) return n;  // every value is followed by a blank
    ++n;
  }
}

struct Kept {
  std::unique_ptr<PositionSnapshot> position = std::make_unique<PositionSnapshot>();
  int16_t minors[2], opposite, colour;
};

Kept keep() {
  Kept k;
  save_position(position, *k.position);
  k.minors[0] = eval_context.minors_developed[0];
  k.minors[1] = eval_context.minors_developed[1];
  k.opposite = eval_context.kings_opposite;
  k.colour = eval_context.bishop_colour;
  return k;
}

void expect_unchanged(const Kept& k, const std::string& what) {
  Kept now = keep();
  EXPECT_EQ(std::memcmp(now.position.get(), k.position.get(), sizeof(PositionSnapshot)), 0) << what;
  EXPECT_EQ(now.minors[0], k.minors[0]) << what;
  EXPECT_EQ(now.minors[1], k.minors[1]) << what;
  EXPECT_EQ(now.opposite, k.opposite) << what;
  EXPECT_EQ(now.colour, k.colour) << what;
}

// Kings on opposite wings early in the game, developed minor pieces and a
// bishop: the analysis sets the development and wing flags and the bishop
// colour, which the displays must put back.
const char* const FEN = "1k1r3r/pppq1ppp/2n5/8/3P4/2N2B2/PPP2PPP/R2Q1RK1 w - -";

void set_up() {
  fresh_engine();
  load_fen(FEN);
  eval_context.bishop_colour = 5;
}

TEST(Displays, TheAnalysisWouldSetTheFlags) {
  set_up();
  prepare_evaluation(position, eval_context, phase_weights);
  EXPECT_EQ(eval_context.minors_developed[WHITE], 1);
  EXPECT_EQ(eval_context.minors_developed[BLACK], 1);
  EXPECT_EQ(eval_context.kings_opposite, 1);
  EXPECT_EQ(eval_context.bishop_colour, 7);
}

TEST(Displays, DebugTriesEveryPieceOnEverySquareAndPutsItBack) {
  const char* words[] = {"wp", "bp", "wn", "bb", "wr", "bq", "wk", "bk", "x", "W", "Bq", "w?"};
  for (const char* word : words) {
    set_up();
    xboard_mode = 0;
    const Kept before = keep();
    const std::string text = run_display(show_piece_values, std::string(word) + "\n");
    expect_unchanged(before, word);
    ASSERT_EQ(text.rfind("Enter piece: \n", 0), 0u) << word;
    const std::string values = text.substr(std::strlen("Enter piece: \n"));
    const std::size_t score = values.find("Score= ");
    ASSERT_NE(score, std::string::npos) << word;
    EXPECT_EQ(count_fields(values.substr(0, score)), 64) << word;
    EXPECT_EQ(values.find('\n'), std::string::npos) << word;
  }
}

TEST(Displays, DebugSaysNothingInXboardModeAndAtTheEndOfInput) {
  set_up();
  const Kept before = keep();
  EXPECT_EQ(run_display(show_piece_values, "wn\n"), "");  // xboard mode
  xboard_mode = 0;
  EXPECT_EQ(run_display(show_piece_values, ""), "Enter piece: \n");
  expect_unchanged(before, "end of input");
}

TEST(Displays, SquareValuesLeaveTheGameAsItWas) {
  set_up();
  const Kept before = keep();
  const std::string text = run_display(show_square_values, "");
  expect_unchanged(before, "p");
  // Eight lines of eight fields, then the total.
  std::size_t at = 0;
  for (int rank = 0; rank < 8; ++rank) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(count_fields(text.substr(at, end - at)), 8) << rank;
    at = end + 1;
  }
  EXPECT_EQ(text.substr(at, 8), "\nScore= ");
}

}  // namespace

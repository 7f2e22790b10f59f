// What the rules say about a position (mate, stalemate, the draws), and the
// fifty-move base kept through take-backs and loaded games.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "board/history.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "board/tables.h"
#include "frontend/commands.h"
#include "gamefile/savefile.h"
#include "tests/test_support.h"

namespace {

constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

Side side_to_move_of(const char* fen) {
  return std::string(fen).find(" b ") != std::string::npos ? BLACK : WHITE;
}

struct VerdictCase {
  const char* fen;
  const char* moves;
  int quiet_before;  // half-moves without capture or pawn move before the FEN
  Verdict want;
};

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(Verdict, WhatTheRulesSayAboutThePosition) {
  const VerdictCase cases[] = {
      {kStart, "", 0, PLAY_ON},
      {kStart, "f2f3 e7e5 g2g4 d8h4", 0, CHECKMATE},
      {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "", 0, CHECKMATE},
      {"k7/1R6/1K6/8/8/8/8/8 b - - 0 1", "", 0, STALEMATE},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", 0, STALEMATE},
      {"k1K5/1r6/1P6/8/8/7B/8/8 w - - 0 1", "h3g2", 0, STALEMATE},
      // The first position for the third time, and only the second.
      {kStart, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 0, THREEFOLD},
      {kStart, "g1f3 g8f6 f3g1 f6g8", 0, PLAY_ON},
      // A hundred half-moves without a capture or pawn move; a mate made on
      // the hundredth stands.
      {"4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", "a1a2", 99, FIFTY_MOVES},
      {"4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", "a1a2", 98, PLAY_ON},
      {"4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", "e2e3", 99, PLAY_ON},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 99, CHECKMATE},
      // No sequence of moves mates: bare kings, a single minor piece, one
      // bishop each on squares of one colour.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", 0, DEAD_POSITION},
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", "", 0, DEAD_POSITION},
      {"4kb2/8/8/8/8/8/8/4K3 w - - 0 1", "", 0, DEAD_POSITION},
      {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", "", 0, DEAD_POSITION},
      {"4k3/8/8/8/8/8/5p2/4KN2 w - - 0 1", "e1f2", 0, DEAD_POSITION},
      // A mate can still be helped along.
      {"4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1", "", 0, PLAY_ON},
      {"4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", "", 0, PLAY_ON},
      {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", "", 0, PLAY_ON},
      {"4k3/8/8/8/8/8/8/3BKB2 w - - 0 1", "", 0, PLAY_ON},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", 0, PLAY_ON},
  };
  for (const VerdictCase& c : cases) {
    fresh_engine();
    load_fen(c.fen);
    if (c.quiet_before > 0) {
      // That many half-moves led to the position, none of them known.
      position.last_irreversible = 0;
      position.last_game_index = static_cast<int16_t>(c.quiet_before);
      for (int i = 1; i <= position.last_game_index + 1; ++i) position.position_history[i].chances = UNKNOWN_CHANCES;
    }
    const Side to_move = play_line(side_to_move_of(c.fen), c.moves);
    SCOPED_TRACE(std::string(c.fen) + " " + c.moves);
    EXPECT_EQ(verdict_on_board(position, to_move, 2), c.want);
  }
}

TEST(Verdict, DrawReasonsAsAGuiExpectsThem) {
  EXPECT_STREQ(draw_reason(STALEMATE), "Stalemate");
  EXPECT_STREQ(draw_reason(THREEFOLD), "Draw by repetition");
  EXPECT_STREQ(draw_reason(FIFTY_MOVES), "50 move rule");
  EXPECT_STREQ(draw_reason(DEAD_POSITION), "Insufficient material");
  EXPECT_FALSE(is_draw(PLAY_ON));
  EXPECT_FALSE(is_draw(CHECKMATE));
}

struct TakeBackCase {
  const char* moves;
  int undos;
  bool remove;  // "remove" takes back two at a time
  int want_last_irreversible;
};

TEST(FiftyMoveBase, StaysTrueAfterUndoAndRemove) {
  const TakeBackCase cases[] = {
      {"e2e4 e7e5 g1f3", 1, false, 1},
      {"e2e4 e7e5 g1f3", 2, false, 0},
      {"e2e4 e7e5 g1f3", 3, false, -1},
      {"e2e4 e7e5 g1f3 b8c6 f3e5", 1, false, 1},  // the capture taken back
      {"e2e4 e7e5 g1f3 b8c6 f3e5", 1, true, 1},
      {"e2e4 e7e5 g1f3 b8c6 f3e5 c6e5", 2, true, 1},
      // Castling does not start the count again.
      {"e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", 0, false, 1},
  };
  for (const TakeBackCase& c : cases) {
    fresh_engine();
    force_mode = 1;
    play_line(WHITE, c.moves);
    const char* command = c.remove ? "remove" : "undo";
    for (int i = 0; i < c.undos; ++i) run_command(command, command);
    SCOPED_TRACE(c.moves);
    EXPECT_EQ(position.last_irreversible, c.want_last_irreversible);
    // The count goes on from there as if the moves had never been made.
    EXPECT_LE(position.last_irreversible, position.last_game_index);
  }
}

std::string temp_path(const char* name) {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/veldrane-game-end-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  return dir + "/" + name;
}

// Replaces the third number of a save file's first line.
void set_saved_irreversible(const std::string& path, int value) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  const size_t first_end = s.find('\n');
  const size_t last_blank = s.rfind(' ', first_end);
  s = s.substr(0, last_blank + 1) + std::to_string(value) + s.substr(first_end);
  std::ofstream(path, std::ios::trunc) << s;
}

TEST(FiftyMoveBase, IsWorkedOutFromTheMovesOfALoadedGame) {
  const struct {
    const char* fen;  // nullptr: the game starts from the initial position
    const char* moves;
    int saved;  // what the file says
    int want;
  } cases[] = {
      {nullptr, "e2e4 e7e5 g1f3 g8f6 f3g1", 1, 1},
      {nullptr, "e2e4 e7e5 g1f3 g8f6 f3g1", 4, 1},  // a stale value, past a take-back
      {nullptr, "g1f3 g8f6 f3g1", 0, -1},
      // A game that did not start from the initial position cannot be
      // replayed: the count starts at the loaded position.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 e8d8 a2a1", 0, 2},
  };
  for (const auto& c : cases) {
    fresh_engine();
    if (c.fen) load_fen(c.fen);
    play_line(WHITE, c.moves);
    const std::string path = temp_path("game.sav");
    ASSERT_TRUE(save_game_to(position, path.c_str()));
    set_saved_irreversible(path, c.saved);
    fresh_engine();
    ASSERT_EQ(load_game_from(position, path.c_str()), 1);
    SCOPED_TRACE(c.moves);
    EXPECT_EQ(position.last_irreversible, c.want);
    std::remove(path.c_str());
  }
}

}  // namespace

// Move entry: the notations a typed word is matched in, the refusals and
// their messages in both modes, and the bookkeeping of a played move.
#include <gtest/gtest.h>

#include <string>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "frontend/moveentry.h"
#include "search/clock.h"
#include "tests/board_copy.h"
#include "tests/test_support.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string move_name(PackedMove m) { return m ? square_name(move_from(m)) + square_name(move_to(m)) : ""; }

}  // namespace

// Each word either plays one move, or is refused with the console's message
// and the GUI's reply, leaving the position as it was.
TEST(MoveEntry, NotationsAndRefusals) {
  struct Case {
    const char* fen;
    const char* word;
    const char* played;   // "" when refused
    const char* console;  // console output
    const char* gui;      // xboard output
  };
  const char* after_e4_d5 = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2";
  const char* castles = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
  const char* two_knights = "rnbqkbnr/pppppppp/8/8/8/5N2/PPP1PPPP/RNBQKB1R w KQkq - 0 1";
  const char* pawns_take = "rnbqkb1r/pppppppp/8/8/8/5n2/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const char* pinned = "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1";
  const Case cases[] = {
      {START, "e2e4", "e2e4", "", ""},
      {START, "e4", "e2e4", "", ""},
      {START, "pe4", "e2e4", "", ""},
      {START, "nf3", "g1f3", "", ""},
      {START, "ng1f3", "g1f3", "", ""},
      {START, "g1f3", "g1f3", "", ""},
      {START, "e5", "", "", ""},
      {START, "e2e5", "", "", "Illegal move: e2e5\n"},
      {START, "hello", "", "", ""},
      {START, "Nf3", "", "", ""},  // the interpreter lowers the first letter
      {after_e4_d5, "e4d5", "e4d5", "", ""},
      {after_e4_d5, "pd5", "e4d5", "", ""},
      {after_e4_d5, "e:d5", "e4d5", "", ""},
      {after_e4_d5, "exd5", "", "", ""},
      // a promotion letter on a move that promotes nothing
      {START, "e2e4n", "", "", "Illegal move: e2e4n\n"},
      {START, "e2e4q", "", "", "Illegal move: e2e4q\n"},
      {START, "e4=Q", "", "", ""},
      {castles, "e1g1", "e1g1", "", ""},
      {castles, "ke1g1", "e1g1", "", ""},
      {castles, "o-o", "e1g1", "", ""},
      {castles, "o-O", "e1g1", "", ""},
      {castles, "O-O", "e1g1", "", ""},
      {castles, "0-0", "e1g1", "", ""},
      {castles, "e1c1", "e1c1", "", ""},
      {castles, "o-o-o", "e1c1", "", ""},
      {castles, "o-O-O", "e1c1", "", ""},
      {castles, "0-0-0", "e1c1", "", ""},
      {castles, "0-o", "", "", ""},
      {castles, "o-o-", "", "", ""},
      {START, "o-o", "", "", ""},
      {two_knights, "nd2", "", "Ambiguous Move!\n", ""},
      {two_knights, "nb1d2", "b1d2", "", ""},
      {two_knights, "bd2", "c1d2", "", ""},
      {pawns_take, "pf3", "", "Ambiguous Move!\n", ""},
      {pawns_take, "e:f3", "e2f3", "", ""},
      {pawns_take, "g:f3", "g2f3", "", ""},
      {pinned, "e2c3", "", "Illegal Move!!\n", "Illegal move: e2c3\n"},
      {pinned, "nc3", "", "Illegal Move!!\n", ""},
      {pinned, "e1d1", "e1d1", "", ""},
  };
  for (const Case& c : cases) {
    for (const bool console : {true, false}) {
      SCOPED_TRACE(std::string(c.fen) + " " + c.word + (console ? " console" : " xboard"));
      fresh_engine();
      load_fen(c.fen);
      const BoardCopy before = copy_board();
      const int16_t ep = position.ep_square;
      const TypedMove e = type_move(c.word, console);
      EXPECT_EQ(move_name(e.played), c.played);
      EXPECT_EQ(e.result, c.played[0] ? 1 : 0);
      EXPECT_EQ(e.out, console ? c.console : c.gui);
      if (!e.result) {
        EXPECT_EQ(board_difference(copy_board(), before), "");
        EXPECT_EQ(position.ep_square, ep);
      } else {
        EXPECT_EQ(std::string(move_text), c.played);
        EXPECT_EQ(position.last_game_index, 0);
      }
    }
  }
}

TEST(MoveEntry, NotationTexts) {
  fresh_engine();
  load_fen("r3k3/8/8/3p4/4P3/5N2/8/4K2R w K - 0 1");
  struct Case {
    const char* from;
    const char* to;
    int castling;
    const char* coordinate;
    const char* alt;
    const char* shortform;
  };
  const Case cases[] = {
      {"e4", "e5", 0, "e4e5", "pe5", "e5"},
      {"e4", "d5", 0, "e4d5", "pd5", "e:d5"},
      {"f3", "g5", 0, "f3g5", "ng5", "nf3g5"},
      {"f3", "d4", 0, "f3d4", "nd4", "nf3d4"},
      {"h1", "h8", 0, "h1h8", "rh8", "rh1h8"},
      {"e1", "g1", 1, "e1g1", "O-O", "ke1g1"},
      {"e1", "c1", 1, "e1c1", "O-O-O", "ke1c1"},
      {"e1", "e2", 0, "e1e2", "ke2", "ke1e2"},
      {"a8", "a1", 0, "a8a1", "ra1", "ra8a1"},
      {"d5", "e4", 0, "d5e4", "pe4", "d:e4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + c.to);
    move_to_text(position, square_at(c.from), square_at(c.to), c.castling, NO_PIECE);
    EXPECT_STREQ(move_text, c.coordinate);
    EXPECT_STREQ(alt_text, c.alt);
    EXPECT_STREQ(short_text, c.shortform);
  }
  // An en-passant capture lands on an empty square: the non-capture form.
  load_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  move_to_text(position, square_at("e5"), square_at("d6"), 0, NO_PIECE);
  EXPECT_STREQ(short_text, "e6");
}

TEST(MoveEntry, BookkeepingOfAPlayedMove) {
  fresh_engine();
  interval_start = now_seconds() - 3;
  time_control_mode = 1;
  clock_left[WHITE] = 100;
  moves_left[WHITE] = 40;
  position.last_irreversible = 0;
  const struct {
    const char* word;
    Side side;
    bool irreversible;
  } moves[] = {{"g1f3", WHITE, false}, {"b8c6", BLACK, false}, {"e2e4", WHITE, true},
               {"c6d4", BLACK, false}, {"f3d4", WHITE, true}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(moves[i].word);
    player_side = moves[i].side;
    computer_side = opponent_of[player_side];
    position.game_record[i].score = position.game_record[i].depth = 77;
    position.game_record[i].nodes = 77;
    const int16_t irreversible_before = position.last_irreversible;
    const TypedMove e = type_move(moves[i].word, false);
    ASSERT_EQ(e.result, 1);
    EXPECT_EQ(position.last_game_index, i);
    EXPECT_EQ(position.last_irreversible, moves[i].irreversible ? i : irreversible_before);
    EXPECT_EQ(position.game_record[i].score, 0);
    EXPECT_EQ(position.game_record[i].depth, 0);
    EXPECT_EQ(position.game_record[i].nodes, 0);
    if (i == 0) {
      EXPECT_GE(position.game_record[0].time, 3);
      EXPECT_EQ(clock_left[WHITE], 100 - position.game_record[0].time);
      EXPECT_EQ(moves_left[WHITE], 39);
    }
  }
  time_control_mode = 0;
  // A promotion counts as a pawn move.
  fresh_engine();
  load_fen("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
  position.last_irreversible = 0;
  ASSERT_EQ(type_move("e1d1", false).result, 1);
  EXPECT_EQ(position.last_irreversible, 0);
  player_side = WHITE;
  ASSERT_EQ(type_move("e7e8", false).result, 1);
  EXPECT_EQ(position.last_irreversible, 1);
}

TEST(MoveEntry, EnPassantRedrawsTheConsoleBoard) {
  fresh_engine();
  load_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const TypedMove e = type_move("e5d6", true);
  ASSERT_EQ(e.result, 1);
  EXPECT_EQ(e.out,
            "\n - - - - k - - -\n - - - - - - - -\n - - - P - - - -\n - - - - - - - -\n"
            " - - - - - - - -\n - - - - - - - -\n - - - - - - - -\n - - - - K - - -\n\n");
  // Ordinary moves draw nothing here.
  fresh_engine();
  EXPECT_EQ(type_move("e2e4", true).out, "");
}

TEST(MoveEntry, RefusedWhenTheRecordIsFull) {
  fresh_engine();
  position.last_game_index = GAME_MOVES_MAX - 1;
  const BoardCopy before = copy_board();
  const TypedMove console = type_move("e2e4", true);
  EXPECT_EQ(console.result, 0);
  EXPECT_EQ(console.out, "Illegal Move!!\n");
  EXPECT_EQ(type_move("e2e4", false).out, "Illegal move: e2e4\n");
  EXPECT_EQ(board_difference(copy_board(), before), "");
  position.last_game_index = GAME_MOVES_MAX - 2;
  EXPECT_EQ(type_move("e2e4", false).result, 1);
}

TEST(MoveEntry, KingLeftInCheckBySwitchingSidesIsNotTaken) {
  fresh_engine();
  load_fen("4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1");
  ASSERT_EQ(type_move("d2d7", false).result, 1);  // check
  player_side = WHITE;                         // as "black" would leave it
  computer_side = BLACK;
  const BoardCopy before = copy_board();
  const TypedMove e = type_move("d7e8", true);
  EXPECT_EQ(e.result, 0);
  EXPECT_EQ(e.out, "Illegal Move!!\n");
  EXPECT_EQ(board_difference(copy_board(), before), "");
}

TEST(MoveEntry, RefusedMoveKeepsTheEnPassantChance) {
  fresh_engine();
  load_fen("4k1r1/8/8/3pP3/8/8/6N1/6K1 w - d6 0 1");
  EXPECT_EQ(type_move("g2e3", true).out, "Illegal Move!!\n");  // the knight is pinned
  EXPECT_EQ(position.ep_square, square_at("d6"));
  EXPECT_EQ(type_move("e5d6", false).result, 1);
  EXPECT_EQ(position.side_at[square_at("d5")], NEUTRAL);
}

TEST(MoveEntry, QuietModePairLeavesThePosition) {
  fresh_engine();
  load_fen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
  const BoardCopy before = copy_board();
  const int16_t ep = position.ep_square;
  ASSERT_EQ(parse_user_move("e5f6", EntryMode::PLAY_QUIETLY, nullptr), 1);
  EXPECT_EQ(position.last_game_index, 0);
  EXPECT_EQ(position.side_at[square_at("f5")], NEUTRAL);
  EXPECT_EQ(parse_user_move("", EntryMode::TAKE_BACK_QUIET, nullptr), 0);
  EXPECT_EQ(board_difference(copy_board(), before), "");
  EXPECT_EQ(position.ep_square, ep);
  // A second take-back without a quiet move in between does nothing.
  EXPECT_EQ(parse_user_move("", EntryMode::TAKE_BACK_QUIET, nullptr), 0);
  EXPECT_EQ(board_difference(copy_board(), before), "");
}

TEST(MoveEntry, LooksLikeMove) {
  for (const char* w : {"e2e4", "a1h8", "e7e8q", "e7e8N", "h2h1r"}) EXPECT_TRUE(looks_like_move(w)) << w;
  for (const char* w : {"", "e2", "e2e9", "i2e4", "e2e4x", "e2e4qq", "E2e4", "nf3", "o-o"})
    EXPECT_FALSE(looks_like_move(w)) << w;
}

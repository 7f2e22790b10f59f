// Promotions to all four kinds: typed at the console and sent by a GUI,
// played by the engine, made and taken back, undone, saved and loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/invariants.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "frontend/display.h"
#include "frontend/game.h"
#include "frontend/moveentry.h"
#include "gamefile/savefile.h"
#include "search/clock.h"
#include "search/select.h"
#include "tests/board_copy.h"
#include "tests/test_support.h"

namespace {

// White's e7 pawn can push to e8 or take the rook on d8; Black's d2 pawn
// can push to d1 or take the rook on c1.
constexpr const char* WHITE_PAWN = "3r4/4P1k1/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char* BLACK_PAWN = "4k3/8/8/8/8/8/3p4/2R2K2 b - - 0 1";

std::string broken_invariant() {
  char why[160];
  return board_invariants_hold(position, why, sizeof why) ? "" : why;
}

// "e7e8n": the squares, and the letter of a knight, bishop or rook promotion.
std::string move_name(PackedMove m) {
  if (m == 0) return "";
  const PieceKind k = promoted_kind(m);
  return square_name(move_from(m)) + square_name(move_to(m)) +
         (k == KNIGHT ? "n" : k == BISHOP ? "b" : k == ROOK ? "r" : "");
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string last_line(const std::string& text) {
  const std::size_t end = text.find_last_of('\n', text.size() - 2);
  return text.substr(end + 1, text.size() - end - 2);
}

struct TempDir {
  std::string dir;
  TempDir() {
    char name[] = "/tmp/veldrane-promo-XXXXXX";
    dir = mkdtemp(name) ? name : "/tmp";
  }
  ~TempDir() { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string path(const char* name) const { return dir + "/" + name; }
};

}  // namespace

// Every way of writing a promotion plays the kind it names, the queen when
// it names none; in xboard mode the same words are played, not refused.
// "undo" brings the pawn back with material and hash words as before.
TEST(Promotion, TypedWordsPlayTheKindTheyName) {
  struct Case {
    const char* fen;
    const char* word;
    const char* played;  // "" when the word is no move
    PieceKind kind;
  };
  const Case cases[] = {
      {WHITE_PAWN, "e7e8", "e7e8", QUEEN},
      {WHITE_PAWN, "e7e8q", "e7e8", QUEEN},
      {WHITE_PAWN, "e7e8Q", "e7e8", QUEEN},
      {WHITE_PAWN, "e8", "e7e8", QUEEN},
      {WHITE_PAWN, "e8q", "e7e8", QUEEN},
      {WHITE_PAWN, "e8=Q", "e7e8", QUEEN},
      {WHITE_PAWN, "pe8", "e7e8", QUEEN},
      {WHITE_PAWN, "e7e8n", "e7e8n", KNIGHT},
      {WHITE_PAWN, "e7e8N", "e7e8n", KNIGHT},
      {WHITE_PAWN, "e7e8=n", "e7e8n", KNIGHT},
      {WHITE_PAWN, "e8n", "e7e8n", KNIGHT},
      {WHITE_PAWN, "e8=N", "e7e8n", KNIGHT},
      {WHITE_PAWN, "pe8n", "e7e8n", KNIGHT},
      {WHITE_PAWN, "e7e8b", "e7e8b", BISHOP},
      {WHITE_PAWN, "e8=B", "e7e8b", BISHOP},
      {WHITE_PAWN, "e7e8r", "e7e8r", ROOK},
      {WHITE_PAWN, "e8R", "e7e8r", ROOK},
      {WHITE_PAWN, "e7d8", "e7d8", QUEEN},
      {WHITE_PAWN, "e:d8", "e7d8", QUEEN},
      {WHITE_PAWN, "exd8=Q", "e7d8", QUEEN},
      {WHITE_PAWN, "e7d8n", "e7d8n", KNIGHT},
      {WHITE_PAWN, "exd8=N", "e7d8n", KNIGHT},
      {WHITE_PAWN, "e:d8n", "e7d8n", KNIGHT},
      {WHITE_PAWN, "exd8=B", "e7d8b", BISHOP},
      {WHITE_PAWN, "e:d8r", "e7d8r", ROOK},
      {WHITE_PAWN, "exd8", "", NO_PIECE},  // the x form only with a piece
      {WHITE_PAWN, "e7e8k", "", NO_PIECE},
      {WHITE_PAWN, "e8=", "", NO_PIECE},
      {WHITE_PAWN, "e8=K", "", NO_PIECE},
      {BLACK_PAWN, "d2d1", "d2d1", QUEEN},
      {BLACK_PAWN, "d2d1n", "d2d1n", KNIGHT},
      {BLACK_PAWN, "d1=B", "d2d1b", BISHOP},
      {BLACK_PAWN, "d2d1r", "d2d1r", ROOK},
      {BLACK_PAWN, "d:c1", "d2c1", QUEEN},
      {BLACK_PAWN, "dxc1=N", "d2c1n", KNIGHT},
      {BLACK_PAWN, "d2c1r", "d2c1r", ROOK},
  };
  for (const Case& c : cases) {
    for (const bool console : {true, false}) {
      SCOPED_TRACE(std::string(c.word) + (console ? " console" : " xboard"));
      fresh_engine();
      load_fen(c.fen);
      const Side side = player_side;
      const BoardCopy before = copy_board();
      const TypedMove e = type_move(c.word, console);
      EXPECT_EQ(e.out, "");
      EXPECT_EQ(move_name(e.played), c.played);
      if (!c.played[0]) {
        EXPECT_EQ(e.result, 0);
        EXPECT_EQ(board_difference(copy_board(), before), "");
        continue;
      }
      ASSERT_EQ(e.result, 1);
      const Square to = move_to(e.played);
      EXPECT_EQ(position.piece_at[to], c.kind);
      EXPECT_EQ(position.side_at[to], side);
      EXPECT_EQ(position.material[side], before.material[side] + piece_value[c.kind] - piece_value[PAWN]);
      EXPECT_EQ(position.game_record[0].move, e.played);
      EXPECT_EQ(broken_invariant(), "");
      // The move as the program writes it: the queen's letter in xboard mode only.
      EXPECT_EQ(std::string(move_text), std::string(c.played) + (c.kind == QUEEN && !console ? "q" : ""));
      undo_last_move();
      EXPECT_EQ(board_difference(copy_board(), before), "");
      EXPECT_EQ(position.piece_at[move_from(e.played)], PAWN);
    }
  }
}

// Each promotion made and taken back: the new piece's material and hash
// words on its square, equal to a recount; everything back afterwards.
TEST(Promotion, MakeAndTakeBackKeepTheHashWords) {
  for (const char* fen : {WHITE_PAWN, BLACK_PAWN}) {
    SCOPED_TRACE(fen);
    fresh_engine();
    load_fen(fen);
    const Side side = player_side;
    const BoardCopy before = copy_board();
    ply_start[1] = 0;
    generate_moves(position, 1, side);
    int promotions[7] = {};
    for (int i = ply_start[1]; i < ply_start[2]; ++i) {
      const MoveEntry e = move_list[i];
      const PieceKind kind = promotion_of(e);
      if (kind == NO_PIECE) continue;
      SCOPED_TRACE(move_name(pack_entry(e)));
      ++promotions[kind];
      UndoInfo undo;
      play_move(position, side, e, undo);
      EXPECT_EQ(position.piece_at[e.to], kind);
      EXPECT_EQ(position.material[side], before.material[side] + piece_value[kind] - piece_value[PAWN]);
      EXPECT_EQ(position.pawn_material[side], before.pawn_material[side] - 100);
      const uint32_t key = position.position_key, lock = position.position_lock;
      recompute_hash_words(position);
      EXPECT_EQ(position.position_key, key);
      EXPECT_EQ(position.position_lock, lock);
      EXPECT_EQ(broken_invariant(), "");
      take_back_move(position, side, e, undo);
      EXPECT_EQ(board_difference(copy_board(), before), "");
      recompute_hash_words(position);
      EXPECT_EQ(position.position_key, before.key);
      EXPECT_EQ(position.position_lock, before.lock);
    }
    for (const PieceKind k : {KNIGHT, BISHOP, ROOK, QUEEN}) EXPECT_EQ(promotions[k], 2) << k;
  }
}

// The engine plays the promotion that wins: the knight that mates at once,
// the rook where a queen would stalemate, the queen where nothing else
// matters. Its move is announced with the letter; "undo" brings the pawn
// back; the saved game holds the kind and loads back to the same board.
TEST(Promotion, EnginePlaysTheKindThatWins) {
  struct Case {
    const char* fen;
    int16_t depth;
    const char* move;
    const char* announced;
  };
  const Case cases[] = {
      {"6nb/5Ppk/6pp/8/8/8/8/K7 w - - 0 1", 3, "f7f8n", "move f7f8n\nVeldrane mates!\ncomputer mates\n"},
      {"8/1P6/8/8/6R1/8/8/K6k w - - 0 1", 4, "b7b8r", "move b7b8r\nVeldrane will soon mate!\n"},
      {"8/4P3/8/8/8/8/k7/6K1 w - - 0 1", 3, "e7e8", "move e7e8q\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    fresh_engine();
    load_fen(c.fen);
    computer_side = WHITE;
    player_side = BLACK;
    const BoardCopy before = copy_board();
    deterministic_search(c.depth);
    testing::internal::CaptureStdout();
    choose_move(position, WHITE, MoveMode::PLAY);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.announced);
    end_search_settings();
    ASSERT_EQ(position.last_game_index, 0);
    const PackedMove played = position.game_record[0].move;
    EXPECT_EQ(move_name(played), c.move);
    const BoardCopy after = copy_board();

    const std::string file = dir.path("engine.sav");
    ASSERT_TRUE(save_game_to(position, file.c_str()));
    const std::string record = last_line(read_text(file));
    EXPECT_EQ(record.substr(0, record.find(' ')), std::to_string(played));
    undo_last_move();
    EXPECT_EQ(board_difference(copy_board(), before), "");

    fresh_engine();
    ASSERT_EQ(load_game_from(position, file.c_str()), 1);
    EXPECT_EQ(position.game_record[0].move, played);
    const BoardCopy loaded = copy_board();
    EXPECT_EQ(loaded.piece, after.piece);
    EXPECT_EQ(loaded.side, after.side);
    // The game began from a set-up position, so the move's flags cannot be
    // replayed: the promotion code alone tells a knight, bishop or rook
    // promotion, and a queen goes back as a queen.
    if (promoted_kind(played) != QUEEN) {
      undo_last_move();
      EXPECT_EQ(copy_board().piece, before.piece);
      EXPECT_EQ(copy_board().side, before.side);
    }
  }
}

// A game from the initial position ending in each promotion (g7 takes the
// rook on h8): the record line's move is from * 256 + to for the queen, as
// it always was, and adds the promotion code times 16384 for the others;
// every other byte of the file is the same. Loaded back, the game undoes
// move by move to each earlier board.
TEST(Promotion, SaveFileHoldsTheKind) {
  const char* moves[] = {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6", "g7g5", "h2h4", "h7h6",
                         "h4g5", "f8g7", "g5h6", "g8f6", "h6g7", "b8c6"};
  const struct {
    const char* last;
    int code;
    PieceKind kind;
  } cases[] = {{"g7h8", 0, QUEEN}, {"g7h8n", 1, KNIGHT}, {"g7h8b", 2, BISHOP}, {"g7h8r", 3, ROOK}};
  TempDir dir;
  std::string queen_file;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    fresh_engine();
    std::vector<std::array<int16_t, 64>> boards;
    boards.push_back(copy_board().piece);
    for (const char* m : moves) {
      ASSERT_EQ(parse_user_move(m, EntryMode::PLAY, nullptr), 1) << m;
      std::swap(player_side, computer_side);
      boards.push_back(copy_board().piece);
    }
    ASSERT_EQ(parse_user_move(c.last, EntryMode::PLAY, nullptr), 1);
    ASSERT_EQ(position.piece_at[63], c.kind);
    // Nothing of the wall clock goes into the files compared.
    for (int i = 0; i <= position.last_game_index; ++i) position.game_record[i].time = 0;
    clock_left[WHITE] = clock_left[BLACK] = 0;
    moves_left[WHITE] = moves_left[BLACK] = 0;
    const std::string file = dir.path("game.sav");
    ASSERT_TRUE(save_game_to(position, file.c_str()));
    const std::string text = read_text(file);
    const int move = 54 * 256 + 63 + c.code * 16384;
    EXPECT_EQ(last_line(text), std::to_string(move) + " 0 0 0 0 4 2");
    if (c.code == 0) {
      queen_file = text;
    } else {
      std::string as_queen = text;
      const std::size_t at = as_queen.rfind(std::to_string(move));
      as_queen.replace(at, std::to_string(move).size(), std::to_string(54 * 256 + 63));
      const std::string queen_square = std::to_string(QUEEN * 256 + 1);
      const std::string kind_square = std::to_string(c.kind * 256 + 1);
      // Line 68 holds h8, the last square.
      const std::size_t square_line = as_queen.rfind("\n" + kind_square + "\n", at);
      ASSERT_NE(square_line, std::string::npos);
      as_queen.replace(square_line + 1, kind_square.size(), queen_square);
      EXPECT_EQ(as_queen, queen_file);
    }
    const BoardCopy saved = copy_board();
    fresh_engine();
    ASSERT_EQ(load_game_from(position, file.c_str()), 1);
    EXPECT_EQ(copy_board().piece, saved.piece);
    EXPECT_EQ(copy_board().side, saved.side);
    ASSERT_EQ(position.last_game_index, 14);
    EXPECT_EQ(position.game_record[14].move, move);
    for (int i = 14; i >= 0; --i) {
      undo_last_move();
      EXPECT_EQ(copy_board().piece, boards[i]) << "undo to " << i;
    }
  }
}

// "hint" writes an expected promotion with its letter; the queen's only in
// xboard mode, where the hint has the protocol's form.
TEST(Promotion, HintCarriesTheLetter) {
  const struct {
    int code;
    bool xboard;
    const char* text;
  } cases[] = {{0, false, "e7e8"}, {0, true, "e7e8q"}, {1, false, "e7e8n"}, {2, true, "e7e8b"},
               {3, false, "e7e8r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fresh_engine();
    load_fen(WHITE_PAWN);
    xboard_mode = c.xboard;
    hint_move = pack_move(square_at("e7"), square_at("e8"), c.code);
    testing::internal::CaptureStdout();
    show_hint();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(c.xboard ? "Hint: " : "try ") + c.text + "\n");
    hint_move = 0;
    xboard_mode = 1;
  }
}

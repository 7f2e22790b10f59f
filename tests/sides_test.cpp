// One side moves at a time: console sessions with go, undo, remove, white,
// black, switch, force, the editor, setboard and get, whose game record is
// then replayed move by move, for alternating sides, through the engine's
// own move entry. A move made for the wrong side fails the replay.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/state.h"
#include "board/tables.h"
#include "frontend/moveentry.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
constexpr const char* MIDDLEGAME_BLACK =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ - 0 8";

struct SideCase {
  const char* name;
  const char* fen;     // the position the record starts from
  const char* script;  // console input, after a depth limit of 2
  int half_moves;      // the length of the record at the end
};

// Every script ends with "quit"; the listing written at exit holds the record.
const SideCase kCases[] = {
    {"go_after_setboard_plays_the_side_to_move", MIDDLEGAME, "setboard %FEN%\ngo\n", 1},
    {"go_after_setboard_with_black_to_move", MIDDLEGAME_BLACK, "setboard %FEN%\ngo\n", 1},
    {"undo_gives_the_user_the_side_to_move", START, "e4\nundo\nd4\nd5\n", 3},
    {"go_after_undo_plays_the_side_taken_back", START, "e4\nundo\ngo\n", 2},
    {"remove_keeps_the_user_on_move", START, "e4\nremove\nd4\n", 2},
    {"white_then_go_then_the_users_black_move", START, "white\ngo\ne5\n", 3},
    {"black_at_the_start_waits_for_a_white_move", START, "black\ne4\n", 2},
    {"switch_hands_the_side_to_move_to_the_engine", START, "switch\ne5\n", 3},
    {"console_force_then_go", START, "force\ne4\ne5\ngo\nnc6\n", 5},
    {"editor_keeps_the_side_to_move", MIDDLEGAME_BLACK, "setboard %FEN%\nedit\n.\ngo\n", 1},
    {"get_of_a_game_with_black_to_move", START,
     "force\ne4\nsave\nmid.sav\nnew\ndepth\n2\nget\nmid.sav\ngo\n", 2},
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

std::string with_fen(std::string script, const std::string& fen) {
  const std::string mark = "%FEN%";
  for (std::size_t at; (at = script.find(mark)) != std::string::npos;) script.replace(at, mark.size(), fen);
  return script;
}

// The move texts of "chess.lst": after the header, groups of move, score,
// depth, nodes and time.
std::vector<std::string> listed_moves(const fs::path& listing) {
  std::ifstream in(listing);
  std::string skipped;
  std::getline(in, skipped);
  std::getline(in, skipped);
  std::vector<std::string> moves;
  std::string word;
  for (int field = 0; in >> word; field = (field + 1) % 5)
    if (field == 0) moves.push_back(word);
  return moves;
}

class OneSideAtATime : public ::testing::TestWithParam<SideCase> {};

TEST_P(OneSideAtATime, TheRecordReplaysForAlternatingSides) {
  const SideCase& c = GetParam();
  char tmpl[] = "/tmp/veldrane-sides-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  const std::string input = "depth\n2\n" + with_fen(c.script, c.fen) + "quit\n";
  const RunResult r = run_program(dir, {}, input, 120);
  ASSERT_FALSE(r.timed_out);
  const std::vector<std::string> moves = listed_moves(dir / "chess.lst");
  fs::remove_all(dir);
  ASSERT_EQ(static_cast<int>(moves.size()), c.half_moves) << r.out;

  fresh_engine();
  load_fen(c.fen);
  Side side = side_on_move(position);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    player_side = side;
    computer_side = opponent_of[side];
    PackedMove played = 0;
    ASSERT_EQ(parse_user_move(moves[i].c_str(), EntryMode::PLAY, &played), 1)
        << "half-move " << i + 1 << " (" << moves[i] << ") is no move of the side to move\n"
        << r.out;
    side = opponent_of[side];
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, OneSideAtATime, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

}  // namespace

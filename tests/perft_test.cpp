// Leaf counts of the legal move tree against reference counts (every
// promotion counted, all four kinds), and the "perft" command.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/perft.h"
#include "board/state.h"
#include "tests/board_copy.h"
#include "tests/test_support.h"

namespace {

struct PerftRow {
  std::string name, fen;
  int depth = 0;
  uint64_t nodes = 0;
};

// tests/data/perft.tsv: a header line naming the columns, then one row per
// position and depth.
std::vector<PerftRow> read_rows() {
  std::ifstream in(std::string(VELDRANE_TEST_DATA) + "/perft.tsv");
  std::vector<PerftRow> rows;
  std::string line;
  if (!std::getline(in, line)) return rows;
  std::vector<std::string> header;
  {
    std::istringstream h(line);
    std::string col;
    while (std::getline(h, col, '\t')) header.push_back(col);
  }
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream l(line);
    std::string cell;
    PerftRow row;
    for (std::size_t c = 0; std::getline(l, cell, '\t') && c < header.size(); ++c) {
      if (header[c] == "name") row.name = cell;
      if (header[c] == "fen") row.fen = cell;
      if (header[c] == "depth") row.depth = std::stoi(cell);
      if (header[c] == "nodes_standard") row.nodes = std::stoull(cell);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(Perft, MatchesEveryReferenceRow) {
  const auto rows = read_rows();
  ASSERT_FALSE(rows.empty());
  for (const PerftRow& row : rows) {
    SCOPED_TRACE(row.name + " depth " + std::to_string(row.depth));
    fresh_engine();
    load_fen(row.fen.c_str());
    const BoardCopy before = copy_board();
    const int16_t ep = position.ep_square;
    ply_start[1] = 0;
    EXPECT_EQ(perft_count(position, player_side, row.depth, 1), row.nodes);
    EXPECT_EQ(board_difference(copy_board(), before), "");
    position.ep_square = ep;
  }
}

// The command: one line per legal root move in generation order, an empty
// line, the total; the position (en-passant square included) is kept.
TEST(Perft, CommandOutput) {
  struct Case {
    const char* fen;
    int depth;
    const char* out;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2,
       "h2h3: 20\nh2h4: 20\ng2g3: 20\ng2g4: 20\nf2f3: 20\nf2f4: 20\ne2e3: 20\ne2e4: 20\n"
       "d2d3: 20\nd2d4: 20\nc2c3: 20\nc2c4: 20\nb2b3: 20\nb2b4: 20\na2a3: 20\na2a4: 20\n"
       "g1f3: 20\ng1h3: 20\nb1a3: 20\nb1c3: 20\n\nNodes searched: 400\n"},
      // in check: the king's steps onto attacked squares are left out
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 1, "e1f1: 1\ne1e2: 1\ne1d1: 1\n\nNodes searched: 3\n"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 1,
       "e5e6: 1\ne5d6: 1\ne1f1: 1\ne1e2: 1\ne1d1: 1\ne1d2: 1\ne1f2: 1\n\nNodes searched: 7\n"},
      // every promotion with its letter, in xboard mode the queen's too
      {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", 1,
       "e7e8q: 1\ne1f1: 1\ne1e2: 1\ne1d1: 1\ne1d2: 1\ne1f2: 1\ne7e8n: 1\ne7e8r: 1\ne7e8b: 1\n"
       "\nNodes searched: 9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    fresh_engine();
    load_fen(c.fen);
    const BoardCopy before = copy_board();
    const int16_t ep = position.ep_square;
    testing::internal::CaptureStdout();
    perft_command(position, c.depth);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(board_difference(copy_board(), before), "");
    EXPECT_EQ(position.ep_square, ep);
  }
}

// Picking the next move from packed scores: the same move, ties included,
// as scanning the list itself, over whole searches of a list.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "board/tables.h"
#include "search/pick.h"
#include "tests/board_copy.h"
#include "tests/test_support.h"

namespace {

// The order in which the search takes a list: each time the first entry of
// the highest score among those left is swapped to the front of them.
std::vector<MoveEntry> scanned_order(std::vector<MoveEntry> list) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    int top = i;
    for (int j = i + 1; j < n; ++j)
      if (list[j].score > list[top].score) top = j;
    std::swap(list[i], list[top]);
  }
  return list;
}

// The same through the packed scores. The entries after the list, which
// may be read but are not in it, carry the highest score.
std::vector<MoveEntry> packed_order(const std::vector<MoveEntry>& list, int extra) {
  const int n = static_cast<int>(list.size());
  std::vector<MoveEntry> room(list);
  room.resize(list.size() + extra, MoveEntry{0, 0, INT16_MAX, 0});
  alignas(16) int16_t scores[PICK_CAPACITY];
  EXPECT_TRUE(load_pick_scores(room.data(), n, n + extra, scores));
  for (int k = 0; k < n; ++k) EXPECT_EQ(scores[k], list[k].score);
  for (int i = 0; i < n; ++i) {
    const int top = pick_best(scores, i, n);
    EXPECT_EQ(top, pick_best_in_list(room.data(), i, n));
    std::swap(room[i], room[top]);
    scores[top] = scores[i];
  }
  room.resize(list.size());
  return room;
}

void expect_same_order(const std::vector<MoveEntry>& list) {
  const std::vector<MoveEntry> want = scanned_order(list);
  for (int extra : {0, 3, PICK_BLOCK, 2 * PICK_BLOCK}) {
    SCOPED_TRACE("readable past the list: " + std::to_string(extra));
    const std::vector<MoveEntry> got = packed_order(list, extra);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(got[k].from, want[k].from);
      EXPECT_EQ(got[k].to, want[k].to);
      EXPECT_EQ(got[k].score, want[k].score);
    }
  }
}

// The entries tell apart by their squares; the flags are set so that
// garbage in them would show in a score taken from the wrong half.
std::vector<MoveEntry> numbered(const std::vector<int16_t>& scores) {
  std::vector<MoveEntry> list;
  for (std::size_t k = 0; k < scores.size(); ++k)
    list.push_back(MoveEntry{static_cast<Square>(k % 64), static_cast<Square>(k / 64),
                             scores[k], static_cast<uint16_t>(0xFFFF - k)});
  return list;
}

// Every list of a walk of `plies` moves, full and of captures only.
void check_walk(Side side, int ply, int plies, int& lists) {
  generate_captures(position, ply, side, opponent_of[side]);
  expect_same_order(std::vector<MoveEntry>(move_list + ply_start[ply],
                                           move_list + ply_start[ply + 1]));
  generate_moves(position, ply, side);
  const std::vector<MoveEntry> moves(move_list + ply_start[ply], move_list + ply_start[ply + 1]);
  expect_same_order(moves);
  lists += 2;
  if (plies == 0) return;
  for (const MoveEntry& e : moves) {
    if (position.piece_at[e.to] == KING) continue;
    UndoInfo undo;
    play_move(position, side, e, undo);
    check_walk(opponent_of[side], ply + 1, plies - 1, lists);
    take_back_move(position, side, e, undo);
  }
}

}  // namespace

TEST(Pick, TiesAndExtremesPickLikeTheScan) {
  std::mt19937 rng(20261224);
  const std::vector<std::vector<int16_t>> fixed = {
      {5},
      {INT16_MIN},
      {INT16_MIN, INT16_MIN, INT16_MIN},
      {INT16_MAX, INT16_MIN, INT16_MAX},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
      {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
      {-3, -1, -1, -2, -1, -3, -1, -1, -4, -1, -1, -1, -2, -1, -1, -1, -1, -9},
  };
  for (const auto& scores : fixed) expect_same_order(numbered(scores));
  // Lengths about the block size and up to a full position's list; values
  // from a narrow range make many ties.
  for (int n = 1; n <= MAX_MOVES_PER_POSITION; n += n < 40 ? 1 : 37) {
    for (int range : {2, 7, 65536}) {
      SCOPED_TRACE("length " + std::to_string(n) + " range " + std::to_string(range));
      std::vector<int16_t> scores;
      for (int k = 0; k < n; ++k)
        scores.push_back(static_cast<int16_t>(static_cast<int>(rng() % range) - 32768 +
                                              (range == 65536 ? 0 : 32768 - range / 2)));
      expect_same_order(numbered(scores));
    }
  }
}

TEST(Pick, GeneratedListsPickLikeTheScan) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
  };
  for (const char* fen : fens)
    walk_from(fen, [](Side side) {
      int lists = 0;
      check_walk(side, 2, 2, lists);
      EXPECT_GT(lists, 100);
    });
}

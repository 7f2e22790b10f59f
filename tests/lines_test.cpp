// The occupancy bits and the line scans that the generators and the attack
// test use, against walks over the board squares, after every move of
// three-ply walks from several positions: the bits must follow the board,
// both generators must list the moves the square walks find, in the same
// order, and the attack test must agree with the pieces' attacks one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attack.h"
#include "board/lines.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/occupancy.h"
#include "board/state.h"
#include "board/tables.h"
#include "tests/test_support.h"

namespace {

struct Listed {
  int from, to;
  bool operator==(const Listed&) const = default;
};

std::string text(const std::vector<Listed>& moves) {
  std::string s;
  for (const Listed& m : moves) s += square_name(m.from) + square_name(m.to) + " ";
  return s;
}

// The first piece along a line by walking its squares.
int walked_first_piece(int sq, int d) {
  const SquareRun& r = move_tables.line[sq][d];
  for (int i = 0; i < r.count; ++i)
    if (position.side_at[r.sq[i]] != NEUTRAL) return r.sq[i];
  return -1;
}

constexpr int FIRST_LINE[8] = {0, 0, 0, 4, 0, 0, 0, 0};
constexpr int LAST_LINE[8] = {-1, -1, -1, 7, 3, 7, -1, -1};

// The piece moves of generate_moves (castling and under-promotions left
// out) by walking the squares: the pieces from the end of the list, each
// one's targets in the order of its lists.
std::vector<Listed> walked_piece_moves(Side side) {
  const Side xside = opponent_of[side];
  std::vector<Listed> out;
  auto add_if = [&](int from, int to, bool ok) {
    if (ok) out.push_back({from, to});
  };
  for (int i = position.non_king_count[side]; i >= 0; --i) {
    const int from = position.piece_squares[side][i];
    const int kind = position.piece_at[from];
    if (kind == PAWN) {
      const int push = side == WHITE ? 8 : -8;
      const int ahead = from + push;
      if (ahead >= 0 && ahead < 64 && position.side_at[ahead] == NEUTRAL) {
        out.push_back({from, ahead});
        if (rank_of[from] == (side == WHITE ? 1 : 6) && position.side_at[ahead + push] == NEUTRAL)
          out.push_back({from, ahead + push});
      }
      const SquareRun& r = move_tables.pawn_capture[side][from];
      for (int j = 0; j < r.count; ++j) {
        const int t = r.sq[j];
        add_if(from, t, position.side_at[t] == xside || (t == position.ep_square && rank_of[t] == (side == WHITE ? 5 : 2)));
      }
    } else if (kind == KNIGHT || kind == KING) {
      const SquareRun& r = kind == KNIGHT ? move_tables.knight[from] : move_tables.king[from];
      for (int j = 0; j < r.count; ++j) add_if(from, r.sq[j], position.side_at[r.sq[j]] != side);
    } else {
      for (int d = FIRST_LINE[kind]; d <= LAST_LINE[kind]; ++d) {
        const SquareRun& r = move_tables.line[from][d];
        for (int j = 0; j < r.count; ++j) {
          const int t = r.sq[j];
          add_if(from, t, position.side_at[t] != side);
          if (position.side_at[t] != NEUTRAL) break;
        }
      }
    }
  }
  return out;
}

// The list of generate_captures by walking the squares: the pieces from
// the front of the list; a pawn's pushes onto the last rank after its
// captures.
std::vector<Listed> walked_captures(Side side) {
  const Side xside = opponent_of[side];
  std::vector<Listed> out;
  for (int i = 0; i <= position.non_king_count[side]; ++i) {
    const int from = position.piece_squares[side][i];
    const int kind = position.piece_at[from];
    const SquareRun* jumps = kind == PAWN     ? &move_tables.pawn_capture[side][from]
                             : kind == KNIGHT ? &move_tables.knight[from]
                             : kind == KING   ? &move_tables.king[from]
                                              : nullptr;
    if (jumps) {
      for (int j = 0; j < jumps->count; ++j)
        if (position.side_at[jumps->sq[j]] == xside) out.push_back({from, jumps->sq[j]});
      const int ahead = from + (side == WHITE ? 8 : -8);
      if (kind == PAWN && rank_of[from] == (side == WHITE ? 6 : 1) && position.side_at[ahead] == NEUTRAL)
        out.push_back({from, ahead});
      continue;
    }
    for (int d = FIRST_LINE[kind]; d <= LAST_LINE[kind]; ++d) {
      const int t = walked_first_piece(from, d);
      if (t >= 0 && position.side_at[t] == xside) out.push_back({from, t});
    }
  }
  return out;
}

std::vector<Listed> listed(int ply, int count) {
  std::vector<Listed> out;
  for (int i = ply_start[ply]; i < ply_start[ply] + count && i < ply_start[ply + 1]; ++i)
    out.push_back({move_list[i].from, move_list[i].to});
  return out;
}

void check_kind_masks() {
  for (int s = 0; s < 2; ++s)
    for (int kind = NO_PIECE; kind <= KING; ++kind)
      for (int sq = 0; sq < 64; ++sq)
        ASSERT_EQ((position.kind_squares[s][kind] >> sq) & 1, position.side_at[sq] == s && position.piece_at[sq] == kind ? 1u : 0u)
            << "side " << s << " kind " << kind << " " << square_name(sq);
}

void check_position(Side side, int ply) {
  for (int s = 0; s < 2; ++s)
    for (int sq = 0; sq < 64; ++sq)
      ASSERT_EQ((position.occupied[s] >> sq) & 1, position.side_at[sq] == s ? 1u : 0u) << "side " << s << " " << square_name(sq);
  check_kind_masks();
  if (::testing::Test::HasFatalFailure()) return;
  const uint64_t all = position.occupied[WHITE] | position.occupied[BLACK];
  for (int sq = 0; sq < 64; ++sq)
    for (int d = 0; d < 8; ++d) {
      ASSERT_EQ(first_piece_on_line(sq, d, all), walked_first_piece(sq, d))
          << square_name(sq) << " line " << d;
    }

  // The attack test against the pieces' own attacks, one by one.
  for (int s = 0; s < 2; ++s)
    for (int sq = 0; sq < 64; ++sq) {
      int by_piece = 0;
      for (int i = 0; i <= position.non_king_count[s] && !by_piece; ++i)
        by_piece = piece_attacks(position, position.piece_squares[s][i], static_cast<Square>(sq));
      ASSERT_EQ(is_attacked(position, static_cast<Square>(sq), static_cast<Side>(s)), by_piece)
          << square_name(sq) << " by side " << s;
    }

  const std::vector<Listed> captures = walked_captures(side);
  generate_captures(position, ply, side, opponent_of[side]);
  EXPECT_EQ(text(listed(ply, static_cast<int>(captures.size()) + 1)), text(captures));

  const std::vector<Listed> moves = walked_piece_moves(side);
  generate_moves(position, ply, side);
  EXPECT_EQ(text(listed(ply, static_cast<int>(moves.size()))), text(moves));
  // Behind the piece moves only castling and under-promotions.
  for (int i = ply_start[ply] + static_cast<int>(moves.size()); i < ply_start[ply + 1]; ++i)
    EXPECT_TRUE((move_list[i].flags & MF_CASTLE) || (move_list[i].flags & MF_PROMOTION_CODE));
}

int walk(Side side, int ply, int plies_left) {
  check_position(side, ply);
  if (::testing::Test::HasFatalFailure() || plies_left == 0) return 1;
  int positions = 1;
  generate_moves(position, ply, side);
  for (int i = ply_start[ply]; i < ply_start[ply + 1]; ++i) {
    const MoveEntry e = move_list[i];
    if (position.piece_at[e.to] == KING) continue;
    SCOPED_TRACE(square_name(e.from) + square_name(e.to));
    UndoInfo undo;
    play_move(position, side, e, undo);
    positions += walk(opponent_of[side], ply + 1, plies_left - 1);
    take_back_move(position, side, e, undo);
    check_kind_masks();
    if (::testing::Test::HasFatalFailure()) break;
  }
  return positions;
}

}  // namespace

TEST(Lines, OccupancyLineScansAndAttackTestAgreeWithTheBoardAlongWalks) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
  };
  for (const char* fen : fens) {
    walk_from(fen, [](Side side) { walk(side, 2, 3); });
    if (HasFatalFailure()) return;
  }
}

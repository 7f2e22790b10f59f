// Making and taking back moves, "undo" from the game record, and the flags
// recovered for a record read from a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attack.h"
#include "board/history.h"
#include "board/invariants.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/occupancy.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "frontend/game.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/tt.h"
#include "tests/board_copy.h"
#include "tests/test_support.h"

namespace {


std::string text(const MoveEntry& e) { return square_name(e.from) + square_name(e.to); }

std::string broken_invariant() {
  char why[160];
  return board_invariants_hold(position, why, sizeof why) ? "" : why;
}

// The generated entry of a move, at ply 2.
MoveEntry generated(Side side, const std::string& move) {
  ply_start[2] = 0;
  generate_moves(position, 2, side);
  for (int i = ply_start[2]; i < ply_start[3]; ++i)
    if (text(move_list[i]) == move) return move_list[i];
  ADD_FAILURE() << "no move " << move;
  return MoveEntry{};
}

struct Played {
  MoveEntry entry;
  UndoInfo undo;
};

Played play(Side side, const std::string& move) {
  Played p{generated(side, move), {}};
  play_move(position, side, p.entry, p.undo);
  return p;
}

// Plays a line of moves from the current position, White first unless told.
void play_line(const std::vector<std::string>& moves, Side first = WHITE) {
  Side side = first;
  for (const std::string& m : moves) {
    play(side, m);
    side = opponent_of[side];
  }
}

void setup(const char* fen) {
  fresh_engine();
  load_fen(fen);
  clear_ordering_tables();
}

}  // namespace

// Every move of the side to move and every reply to a legal one, made and
// taken back, leaves the position exactly as it was; the bookkeeping is right
// in between. (A king is never captured: an illegal move is taken back
// before any reply is tried.)
TEST(MakeMove, EveryMoveAndReplyIsTakenBackExactly) {
  const char* positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/p1pp1pb1/bn2Qnp1/2qPN3/1p2P3/2N5/PPPBBPPP/R3K2R b KQkq - 3 2",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
      "4k3/8/8/8/8/8/1p4p1/R3K2R b KQ - 0 1",
      "8/2p5/3p4/KP5r/1R3p2/4P1k1/6P1/8 w - - 0 1",
  };
  for (const char* fen : positions) {
    SCOPED_TRACE(fen);
    setup(fen);
    for (int i = 0; i < 64; ++i) position.square_score[i] = static_cast<int16_t>(i * 3 - 90);
    const Side side = player_side, xside = opponent_of[side];
    const BoardCopy root = copy_board();
    const int16_t root_ep = position.ep_square;
    ply_start[1] = 0;
    generate_moves(position, 1, side);
    ASSERT_GT(ply_start[2], 0);
    for (int i = ply_start[1]; i < ply_start[2]; ++i) {
      const MoveEntry e = move_list[i];
      SCOPED_TRACE(text(e));
      UndoInfo u;
      play_move(position, side, e, u);
      ASSERT_EQ(broken_invariant(), "");
      EXPECT_EQ(position.last_game_index, root.last_game_index + 1);
      EXPECT_EQ(position.game_record[position.last_game_index].move, pack_entry(e));
      EXPECT_EQ(position.game_record[position.last_game_index].flags, e.flags);
      const BoardCopy after = copy_board();
      const int16_t after_ep = position.ep_square;
      if (is_attacked(position, position.piece_squares[side][0], xside)) ply_start[3] = ply_start[2];
      else generate_moves(position, 2, xside);
      for (int j = ply_start[2]; j < ply_start[3]; ++j) {
        const MoveEntry r = move_list[j];
        UndoInfo ru;
        play_move(position, xside, r, ru);
        ASSERT_EQ(broken_invariant(), "") << text(r);
        take_back_move(position, xside, r, ru);
        ASSERT_EQ(board_difference(copy_board(), after), "") << text(r);
        ASSERT_EQ(position.ep_square, after_ep) << text(r);
      }
      take_back_move(position, side, e, u);
      ASSERT_EQ(board_difference(copy_board(), root), "");
      // The side to move keeps its en-passant chance for the next move tried.
      EXPECT_EQ(position.ep_square, root_ep);
      for (int s = 0; s < 64; ++s) ASSERT_EQ(position.square_score[s], s * 3 - 90) << s;
    }
  }
}

TEST(MakeMove, PawnDoubleStepFromTheStart) {
  setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const uint32_t key = position.position_key, lock = position.position_lock;
  Played p = play(WHITE, "e2e4");
  EXPECT_EQ(position.last_game_index, 0);
  EXPECT_EQ(position.game_record[0].move, 12 * 256 + 28);
  EXPECT_EQ(position.game_record[0].captured_kind, NO_PIECE);
  EXPECT_EQ(position.game_record[0].captured_side, NEUTRAL);
  EXPECT_EQ(position.ep_square, 20);
  EXPECT_EQ(position.last_to, 28);
  EXPECT_EQ(position.position_key, key ^ zobrist[WHITE][PAWN][12].key ^ zobrist[WHITE][PAWN][28].key);
  EXPECT_EQ(position.position_lock, lock ^ zobrist[WHITE][PAWN][12].lock ^ zobrist[WHITE][PAWN][28].lock);
  take_back_move(position, WHITE, p.entry, p.undo);
  EXPECT_EQ(position.position_key, key);
  EXPECT_EQ(position.position_lock, lock);
  EXPECT_EQ(position.ep_square, -1);
  EXPECT_EQ(position.last_game_index, -1);
}

// The search makes its deep moves without stamping the position after
// them: everything else, the fifty-move base included, is as after
// play_move, and the stamp slot keeps what it held.
TEST(MakeMove, UnstampedMoveDiffersOnlyInTheStamp) {
  setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  play_line({"g1f3", "g8f6"});
  const MoveEntry pawn_move = generated(WHITE, "e2e4");
  const int16_t base_before = position.last_irreversible;
  position.position_history[position.last_game_index + 2].key = 12345;

  UndoInfo stamped_undo;
  play_move(position, WHITE, pawn_move, stamped_undo);
  const BoardCopy stamped = copy_board();
  const int16_t stamped_base = position.last_irreversible;
  const PositionStamp stamp = position.position_history[position.last_game_index + 1];
  take_back_move(position, WHITE, pawn_move, stamped_undo);
  EXPECT_EQ(position.last_irreversible, base_before);
  EXPECT_NE(stamp.key, 12345u);

  position.position_history[position.last_game_index + 2].key = 12345;
  UndoInfo undo;
  play_move_unstamped(position, WHITE, pawn_move, undo);
  EXPECT_EQ(board_difference(copy_board(), stamped), "");
  EXPECT_EQ(position.last_irreversible, stamped_base);
  EXPECT_EQ(position.last_irreversible, position.last_game_index);  // the pawn move itself
  EXPECT_EQ(position.position_history[position.last_game_index + 1].key, 12345u);
  EXPECT_EQ(undo.key, stamped_undo.key);
  take_back_move(position, WHITE, pawn_move, undo);
  EXPECT_EQ(position.last_irreversible, base_before);
}

// A move accounted for without being made: balance_after gives what
// play_move leaves, and leave_trace_of_move what making and taking back the
// move leave changed, down to the order of the piece lists.
struct Traces {
  std::vector<int16_t> lists, indices;
  int16_t queens[2], ep, last, delta;
  bool operator==(const Traces&) const = default;
};
static Traces traces() {
  Traces t;
  for (int s = 0; s < 2; ++s) {
    t.lists.insert(t.lists.end(), position.piece_squares[s], position.piece_squares[s] + 1 + position.non_king_count[s]);
    t.queens[s] = position.queen_total[s];
  }
  t.indices.assign(position.list_index, position.list_index + 64);
  t.ep = position.ep_square;
  t.last = position.last_to;
  t.delta = position.positional_delta;
  return t;
}
static void restore_traces(const Traces& t) {
  int k = 0;
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i <= position.non_king_count[s]; ++i) position.piece_squares[s][i] = t.lists[k++];
    position.queen_total[s] = t.queens[s];
  }
  for (int sq = 0; sq < 64; ++sq) position.list_index[sq] = t.indices[sq];
  position.ep_square = t.ep;
  position.last_to = t.last;
  position.positional_delta = t.delta;
}

TEST(MakeMove, UnmadeMoveLeavesTheSameTracesAsMadeAndTakenBack) {
  const char* fens[] = {
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "n1r1k3/1P4P1/8/3pp3/2P1P3/8/1p4p1/N1R1K3 b - - 0 1",
      "4k3/8/8/2ppp3/3P4/2P1P3/8/4K3 w - - 0 1",
  };
  int moves = 0;
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    setup(fen);
    // Scores for the captures and promotions to bring along.
    for (int sq = 0; sq < 64; ++sq) position.square_score[sq] = static_cast<int16_t>(sq * 3 - 90);
    const Side side = position.side_to_move;
    ply_start[2] = 0;
    generate_moves(position, 2, side);
    for (int i = ply_start[2]; i < ply_start[3]; ++i) {
      const MoveEntry e = move_list[i];
      if (e.flags & (MF_CASTLE | MF_EN_PASSANT)) continue;
      SCOPED_TRACE(text(e));
      const Traces before = traces();
      const MoveBalance b = balance_after(position, side, e);
      UndoInfo undo;
      play_move(position, side, e, undo);
      EXPECT_EQ(b.material[WHITE], position.material[WHITE]);
      EXPECT_EQ(b.material[BLACK], position.material[BLACK]);
      EXPECT_EQ(b.pawn_material[WHITE], position.pawn_material[WHITE]);
      EXPECT_EQ(b.pawn_material[BLACK], position.pawn_material[BLACK]);
      EXPECT_EQ(b.positional_delta, position.positional_delta);
      take_back_move(position, side, e, undo);
      const Traces made = traces();
      restore_traces(before);
      leave_trace_of_move(position, side, e, b);
      EXPECT_TRUE(traces() == made);
      restore_traces(before);
      ++moves;
    }
  }
  EXPECT_GT(moves, 100);
}

TEST(MakeMove, HashingOffLeavesTheWordsAlone) {
  setup("n3k3/1P6/8/8/8/8/4p3/4K2R w K - 0 1");
  hash_enabled = 0;
  const uint32_t key = position.position_key, lock = position.position_lock;
  for (const char* m : {"b7a8", "b7b8", "e1e2", "h1h5"}) {
    Played p = play(WHITE, m);
    EXPECT_EQ(position.position_key, key) << m;
    EXPECT_EQ(position.position_lock, lock) << m;
    take_back_move(position, WHITE, p.entry, p.undo);
  }
  hash_enabled = 1;
}

TEST(MakeMove, CaptureTakenBackPutsThePieceLastInItsList) {
  setup("4k3/1p1p4/2P5/8/8/8/8/4K3 w - - 0 1");
  ASSERT_EQ(position.piece_squares[BLACK][1], square_at("b7"));
  const BoardCopy before = copy_board();
  Played p = play(WHITE, "c6b7");
  EXPECT_EQ(position.non_king_count[BLACK], 1);
  EXPECT_EQ(position.piece_squares[BLACK][1], square_at("d7"));
  EXPECT_EQ(position.material[BLACK], 1300);
  EXPECT_EQ(position.pawn_material[BLACK], 100);
  EXPECT_EQ(position.pawns_on_file[WHITE][1], 1);
  EXPECT_EQ(position.pawns_on_file[WHITE][2], 0);
  take_back_move(position, WHITE, p.entry, p.undo);
  EXPECT_EQ(board_difference(copy_board(), before), "");
  EXPECT_EQ(position.piece_squares[BLACK][2], square_at("b7"));
  EXPECT_EQ(position.list_index[square_at("b7")], 2);
}

TEST(MakeMove, CastlingMovesTheRook) {
  setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const BoardCopy before = copy_board();
  Played p = play(WHITE, "e1g1");
  EXPECT_EQ(position.piece_at[square_at("f1")], ROOK);
  EXPECT_EQ(position.side_at[square_at("h1")], NEUTRAL);
  EXPECT_EQ(position.piece_squares[WHITE][0], square_at("g1"));
  EXPECT_EQ(position.castled[WHITE], 1);
  EXPECT_EQ(position.king_moves[WHITE], 0);
  EXPECT_EQ(position.game_record[0].captured_side, WHITE);
  EXPECT_EQ(position.game_record[0].captured_kind, NO_PIECE);
  EXPECT_EQ(broken_invariant(), "");
  take_back_move(position, WHITE, p.entry, p.undo);
  EXPECT_EQ(position.castled[WHITE], 0);
  EXPECT_EQ(board_difference(copy_board(), before), "");
  Played q = play(BLACK, "e8c8");
  EXPECT_EQ(position.piece_at[square_at("d8")], ROOK);
  EXPECT_EQ(position.side_at[square_at("a8")], NEUTRAL);
  take_back_move(position, BLACK, q.entry, q.undo);
  EXPECT_EQ(board_difference(copy_board(), before), "");
}

// A piece changed on the board alone, without a rebuild, leaves its kind's
// mask stale: the checker must see it, and a rebuild must mend it.
TEST(MakeMove, InvariantCheckerSeesAStaleKindMask) {
  setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  ASSERT_EQ(broken_invariant(), "");
  const int a1 = square_at("a1");
  position.piece_at[a1] = QUEEN;
  EXPECT_NE(broken_invariant().find("kind_squares"), std::string::npos) << broken_invariant();
  rebuild_board_state(position);
  EXPECT_EQ(broken_invariant(), "");
  EXPECT_EQ(position.kind_squares[WHITE][QUEEN], square_bit(a1));
  EXPECT_EQ(position.kind_squares[WHITE][ROOK], 0u);
  EXPECT_EQ(position.kind_squares[WHITE][KING], square_bit(square_at("e1")));
  EXPECT_EQ(position.kind_squares[BLACK][KING], square_bit(square_at("e8")));
}

TEST(MakeMove, PromotionMakesAQueen) {
  setup("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  position.queen_total[WHITE] = 0;
  position.square_score[square_at("a7")] = 40;
  const BoardCopy before = copy_board();
  Played p = play(WHITE, "a7a8");
  EXPECT_EQ(position.piece_at[square_at("a8")], QUEEN);
  EXPECT_EQ(position.material[WHITE], before.material[WHITE] + 1000);
  EXPECT_EQ(position.pawn_material[WHITE], before.pawn_material[WHITE] - 100);
  EXPECT_EQ(position.pawns_on_file[WHITE][0], 0);
  EXPECT_EQ(position.queen_total[WHITE], 1);
  EXPECT_EQ(position.positional_delta, -40);
  EXPECT_EQ(broken_invariant(), "");
  take_back_move(position, WHITE, p.entry, p.undo);
  EXPECT_EQ(position.piece_at[square_at("a7")], PAWN);
  EXPECT_EQ(board_difference(copy_board(), before), "");
}

TEST(MakeMove, EnPassantRemovesThePawnBeside) {
  setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const BoardCopy before = copy_board();
  Played p = play(WHITE, "e5d6");
  EXPECT_EQ(position.side_at[square_at("d5")], NEUTRAL);
  EXPECT_EQ(position.piece_at[square_at("d6")], PAWN);
  EXPECT_EQ(position.non_king_count[BLACK], 0);
  EXPECT_EQ(position.game_record[0].captured_kind, NO_PIECE);
  EXPECT_EQ(position.positional_delta, 0);
  EXPECT_EQ(broken_invariant(), "");
  take_back_move(position, WHITE, p.entry, p.undo);
  EXPECT_EQ(position.piece_at[square_at("d5")], PAWN);
  EXPECT_EQ(position.side_at[square_at("d5")], BLACK);
  EXPECT_EQ(board_difference(copy_board(), before), "");
}

// The change to the mover's pawn structure when a pawn capture changes its
// file, plus the captured piece's square score.
TEST(MakeMove, PawnCapturePositionalDelta) {
  struct Case {
    const char* fen;
    int delta;
  };
  const Case cases[] = {
      {"4k3/8/8/3n4/4P3/8/3P4/4K3 w - - 0 1", -15 + 7},  // doubles on d
      {"4k3/8/8/3n4/4P3/4P3/8/4K3 w - - 0 1", 15 + 7},   // undoubles e
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", -15 + 7},    // nothing on c beyond
      {"4k3/8/8/3n4/4P3/8/2P5/4K3 w - - 0 1", 7},        // a c-pawn beyond
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    setup(c.fen);
    position.square_score[square_at("d5")] = 7;
    Played p = play(WHITE, "e4d5");
    EXPECT_EQ(position.positional_delta, c.delta);
    take_back_move(position, WHITE, p.entry, p.undo);
  }
  setup("n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  position.square_score[square_at("b7")] = 30;
  position.square_score[square_at("a8")] = 4;
  Played p = play(WHITE, "b7a8");  // onto the edge file, promoting: less the pawn's score
  EXPECT_EQ(position.positional_delta, -15 + 4 - 30);
  take_back_move(position, WHITE, p.entry, p.undo);
}

// "undo" and "remove" take moves back from the game record.
TEST(UndoLastMove, RestoresEveryKindOfMove) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1"}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1c1", "e8g8"}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1f1", "a8a1"}},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"a7a8"}},
      {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"a7b8"}},
      {"4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", {"g2h1"}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {"e5d6"}},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", {"e2e4", "d4e3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    setup(c.fen);
    const BoardCopy before = copy_board();
    const int16_t start_ep = position.ep_square;
    play_line(c.moves, player_side);
    game_over = 1;
    iteration_depth = 5;
    for (std::size_t i = 0; i < c.moves.size(); ++i) undo_last_move();
    EXPECT_EQ(board_difference(copy_board(), before), "");
    EXPECT_EQ(broken_invariant(), "");
    EXPECT_EQ(game_over, 0);
    EXPECT_EQ(iteration_depth, 0);
    // The set-up position's en-passant square comes back with it.
    EXPECT_EQ(position.ep_square, start_ep);
  }
}

// Each move taken back leaves the en-passant square of the position it
// returns to: the one the move before it made, or none.
TEST(UndoLastMove, GivesBackTheEnPassantSquareOfThePositionItLeaves) {
  setup("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  play_line({"e2e4", "d4e3", "e1d1"});
  undo_last_move();
  EXPECT_EQ(position.ep_square, -1);  // after d4e3 en passant
  undo_last_move();
  EXPECT_EQ(position.ep_square, square_at("e3"));  // after e2e4: Black may take again
  undo_last_move();
  EXPECT_EQ(position.ep_square, -1);
}

TEST(UndoLastMove, KingMoveAndClock) {
  setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  time_control_mode = 1;
  moves_left[WHITE] = 10;
  play_line({"e1d2"});
  EXPECT_EQ(position.king_moves[WHITE], 11);
  undo_last_move();
  EXPECT_EQ(position.king_moves[WHITE], 10);
  EXPECT_EQ(moves_left[WHITE], 11);
  time_control_mode = 0;
}

// A record without its flags (a loaded game): en passant is still
// recognised; a promotion cannot be told from a queen move.
TEST(UndoLastMove, WithoutFlags) {
  setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const BoardCopy before = copy_board();
  play_line({"e5d6"});
  position.game_record[0].flags = RF_FLAGS_UNKNOWN;
  undo_last_move();
  EXPECT_EQ(board_difference(copy_board(), before), "");

  setup("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  play_line({"a7a8"});
  position.game_record[0].flags = RF_FLAGS_UNKNOWN;
  undo_last_move();
  EXPECT_EQ(position.piece_at[square_at("a7")], QUEEN);
  EXPECT_EQ(broken_invariant(), "");
}

TEST(InferRecordFlags, ReplaysAGameFromTheInitialPosition) {
  const std::vector<std::string> lines[] = {
      {"e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "c6b7", "b8d7", "b7a8"},
      {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6", "g8f6", "g1f3", "a6a5", "f1c4", "a5a4", "e1g1"},
      {"b1c3", "g8f6", "c3b1", "f6g8", "a2a4", "h7h5", "a1a3", "h8h6", "a3a1", "h6h8"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.back());
    fresh_engine();
    clear_ordering_tables();
    const BoardCopy start = copy_board();
    play_line(line);
    std::vector<uint16_t> flags;
    for (int i = 0; i <= position.last_game_index; ++i) {
      flags.push_back(position.game_record[i].flags);
      position.game_record[i].flags = 0;
      position.game_record[i].score = static_cast<int16_t>(i + 1);
    }
    BoardCopy loaded = copy_board();
    for (int16_t& c : position.corner_moves) c = 0;  // what loading a file leaves
    rebuild_board_state(position);
    EXPECT_EQ(infer_record_flags(position), 1);
    // corner_moves are recounted from the record's moves.
    EXPECT_EQ(board_difference(copy_board(), loaded), "");
    for (int i = 0; i <= position.last_game_index; ++i) {
      EXPECT_EQ(position.game_record[i].flags, flags[i]) << i;
      EXPECT_EQ(position.game_record[i].score, i + 1) << i;
    }
    while (position.last_game_index >= 0) undo_last_move();
    EXPECT_EQ(board_difference(copy_board(), start), "");
  }
}

TEST(InferRecordFlags, GameFromAnotherPositionIsMarkedUnknown) {
  setup("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  play_line({"a1a5", "e8d8", "e1f1"});
  for (int16_t& c : position.corner_moves) c = 0;  // what loading a file leaves
  const BoardCopy loaded = copy_board();
  EXPECT_EQ(infer_record_flags(position), 0);
  EXPECT_EQ(position.corner_moves[0], 1);
  position.corner_moves[0] = 0;
  EXPECT_EQ(board_difference(copy_board(), loaded), "");
  position.corner_moves[0] = 1;
  for (int i = 0; i <= position.last_game_index; ++i) EXPECT_EQ(position.game_record[i].flags, RF_FLAGS_UNKNOWN) << i;
  undo_last_move();
  undo_last_move();
  undo_last_move();
  EXPECT_EQ(position.corner_moves[0], 0);
  EXPECT_EQ(position.piece_at[square_at("a1")], ROOK);
}

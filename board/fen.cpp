#include "board/fen.h"

#include <cstring>
#include <memory>

#include "board/history.h"
#include "board/notation.h"
#include "board/position_check.h"
#include "board/snapshot.h"
#include "board/state.h"
#include "board/tables.h"

namespace {

const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Placement field into piece_at / side_at; false on bad syntax.
bool read_placement(Position& pos, const char*& p) {
  for (int sq = 0; sq < 64; ++sq) {
    pos.piece_at[sq] = NO_PIECE;
    pos.side_at[sq] = NEUTRAL;
  }
  for (int rank = 7; rank >= 0; --rank) {
    int file = 0;
    while (file < 8) {
      const char c = *p++;
      if (c >= '1' && c <= '8') {
        file += c - '0';
        continue;
      }
      const int kind = kind_of_letter(c);
      if (kind == NO_PIECE) return false;
      pos.piece_at[rank * 8 + file] = static_cast<int16_t>(kind);
      pos.side_at[rank * 8 + file] = (c >= 'a') ? BLACK : WHITE;
      ++file;
    }
    if (file != 8) return false;
    if (rank > 0 && *p++ != '/') return false;
  }
  return *p == ' ' || *p == '\t';
}

// En-passant square of the FEN, kept only when a pawn of the side that
// just moved stands in front of it and both squares it passed are empty.
int16_t checked_ep_square(const Position& pos, const char* field, Side to_move) {
  if (field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8') return -1;
  const int sq = (field[1] - '1') * 8 + (field[0] - 'a');
  const int pawn_sq = to_move == WHITE ? sq - 8 : sq + 8;
  const int origin = to_move == WHITE ? sq + 8 : sq - 8;
  const int wanted_rank = to_move == WHITE ? 5 : 2;
  if (sq / 8 != wanted_rank) return -1;
  if (pos.side_at[sq] != NEUTRAL || pos.side_at[origin] != NEUTRAL) return -1;
  if (pos.piece_at[pawn_sq] != PAWN || pos.side_at[pawn_sq] != opponent_of[to_move]) return -1;
  return static_cast<int16_t>(sq);
}

}  // namespace

int set_board_from_fen(Position& pos, const char* fen) {
  auto before = std::make_unique<BoardSnapshot>();
  save_board(pos, *before);
  const char* p = skip_blanks(fen);
  bool ok = read_placement(pos, p);
  Side to_move = WHITE;
  bool rights[4] = {false, false, false, false};  // K Q k q
  char ep_field[3] = "-";
  if (ok) {
    p = skip_blanks(p);
    if (*p == 'w' || *p == 'b') {
      to_move = *p == 'w' ? WHITE : BLACK;
      ++p;
    } else {
      ok = false;
    }
  }
  if (ok && *p && *p != ' ' && *p != '\t') ok = false;
  if (ok) {
    p = skip_blanks(p);
    if (*p == '-') {
      ++p;
    } else {
      static constexpr char letters[] = "KQkq";
      while (*p && *p != ' ' && *p != '\t') {
        const char* at = std::strchr(letters, *p);
        if (!at) {
          ok = false;
          break;
        }
        rights[at - letters] = true;
        ++p;
      }
    }
  }
  if (ok) {
    p = skip_blanks(p);
    if (*p == '-' || *p == 0) {
      if (*p) ++p;
    } else if (p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8') {
      ep_field[0] = p[0];
      ep_field[1] = p[1];
      p += 2;
    } else {
      ok = false;
    }
  }
  ok = ok && position_is_playable(pos);
  if (ok) {
    rebuild_board_state(pos);
    ok = may_be_side_to_move(pos, to_move);
  }
  if (!ok) {
    restore_board(pos, *before);
    return 0;
  }

  player_side = to_move;
  computer_side = opponent_of[to_move];
  pos.side_to_move = to_move;
  pos.record_start_side = to_move;
  pos.last_game_index = -1;
  pos.last_irreversible = -1;
  pos.castled[WHITE] = pos.castled[BLACK] = 0;
  const bool white_home = pos.piece_at[4] == KING && pos.side_at[4] == WHITE;
  const bool black_home = pos.piece_at[60] == KING && pos.side_at[60] == BLACK;
  pos.king_moves[WHITE] = (white_home && (rights[0] || rights[1])) ? 0 : 10;
  pos.king_moves[BLACK] = (black_home && (rights[2] || rights[3])) ? 0 : 10;
  // corner_moves order a1, h1, a8, h8; a lost right counts as a moved rook.
  pos.corner_moves[0] = rights[1] ? 0 : 1;
  pos.corner_moves[1] = rights[0] ? 0 : 1;
  pos.corner_moves[2] = rights[3] ? 0 : 1;
  pos.corner_moves[3] = rights[2] ? 0 : 1;
  pos.ep_square = checked_ep_square(pos, ep_field, to_move);
  pos.record_start_ep = pos.ep_square;
  stamp_start_position(pos, to_move);
  return 1;
}

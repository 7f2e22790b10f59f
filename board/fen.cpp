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
bool read_placement(const char*& p) {
  for (int sq = 0; sq < 64; ++sq) {
    position.piece_at[sq] = NO_PIECE;
    position.side_at[sq] = NEUTRAL;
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
      position.piece_at[rank * 8 + file] = static_cast<int16_t>(kind);
      position.side_at[rank * 8 + file] = (c >= 'a') ? BLACK : WHITE;
      ++file;
    }
    if (file != 8) return false;
    if (rank > 0 && *p++ != '/') return false;
  }
  return *p == ' ' || *p == '\t';
}

// En-passant square of the FEN, kept only when a pawn of the side that
// just moved stands in front of it and both squares it passed are empty.
int16_t checked_ep_square(const char* field, Side to_move) {
  if (field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8') return -1;
  const int sq = (field[1] - '1') * 8 + (field[0] - 'a');
  const int pawn_sq = to_move == WHITE ? sq - 8 : sq + 8;
  const int origin = to_move == WHITE ? sq + 8 : sq - 8;
  const int wanted_rank = to_move == WHITE ? 5 : 2;
  if (sq / 8 != wanted_rank) return -1;
  if (position.side_at[sq] != NEUTRAL || position.side_at[origin] != NEUTRAL) return -1;
  if (position.piece_at[pawn_sq] != PAWN || position.side_at[pawn_sq] != opponent_of[to_move]) return -1;
  return static_cast<int16_t>(sq);
}

}  // namespace

int set_board_from_fen(const char* fen) {
  auto before = std::make_unique<BoardSnapshot>();
  save_board(*before);
  const char* p = skip_blanks(fen);
  bool ok = read_placement(p);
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
  ok = ok && position_is_playable();
  if (ok) {
    rebuild_board_state();
    ok = may_be_side_to_move(to_move);
  }
  if (!ok) {
    restore_board(*before);
    return 0;
  }

  player_side = to_move;
  computer_side = opponent_of[to_move];
  position.side_to_move = to_move;
  position.record_start_side = to_move;
  position.last_game_index = -1;
  position.last_irreversible = -1;
  position.castled[WHITE] = position.castled[BLACK] = 0;
  const bool white_home = position.piece_at[4] == KING && position.side_at[4] == WHITE;
  const bool black_home = position.piece_at[60] == KING && position.side_at[60] == BLACK;
  position.king_moves[WHITE] = (white_home && (rights[0] || rights[1])) ? 0 : 10;
  position.king_moves[BLACK] = (black_home && (rights[2] || rights[3])) ? 0 : 10;
  // corner_moves order a1, h1, a8, h8; a lost right counts as a moved rook.
  position.corner_moves[0] = rights[1] ? 0 : 1;
  position.corner_moves[1] = rights[0] ? 0 : 1;
  position.corner_moves[2] = rights[3] ? 0 : 1;
  position.corner_moves[3] = rights[2] ? 0 : 1;
  position.ep_square = checked_ep_square(ep_field, to_move);
  position.record_start_ep = position.ep_square;
  stamp_start_position(to_move);
  return 1;
}

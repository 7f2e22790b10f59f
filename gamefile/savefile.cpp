#include "gamefile/savefile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/history.h"
#include "board/makemove.h"
#include "board/position_check.h"
#include "board/state.h"
#include "board/tables.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/snapshot.h"

namespace {

// Room for the longest line the program writes, with plenty to spare;
// a longer line is no line of a save file.
constexpr int FILE_LINE_SIZE = 160;
// The editor's 10 for a king away from home, plus every move of a game.
constexpr long KING_MOVES_MAX = 10 + GAME_MOVES_MAX;

// The game before a load, put back when the file is refused.
PositionSnapshot before_load;

int side_code(Side s) { return s == NEUTRAL ? 0 : s + 1; }
Side side_of_code(long code) { return code == 0 ? NEUTRAL : static_cast<Side>(code - 1); }

// Reads one text line; false at the end of the file or for a line too
// long to be one the program writes (then marked in *bad).
bool next_line(std::FILE* file, char* line, bool* bad) {
  if (!std::fgets(line, FILE_LINE_SIZE, file)) return false;
  const std::size_t n = std::strlen(line);
  if (n == FILE_LINE_SIZE - 1 && line[n - 1] != '\n') {
    *bad = true;
    return false;
  }
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool blank_line(const char* line) {
  while (is_blank(*line)) ++line;
  return *line == 0;
}

// True when the line holds exactly `count` decimal numbers.
bool parse_numbers(const char* p, long* values, int count) {
  for (int i = 0; i < count; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!(*p == '-' || *p == '+' || (*p >= '0' && *p <= '9'))) return false;
    char* end = nullptr;
    errno = 0;
    values[i] = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE) return false;
    p = end;
    if (*p && !is_blank(*p)) return false;
  }
  return blank_line(p);
}

// The next line as `count` numbers; false when it is missing or malformed.
bool read_numbers(std::FILE* file, long* values, int count) {
  char line[FILE_LINE_SIZE];
  bool bad = false;
  return next_line(file, line, &bad) && parse_numbers(line, values, count);
}

bool within(long v, long lo, long hi) { return v >= lo && v <= hi; }
bool is16(long v) { return within(v, INT16_MIN, INT16_MAX); }
bool is32(long v) { return within(v, INT32_MIN, INT32_MAX); }

// A record line's move: from * 256 + to, plus the promotion code times
// 16384 for a knight, bishop or rook, which only a pawn's step onto the
// last rank can carry.
bool valid_move_code(long v) {
  if (!within(v, 0, 0xFFFF)) return false;
  const long code = v >> 14, from = (v >> 8) & 63, to = v & 0xFF;
  if (!within(to, 0, 63) || from == to) return false;
  if (code == 0) return true;
  const long rank_step = (to >> 3) - (from >> 3), file_step = (to & 7) - (from & 7);
  const bool onto_last_rank = (to >> 3 == 7 && rank_step == 1) || (to >> 3 == 0 && rank_step == -1);
  return onto_last_rank && within(file_step, -1, 1);
}

// Reads the whole file into the game state; false as soon as anything in
// it is not what the program writes. The caller puts the old game back.
bool read_game(Position& pos, std::FILE* file) {
  long v[7];
  if (!read_numbers(file, v, 3)) return false;
  if (!within(v[0], 1, 2) || !within(v[1], 1, 2) || !within(v[2], 0, GAME_MOVES_MAX))
    return false;
  computer_side = static_cast<Side>(v[0] - 1);
  player_side = static_cast<Side>(v[1] - 1);
  pos.last_irreversible = static_cast<int16_t>(v[2]);

  if (!read_numbers(file, v, 4)) return false;
  if (!within(v[0], 0, 1) || !within(v[1], 0, 1) || !within(v[2], 0, KING_MOVES_MAX) ||
      !within(v[3], 0, KING_MOVES_MAX))
    return false;
  pos.castled[WHITE] = static_cast<int16_t>(v[0]);
  pos.castled[BLACK] = static_cast<int16_t>(v[1]);
  pos.king_moves[WHITE] = static_cast<int16_t>(v[2]);
  pos.king_moves[BLACK] = static_cast<int16_t>(v[3]);

  if (!read_numbers(file, v, 2)) return false;
  if (!within(v[0], 0, 2) || !is16(v[1])) return false;
  time_control_mode = static_cast<int16_t>(v[0]);
  move_overhead = static_cast<int16_t>(v[1]);

  if (!read_numbers(file, v, 4)) return false;
  if (!is32(v[0]) || !is32(v[1]) || !is16(v[2]) || !is16(v[3])) return false;
  clock_left[WHITE] = static_cast<int32_t>(v[0]);
  clock_left[BLACK] = static_cast<int32_t>(v[1]);
  moves_left[WHITE] = static_cast<int16_t>(v[2]);
  moves_left[BLACK] = static_cast<int16_t>(v[3]);

  for (int sq = 0; sq < 64; ++sq) {
    if (!read_numbers(file, v, 1)) return false;
    const long kind = v[0] >> 8, code = v[0] & 0xFF;
    if (v[0] < 0 || !within(kind, NO_PIECE, KING) || !within(code, 0, 2)) return false;
    if ((kind == NO_PIECE) != (code == 0)) return false;
    pos.piece_at[sq] = static_cast<PieceKind>(kind);
    pos.side_at[sq] = side_of_code(code);
  }
  if (!position_is_playable(pos)) return false;

  int count = 0;
  for (;;) {
    char line[FILE_LINE_SIZE];
    bool bad = false;
    if (!next_line(file, line, &bad)) {
      if (bad) return false;
      break;
    }
    // Blank lines, such as one left at the end by an editor, are harmless.
    if (blank_line(line)) continue;
    if (count >= GAME_MOVES_MAX || !parse_numbers(line, v, 7)) return false;
    if (!valid_move_code(v[0])) return false;
    if (!is16(v[1]) || !is16(v[2]) || !is32(v[3]) || !is16(v[4])) return false;
    // No game captures a king; a capture leaves a piece on the square.
    if (!within(v[5], NO_PIECE, QUEEN) || !within(v[6], 0, 2)) return false;
    if (v[5] != NO_PIECE && v[6] == 0) return false;
    GameRecordEntry& e = pos.game_record[count];
    e.move = static_cast<PackedMove>(v[0]);
    e.score = static_cast<int16_t>(v[1]);
    e.depth = static_cast<int16_t>(v[2]);
    e.nodes = static_cast<int32_t>(v[3]);
    e.time = static_cast<int16_t>(v[4]);
    e.captured_kind = static_cast<PieceKind>(v[5]);
    e.captured_side = side_of_code(v[6]);
    e.flags = 0;
    ++count;
  }
  pos.last_game_index = static_cast<int16_t>(count - 1);
  return true;
}

// The file does not say who was to move before its first record line:
// that follows from who made the last one, or with no record line it is
// the user, whose turn it was when the game was saved.
void set_record_start_side(Position& pos) {
  const int moves = pos.last_game_index + 1;
  pos.record_start_side = player_side;
  if (moves == 0) return;
  const Side to_move = side_on_move(pos);
  pos.record_start_side = static_cast<int16_t>(moves % 2 == 0 ? to_move : opponent_of[to_move]);
}

}  // namespace

bool save_game_to(const Position& pos, const char* path) {
  std::FILE* file = std::fopen(path, "w");
  if (!file) return false;
  // A game without a capture or pawn move is written with 0, as it always
  // was; loading works the value out from the moves again.
  std::fprintf(file, "%d %d %d\n", computer_side + 1, player_side + 1,
               pos.last_irreversible < 0 ? 0 : pos.last_irreversible);
  std::fprintf(file, "%d %d %d %d\n", pos.castled[WHITE], pos.castled[BLACK], pos.king_moves[WHITE],
               pos.king_moves[BLACK]);
  std::fprintf(file, "%d %d\n", time_control_mode, move_overhead);
  std::fprintf(file, "%ld %ld %d %d\n", static_cast<long>(clock_left[WHITE]),
               static_cast<long>(clock_left[BLACK]), moves_left[WHITE], moves_left[BLACK]);
  for (int sq = 0; sq < 64; ++sq) std::fprintf(file, "%d\n", pos.piece_at[sq] * 256 + side_code(pos.side_at[sq]));
  for (int i = 0; i <= pos.last_game_index; ++i) {
    const GameRecordEntry& e = pos.game_record[i];
    std::fprintf(file, "%d %d %d %ld %d %d %d\n", static_cast<int>(e.move), e.score, e.depth,
                 static_cast<long>(e.nodes), e.time, e.captured_kind, side_code(e.captured_side));
  }
  const bool ok = std::ferror(file) == 0;
  return std::fclose(file) == 0 && ok;
}

int load_game_from(Position& pos, const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  save_position(pos, before_load);
  const bool ok = read_game(pos, file);
  std::fclose(file);
  if (!ok) {
    restore_position(pos, before_load);
    return -1;
  }
  if (clock_left[WHITE] > 0) time_control_mode = 1;
  // The file keeps neither the rook-move counts nor the records' move flags
  // (promotion, en passant) that "undo" needs: both are worked out from the
  // record's moves.
  for (int16_t& n : pos.corner_moves) n = 0;
  rebuild_board_state(pos);
  if (!infer_record_flags(pos)) forget_position_history(pos);
  set_record_start_side(pos);
  // The file keeps no en-passant square: the last move gives it, and the
  // position before the first move has none.
  pos.record_start_ep = -1;
  pos.ep_square = en_passant_square_of_record(pos);
  iteration_depth = 0;
  return 1;
}

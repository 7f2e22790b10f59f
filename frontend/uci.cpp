#include "frontend/uci.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/legal.h"
#include "board/notation.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/book.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/input.h"
#include "frontend/moveentry.h"
#include "frontend/options.h"
#include "frontend/pending.h"
#include "frontend/rootset.h"
#include "frontend/searchinput.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/score.h"
#include "search/select.h"
#include "search/threads.h"
#include "search/thread.h"
#include "search/tt.h"

int16_t uci_mode;

namespace {

// Room for the longest line the reader takes, more than a whole game's
// moves in one "position" line.
constexpr std::size_t UCI_LINE_SIZE = LINE_BUFFER_SIZE;
constexpr std::size_t WORD_SIZE = 128;

bool own_book = true;
// When the running "go" began, for the time of the info lines.
int64_t go_start_ms;
// The limits of the running "go". A "go ponder" search runs without a
// limit until "ponderhit" makes it the engine's move, with the time the
// clocks of that "go" give it.
SearchLimits go_limits;
bool pondering = false;
int32_t ponder_move_limit_ms;
Side searched_side = WHITE;

// ---------------------------------------------------------------- words


bool same_name(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// Appends the word to text with a blank between words, as far as it fits.
void append_word(char* text, std::size_t cap, const char* word) {
  std::size_t n = std::strlen(text);
  if (n > 0 && n + 1 < cap) text[n++] = ' ';
  while (*word && n + 1 < cap) text[n++] = *word++;
  text[n] = 0;
}

// A decimal number, kept within 0 .. INT32_MAX; false when the word is none.
bool read_count(const char*& p, long long& value) {
  char word[WORD_SIZE];
  const char* before = p;
  if (!next_word(p, word, sizeof word)) return false;
  char* end = nullptr;
  const long long v = std::strtoll(word, &end, 10);
  if (end == word || *end != 0) {
    p = before;
    return false;
  }
  value = v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : v;
  return true;
}

// ---------------------------------------------------------------- replies

void print_id() {
  std::printf("id name Veldrane %s\n", ENGINE_VERSION);
  std::printf("id author the Veldrane developers\n");
  std::printf("option name Hash type spin default %d min %d max %d\n", TT_DEFAULT_MEGABYTES,
              TT_MIN_MEGABYTES, TT_MAX_MEGABYTES);
  std::printf("option name OwnBook type check default true\n");
  std::printf("option name Clear Hash type button\n");
  for (int i = 0; i < spin_option_count; ++i) {
    const SpinOption& o = spin_options[i];
    std::printf("option name %s type spin default %d min %d max %d\n", o.name, o.default_value,
                o.min, o.max);
  }
  std::printf("option name Ponder type check default false\n");
  for (int i = 0; i < check_option_count; ++i)
    std::printf("option name %s type check default %s\n", check_options[i].name,
                check_options[i].default_value ? "true" : "false");
  std::printf("uciok\n");
}

// The Hash option's value: a whole number of megabytes within the range
// the option offers; false for anything else.
bool read_megabytes(const char* value, int32_t& megabytes) {
  if (*value == 0) return false;
  for (const char* c = value; *c; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
  errno = 0;
  const long long v = std::strtoll(value, nullptr, 10);
  if (errno == ERANGE || v < TT_MIN_MEGABYTES || v > TT_MAX_MEGABYTES) return false;
  megabytes = static_cast<int32_t>(v);
  return true;
}

void hash_option(const char* value) {
  int32_t megabytes = 0;
  if (!read_megabytes(value, megabytes)) {
    std::printf(
        "info string Hash takes a number of megabytes from %d to %d, not \"%s\"; it keeps %d MB\n",
        TT_MIN_MEGABYTES, TT_MAX_MEGABYTES, value, tt_megabytes());
    return;
  }
  if (!resize_tt(megabytes))
    std::printf("info string not enough memory for a %d MB hash table; it keeps %d MB\n", megabytes,
                tt_megabytes());
}

void spin_option(const SpinOption& o, const char* value) {
  if (!o.set(value))
    std::printf("info string %s takes %s from %d to %d, not \"%s\"; it keeps %d\n", o.name,
                o.counts, o.min, o.max, value, o.current());
}

// Whether the GUI will send "go ponder": the engine ponders when told to
// whatever this says, and a GUI sends it only to an engine that lists the
// option.
bool ponder_option = false;

void check_option(const char* name, bool& flag, const char* value) {
  if (same_name(value, "true") || same_name(value, "false"))
    flag = same_name(value, "true");
  else
    std::printf("info string %s takes true or false, not \"%s\"; it keeps %s\n", name, value,
                flag ? "true" : "false");
}

// "setoption name NAME [value VALUE]"; names are read without regard to case.
void setoption_command(const char* p) {
  char word[WORD_SIZE], name[WORD_SIZE] = "", value[WORD_SIZE] = "";
  if (!next_word(p, word, sizeof word) || std::strcmp(word, "name") != 0) return;
  char* target = name;
  while (next_word(p, word, sizeof word)) {
    if (target == name && std::strcmp(word, "value") == 0) {
      target = value;
      continue;
    }
    append_word(target, WORD_SIZE, word);
  }
  if (same_name(name, "Hash")) {
    hash_option(value);
  } else if (same_name(name, "OwnBook")) {
    own_book = same_name(value, "true");
    if (!own_book) book_off();
  } else if (same_name(name, "Clear Hash")) {
    clear_tt();
  } else if (same_name(name, "Ponder")) {
    check_option("Ponder", ponder_option, value);
  } else if (const SpinOption* o = find_spin_option_any_case(name)) {
    spin_option(*o, value);
  } else if (const CheckOption* c = find_check_option_any_case(name)) {
    check_option(c->name, *c->value, value);
  }
}

// ---------------------------------------------------------------- position

// A move of the side to move in coordinate form (e2e4, e1g1, e7e8q).
bool play_coordinate_move(const char* word) {
  if (!looks_like_move(word)) return false;
  player_side = side_on_move(position);
  computer_side = opponent_of[player_side];
  PackedMove played = 0;
  return parse_user_move(word, EntryMode::PLAY, &played) == 1;
}

void start_position() {
  reset_game();
  if (!own_book) book_off();
}

// Why there is no position to search, after a "position" line that set none
// up; empty while there is one. A move of the last good position would be
// illegal in the one the GUI meant.
char no_position_reason[WORD_SIZE * 2] = "";

void refuse_position(const char* reason, const char* detail) {
  std::snprintf(no_position_reason, sizeof no_position_reason, "%s%s", reason, detail);
  std::printf("info string no position until the next good one: %s\n", no_position_reason);
}

// The moves from `p` on, as the line gave them, after the first of them was
// refused: the position stands after the moves before it.
void report_moves_not_played(const char* p, const char* refused) {
  while (is_blank(*p)) ++p;
  int n = static_cast<int>(std::strlen(p));
  while (n > 0 && is_blank(p[n - 1])) --n;
  std::printf("info string illegal move %s; not played: %.*s\n", refused, n, p);
}

// "position startpos|fen FEN [moves M...]". The moves before the first
// illegal one stand; a refused FEN leaves no position at all.
void position_command(const char* p) {
  char word[WORD_SIZE];
  if (!next_word(p, word, sizeof word) ||
      (std::strcmp(word, "startpos") != 0 && std::strcmp(word, "fen") != 0)) {
    refuse_position("position needs startpos or fen", "");
    return;
  }
  if (std::strcmp(word, "startpos") == 0) {
    start_position();
  } else {
    char fen[WORD_SIZE] = "";
    const char* rest = p;
    while (next_word(p, word, sizeof word) && std::strcmp(word, "moves") != 0) {
      append_word(fen, sizeof fen, word);
      rest = p;
    }
    p = rest;
    if (!set_position_from_fen(fen)) {
      refuse_position("illegal position ", fen);
      return;
    }
  }
  no_position_reason[0] = 0;
  if (!next_word(p, word, sizeof word) || std::strcmp(word, "moves") != 0) return;
  for (const char* at = p; next_word(p, word, sizeof word); at = p) {
    if (play_coordinate_move(word)) continue;
    report_moves_not_played(at, word);
    return;
  }
}

// ---------------------------------------------------------------- go

struct GoArguments {
  long long wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0;
  long long movetime = 0, depth = 0, nodes = 0, mate = 0;
  bool infinite = false, ponder = false;
  // A depth, node count, move time or mate of 0 was given: no search at all
  // fits it, and the GUI waits for a move.
  bool at_once = false;
};

// The words of "go" that end the moves after "searchmoves".
bool is_go_word(const char* word) {
  for (const char* w : {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth", "nodes", "mate",
                        "infinite", "ponder", "searchmoves"})
    if (std::strcmp(word, w) == 0) return true;
  return false;
}

GoArguments read_go(const char* p) {
  GoArguments g;
  char word[WORD_SIZE];
  while (next_word(p, word, sizeof word)) {
    long long* number = std::strcmp(word, "wtime") == 0       ? &g.wtime
                        : std::strcmp(word, "btime") == 0     ? &g.btime
                        : std::strcmp(word, "winc") == 0      ? &g.winc
                        : std::strcmp(word, "binc") == 0      ? &g.binc
                        : std::strcmp(word, "movestogo") == 0 ? &g.movestogo
                        : std::strcmp(word, "movetime") == 0  ? &g.movetime
                        : std::strcmp(word, "depth") == 0     ? &g.depth
                        : std::strcmp(word, "nodes") == 0     ? &g.nodes
                        : std::strcmp(word, "mate") == 0      ? &g.mate
                                                              : nullptr;
    if (number) {
      const bool limit = number == &g.movetime || number == &g.depth || number == &g.nodes ||
                         number == &g.mate;
      if (read_count(p, *number) && limit && *number == 0) g.at_once = true;
    } else if (std::strcmp(word, "infinite") == 0) {
      g.infinite = true;
    } else if (std::strcmp(word, "ponder") == 0) {
      g.ponder = true;
    }
  }
  return g;
}

int16_t depth_within_limits(long long plies) {
  return static_cast<int16_t>(plies < 1 ? 1 : plies > 29 ? 29 : plies);
}

// The margin "go movetime N" keeps for the GUI's reading of the reply and
// for a busy machine: 5 ms and a twentieth of the time, at most 50 ms.
long long movetime_margin_ms(long long movetime) {
  const long long margin = 5 + movetime / 20;
  return margin < 50 ? margin : 50;
}

// The time of the search for `side`: a move time is used whole; a clock
// sets the time control as the GUI's clock sets it under the xboard
// protocol, and the limits get the target of its budget. Returns the move's
// hard time limit in milliseconds, 0 for none.
int32_t set_go_time(const GoArguments& g, Side side, SearchLimits& limits) {
  if (g.movetime > 0) {
    limits.whole_move_time = true;
    const long long limit = g.movetime - movetime_margin_ms(g.movetime) - move_overhead_ms;
    return static_cast<int32_t>(limit < 1 ? 1 : limit < INT32_MAX ? limit : INT32_MAX);
  }
  const long long own = side == WHITE ? g.wtime : g.btime;
  const long long other = side == WHITE ? g.btime : g.wtime;
  if (own < 0) return 0;
  const long long increment = side == WHITE ? g.winc : g.binc;
  time_increment_ms = static_cast<int32_t>(increment);
  time_increment = static_cast<int32_t>(increment / 1000);
  if (g.movestogo > 0) {
    time_control_mode = 1;
    control_moves = static_cast<int16_t>(g.movestogo < INT16_MAX ? g.movestogo : INT16_MAX);
    moves_left[side] = control_moves;
  } else {
    time_control_mode = 2;
  }
  set_gui_clocks(own, other < 0 ? own : other);
  const MoveBudget budget = gui_move_budget();
  limits.target_ms = budget.target_ms;
  return budget.limit_ms;
}

// Whether the time control limits the search at all.
bool timed(const GoArguments& g) { return g.movetime > 0 || (searched_side == WHITE ? g.wtime : g.btime) >= 0; }

void print_bestmove(PackedMove best, PackedMove reply) {
  if (best == 0) {
    std::printf("bestmove 0000\n");
    return;
  }
  LineText line = start_line_text(position);
  line_move_to_text(position, line, best);
  char best_text[sizeof move_text];
  std::memcpy(best_text, move_text, sizeof best_text);
  if (reply == 0) {
    std::printf("bestmove %s\n", best_text);
    return;
  }
  line_move_to_text(position, line, reply);
  std::printf("bestmove %s ponder %s\n", best_text, move_text);
}

// After an infinite or pondering search that ended by itself, the best move
// waits for "stop" or "ponderhit". Another line ends the wait too, and is
// carried out after the best move: *after gets it.
void wait_for_stop(char* after, std::size_t cap) {
  after[0] = 0;
  char line[UCI_LINE_SIZE];
  while (input_read_line(line, sizeof line)) {
    char word[WORD_SIZE];
    const char* p = line;
    if (!next_word(p, word, sizeof word)) continue;
    if (std::strcmp(word, "isready") == 0) {
      std::printf("readyok\n");
      continue;
    }
    if (std::strcmp(word, "quit") == 0) quit_requested = 1;
    if (std::strcmp(word, "stop") != 0 && std::strcmp(word, "ponderhit") != 0 &&
        std::strcmp(word, "quit") != 0)
      std::snprintf(after, cap, "%s", line);
    return;
  }
  quit_requested = 1;
}

// A "go" with no position to search has no move; an infinite or pondering
// one still keeps its "bestmove" for the "stop" or "ponderhit" the GUI
// sends, as after any search.
void answer_without_position(const GoArguments& g) {
  std::printf("info string no position to search: %s\n", no_position_reason);
  char after[UCI_LINE_SIZE] = "";
  if (g.infinite || g.ponder) wait_for_stop(after, sizeof after);
  print_bestmove(0, 0);
  if (after[0]) uci_command(after);
}

void go_command(const char* p) {
  const GoArguments g = read_go(p);
  if (no_position_reason[0]) {
    answer_without_position(g);
    return;
  }
  searched_side = side_on_move(position);
  computer_side = searched_side;
  player_side = opponent_of[searched_side];
  go_limits = SearchLimits{};
  go_limits.lines = search_settings.lines;
  go_limits.selective = search_settings.selective;
  read_searchmoves(p, is_go_word, go_limits);
  // A zero limit is answered at once with the move of the first iteration,
  // which always completes.
  go_limits.depth = g.at_once      ? 1
                    : g.depth > 0  ? depth_within_limits(g.depth)
                    : g.mate > 0   ? depth_within_limits(2 * g.mate + 1)
                                   : DEEPEST_ITERATION;
  go_limits.nodes = static_cast<int32_t>(g.nodes);
  const int32_t limit_ms = set_go_time(g, searched_side, go_limits);
  // Without a clock, a depth or a node count the search lasts until "stop".
  const bool until_stop =
      g.infinite || (!g.at_once && !timed(g) && g.depth == 0 && g.nodes == 0 && g.mate == 0);
  pondering = g.ponder;
  ponder_move_limit_ms = limit_ms;
  const bool unlimited = until_stop || pondering || !timed(g);
  go_limits.infinite = unlimited;
  // A GUI analyses with "go infinite", at full strength.
  if (!g.infinite) play_at_level(go_limits, strength_setting_play());

  update_elapsed(true);
  go_start_ms = now_ms();
  search_purpose = SEARCH_FOR_GUI;
  go_limits.turn_limit_ms = unlimited ? 0 : limit_ms;
  go_limits.turn_start_ms = now_ms();
  start_turn_watch();
  PackedMove reply = 0;
  const PackedMove best = search_for_gui(position, searched_side, go_limits, &reply);
  const bool stopped = stopped_by_input != 0;
  search_purpose = SEARCH_FOR_MOVE;
  start_turn_watch();

  char after[UCI_LINE_SIZE] = "";
  if ((until_stop || pondering) && !stopped) wait_for_stop(after, sizeof after);
  pondering = false;
  print_bestmove(best, reply);
  if (after[0]) uci_command(after);
}

// Lines that are answered while the engine thinks.
void answer_during_search(const char* line) {
  char word[WORD_SIZE];
  const char* p = line;
  if (!next_word(p, word, sizeof word)) return;
  if (std::strcmp(word, "isready") == 0) {
    std::printf("readyok\n");
  } else if (std::strcmp(word, "ponderhit") == 0 && pondering) {
    // The GUI's predicted move was played: the search goes on as the
    // engine's move, with the time of that move from now on.
    pondering = false;
    compute_time_target(searched_side, MoveMode::PLAY, go_limits);
    update_elapsed(true);
    go_limits.turn_limit_ms = ponder_move_limit_ms;
    go_limits.turn_start_ms = now_ms();
  }
}

constexpr LineRule search_lines[] = {
    {"isready", LineEffect::ANSWERED},
    {"ponderhit", LineEffect::ANSWERED},
    {"stop", LineEffect::STOPS},
    {"quit", LineEffect::STOPS},
};
constexpr LineRules search_rules{search_lines, sizeof search_lines / sizeof search_lines[0],
                                 answer_during_search};

// The search's mate scores in moves.
void print_score(int16_t score) {
  if (is_mate_score(score)) {
    std::printf("score mate %d", mate_in_moves(score));
  } else {
    std::printf("score cp %d", score);
  }
}

}  // namespace

void enter_uci_mode() {
  uci_mode = 1;
  // The console prompt before "uci" has no line end: the GUI must read the
  // "id" line as a line of its own.
  if (!xboard_mode) std::printf("\n");
  xboard_mode = 1;  // no prompt, board or other console output
  gui_search_rules = &search_rules;
  print_id();
}

void uci_command(const char* line) {
  char word[WORD_SIZE];
  const char* p = line;
  if (!next_word(p, word, sizeof word)) return;
  if (std::strcmp(word, "uci") == 0) {
    print_id();
  } else if (std::strcmp(word, "isready") == 0) {
    std::printf("readyok\n");
  } else if (std::strcmp(word, "setoption") == 0) {
    setoption_command(p);
  } else if (std::strcmp(word, "ucinewgame") == 0) {
    start_position();
    no_position_reason[0] = 0;
    clear_tt();
  } else if (std::strcmp(word, "position") == 0) {
    position_command(p);
  } else if (std::strcmp(word, "go") == 0) {
    go_command(p);
  } else if (std::strcmp(word, "quit") == 0) {
    quit_requested = 1;
  }
  // "stop" and "ponderhit" with no search, "debug", "register" and every
  // unknown line are ignored.
}

void uci_loop() {
  char line[UCI_LINE_SIZE];
  while (!quit_requested) {
    if (!input_read_line(line, sizeof line)) {
      quit_requested = 1;
      break;
    }
    // A line longer than the reader takes has been refused with a message
    // and comes as an empty line.
    uci_command(line);
  }
}

void print_uci_info(int16_t score, const PackedMove* pv, char marker, int multipv) {
  // A line with no move to show would tell the GUI nothing about its depth.
  const int shown =
      pv[1] == 0 ? 0 : legal_line_length(position, position.side_at[move_from(pv[1])], pv, MAX_PLY - 3, 2);
  if (shown == 0) return;
  const int64_t ms = now_ms() - go_start_ms;
  const long long nodes = searched_nodes();
  const long long nps = ms > 0 ? nodes * 1000 / ms : 0;
  // Plies below the root: a node at ply P lies P - 1 moves from it.
  std::printf("info depth %d seldepth %d ", iteration_depth, searched_max_ply() - 1);
  if (multipv > 0) std::printf("multipv %d ", multipv);
  print_score(score);
  if (marker == '+') std::printf(" lowerbound");
  if (marker == '-') std::printf(" upperbound");
  std::printf(" nodes %lld nps %lld time %lld hashfull %d", nodes, nps, static_cast<long long>(ms), tt_permille_used());
  std::printf(" pv");
  LineText line = start_line_text(position);
  for (int i = 1; i <= shown; ++i) {
    line_move_to_text(position, line, pv[i]);
    std::printf(" %s", move_text);
  }
  std::printf("\n");
}

void print_uci_currmove(PackedMove move, int number) {
  if (now_ms() - go_start_ms < 1000) return;
  LineText line = start_line_text(position);
  line_move_to_text(position, line, move);
  std::printf("info currmove %s currmovenumber %d\n", move_text, number);
}

#include "frontend/commands.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/history.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/ordering.h"
#include "board/perft.h"
#include "board/position_check.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "frontend/display.h"
#include "frontend/editor.h"
#include "frontend/filecommands.h"
#include "frontend/game.h"
#include "frontend/input.h"
#include "frontend/mainloop.h"
#include "frontend/moveentry.h"
#include "frontend/options.h"
#include "frontend/rootset.h"
#include "frontend/searchinput.h"
#include "frontend/uci.h"
#include "search/alphabeta.h"
#include "search/bench.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/selective.h"
#include "search/threads.h"
#include "search/tt.h"

int16_t force_mode;
int16_t analyze_mode;
int16_t easy_mode = 1;
int16_t beep_enabled = 1;
int16_t reverse_view;
int16_t post_thinking = 1;

namespace {

template <typename T>
void toggle(T& flag) {
  flag = flag ? 0 : 1;
}

// The text after the line's first word, blanks skipped.
const char* rest_of_line(const char* line) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Reads a decimal number at *p; false when there is none.
bool scan_long(const char*& p, long& value) {
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == p) return false;
  p = end;
  value = v;
  return true;
}

// Reads a decimal number of seconds with an optional fraction ("0.3",
// "2", ".5") at *p as milliseconds; digits past the third decimal are read
// and dropped. False when there is no number.
bool scan_seconds_ms(const char*& p, long long& ms) {
  while (*p == ' ' || *p == '\t') ++p;
  const char* q = p;
  const bool negative = *q == '-';
  if (*q == '-' || *q == '+') ++q;
  long long whole = 0, fraction = 0;
  int scale = 1000;
  bool digits = false;
  for (; std::isdigit(static_cast<unsigned char>(*q)); ++q, digits = true)
    if (whole < 1000000000) whole = whole * 10 + (*q - '0');
  if (*q == '.') {
    for (++q; std::isdigit(static_cast<unsigned char>(*q)); ++q, digits = true)
      if (scale > 1) fraction += (*q - '0') * (scale /= 10);
  }
  if (!digits) return false;
  p = q;
  ms = (whole * 1000 + fraction) * (negative ? -1 : 1);
  return true;
}

// Milliseconds as seconds: "3", "0.3", "1.25".
void print_seconds(long long ms) {
  if (ms < 0) {
    std::printf("-");
    ms = -ms;
  }
  std::printf("%lld", ms / 1000);
  long long fraction = ms % 1000;
  if (fraction == 0) return;
  int width = 3;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --width;
  }
  std::printf(".%0*lld", width, fraction);
}

int32_t clamp32(long long v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void print_features() {
  std::printf("\nfeature colors=1\n");
  std::printf("feature myname=\"Veldrane %s\"\n", ENGINE_VERSION);
  std::printf("feature time=1\n");
  std::printf("feature pause=0\n");
  std::printf("feature sigint=0\n");
  std::printf("feature sigterm=0\n");
  std::printf("feature reuse=0\n");
  std::printf("feature analyze=1\n");
  std::printf("feature ping=1\n");
  std::printf("feature setboard=1\n");
  std::printf("feature memory=1\n");
  std::printf("feature smp=1\n");
  for (int i = 0; i < spin_option_count; ++i) {
    const SpinOption& o = spin_options[i];
    std::printf("feature option=\"%s -spin %d %d %d\"\n", o.name, o.default_value, o.min, o.max);
  }
  for (int i = 0; i < check_option_count; ++i)
    std::printf("feature option=\"%s -check %d\"\n", check_options[i].name, check_options[i].default_value ? 1 : 0);
  std::printf("feature exclude=1\n");
  std::printf("feature done=1\n");
}

// How long the last ponder search took, in milliseconds; 0 when there
// was none or its prediction failed.
int64_t ponder_ms = 0;

// Thinking on the position after the predicted reply while the user is to
// move, so that a correct prediction continues from the pondered depth.
// Any line stops it at once; the predicted move continues it as the
// engine's move, any other line leaves it behind.
void ponder_before_input() {
  std::fflush(stdout);
  const int64_t start_ms = now_ms();
  interval_start = now_seconds();
  packed_to_text(position, hint_move);
  char guess[sizeof move_text];
  std::memcpy(guess, move_text, sizeof guess);
  if (parse_user_move(guess, EntryMode::PLAY_QUIETLY, nullptr)) {
    search_purpose = SEARCH_PONDER;
    choose_move(position, computer_side, MoveMode::SEARCH_ONLY);
    search_purpose = SEARCH_FOR_MOVE;
    stopped_by_input = 0;
    parse_user_move(guess, EntryMode::TAKE_BACK_QUIET, nullptr);
    if (iteration_depth > 0) --iteration_depth;
  }
  ponder_credit = static_cast<int32_t>(now_seconds() - interval_start);
  ponder_ms = now_ms() - start_ms;
}

// Whether the engine thinks on the opponent's time now: after "hard", once
// the book is left, with a reply to expect. At the console always then;
// under xboard only in a game the engine plays, not in force mode or
// after the game's end.
bool ponder_wanted() {
  // A level plays as it looks: not on the opponent's time, which would
  // search the reply at full strength.
  if (easy_mode || hint_move == 0 || book_lines != nullptr || analyze_mode || search_settings.strength_limited) return false;
  if (!xboard_mode) return true;
  return !uci_mode && !force_mode && !game_over && player_side == side_on_move(position);
}

// A ponder search that the predicted move made the engine's move has
// already spent its time on it: the GUI's clock target is cut by it, as
// the time rules cut theirs (search/clock.h), unless the score has fallen
// meanwhile. The hard limit stays the clock's.
void credit_ponder_time(MoveBudget& budget) {
  if (iteration_depth == 0 || ponder_ms <= 0 || budget.target_ms <= 0) return;
  if (move_list[0].score <= score_average - score_margin) return;
  const int64_t target = budget.target_ms - ponder_ms;
  budget.target_ms = static_cast<int32_t>(target < 1 ? 1 : target);
}

// The GUI's last "time" and "otim" values, in milliseconds. xboard sends
// them before every engine move, but may send them before the "white" or
// "black" that names the engine's colour, or before the opponent's move
// after which a "go" follows; they belong to the engine and its opponent
// whatever that colour turns out to be. A new game or time control drops
// them.
bool gui_clocks_told = false;
long long gui_own_ms = 0;
long long gui_opponent_ms = 0;

void apply_gui_clocks() {
  if (!gui_clocks_told) return;
  clock_left[computer_side] = clamp32(gui_own_ms / 1000);
  clock_left[player_side] = clamp32(gui_opponent_ms / 1000);
}

// Centiseconds as milliseconds, within what any clock can show.
long long centis_to_ms(long centis) {
  constexpr long long CENTIS_MAX = 1'000'000'000'000LL;
  return 10 * (centis > CENTIS_MAX ? CENTIS_MAX : centis < -CENTIS_MAX ? -CENTIS_MAX : centis);
}

void clock_command(const char* line, bool own) {
  const char* p = rest_of_line(line);
  long centis = 0;
  if (!scan_long(p, centis)) return;
  if (!gui_clocks_told) {
    gui_own_ms = clock_left[computer_side] * 1000LL;
    gui_opponent_ms = clock_left[player_side] * 1000LL;
    gui_clocks_told = true;
  }
  (own ? gui_own_ms : gui_opponent_ms) = centis_to_ms(centis);
  apply_gui_clocks();
}

// "st N": N seconds for every move.
void fixed_time_command(const char* line) {
  const char* p = rest_of_line(line);
  long seconds = 0;
  if (!scan_long(p, seconds) || seconds < 0) return;
  time_control_mode = 0;
  control_minutes = static_cast<int16_t>(seconds > INT16_MAX ? INT16_MAX : seconds);
  reset_clocks();
  response_time = clamp32(seconds);
  gui_clocks_told = false;
}

// "sd N": the deepest iteration.
void depth_limit_command(const char* line) {
  const char* p = rest_of_line(line);
  long depth = 0;
  if (!scan_long(p, depth)) return;
  max_depth = static_cast<int16_t>(depth < 1 ? 1 : depth > 29 ? 29 : depth);
}

// The margin a fixed time per move keeps for the GUI's reading of the reply
// and for a busy machine: a tenth of the time and 50 ms, at most a second;
// of a short time a fifth instead of the 50 ms, so that what is left can
// always be spent.
long long time_margin_ms(long long budget_ms) {
  const long long part = budget_ms / 5 < 50 ? budget_ms / 5 : 50;
  const long long margin = budget_ms / 10 + part;
  return margin < 1000 ? margin : 1000;
}

// A time the turn timer takes: at least a millisecond, since 0 means none.
int32_t clamp_ms(long long ms) {
  return ms < 1 ? 1 : ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

// A fixed time per move: that time, and no more than the clock shows when
// the GUI tells it, less the margin. The time rules count whole seconds.
MoveBudget fixed_time_budget() {
  const long long per_move = response_time * 1000LL;
  const long long budget = gui_clocks_told && gui_own_ms < per_move ? gui_own_ms : per_move;
  return MoveBudget{0, clamp_ms(budget - time_margin_ms(budget) - move_overhead_ms)};
}

// The share of a whole game's clock that a move aims at: a thirtieth, and
// with the selective search a fifteenth. That search stops its iterations
// early (a stable best move spends a quarter to a half of the target), so
// at a thirtieth it ended its games with a third of its clock unused; in
// games a twentieth scored better than a thirtieth, and a fifteenth better
// than a twentieth.
constexpr int CLOCK_SHARE = 30;
constexpr int SELECTIVE_CLOCK_SHARE = 15;

// A clock: the time rules aim at an equal share of what is left for the
// moves up to the next time control, with one move to spare, or on a clock
// for the whole game at its share of it and three quarters of the
// increment (the increment comes only after the move, and the GUI's and
// the pipes' share of each move is paid from it). However far the rules
// stretch the target, a move takes at most five times it and never more
// than a fifth of what is left, so that a clock of a few moves' worth, or
// one that has run down, still lasts. The move overhead comes off both, as
// the time each move loses beside the thinking.
MoveBudget clock_budget() {
  const long long left = gui_own_ms > 0 ? gui_own_ms : 0;
  long long target;
  if (time_control_mode == 1) {
    const long long to_go = moves_left[computer_side] > 1 ? moves_left[computer_side] : 1;
    target = left / (to_go + 1);
  } else {
    const bool selective = search_settings.selective && !strength_setting_play().weakens();
    target = left / (selective ? SELECTIVE_CLOCK_SHARE : CLOCK_SHARE) + 3LL * time_increment_ms / 4;
  }
  const long long limit = 5 * target < left / 5 ? 5 * target : left / 5;
  return MoveBudget{clamp_ms((target < limit ? target : limit) - move_overhead_ms),
                    clamp_ms(limit - move_overhead_ms)};
}

// The budget of the engine's move and when its turn began: set as the
// interpreter hands the turn over; no turn limit holds while it reads
// lines.
MoveBudget turn_budget{0, 0};
int64_t turn_start_ms = 0;

}  // namespace

SearchLimits engine_move_limits() {
  SearchLimits limits = settings_limits();
  play_at_level(limits, strength_setting_play());
  limits.target_ms = turn_budget.target_ms;
  // Playing both sides the engine reads no input and keeps no turn limit:
  // an interrupt stops it.
  limits.turn_limit_ms = engine_plays_both ? 0 : turn_budget.limit_ms;
  limits.turn_start_ms = turn_start_ms;
  apply_excluded_moves(limits, true);
  return limits;
}

void set_gui_clocks(long long own_ms, long long opponent_ms) {
  gui_own_ms = own_ms;
  gui_opponent_ms = opponent_ms;
  gui_clocks_told = true;
  apply_gui_clocks();
}

MoveBudget gui_move_budget() {
  if (!xboard_mode) return MoveBudget{0, 0};
  if (time_control_mode == 0) return fixed_time_budget();
  if (!gui_clocks_told) return MoveBudget{0, 0};
  return clock_budget();
}

namespace {

// "memory N": a transposition table of at most N megabytes, empty. When
// there is not enough memory the table stays as it was.
void memory_command(const char* line) {
  const char* p = rest_of_line(line);
  long megabytes = 0;
  if (!scan_long(p, megabytes)) return;
  const int32_t wanted = clamp32(megabytes);
  if (resize_tt(wanted)) return;
  std::printf("%sNot enough memory for a %ld MB hash table; it keeps %d MB\n",
              xboard_mode ? "tellusererror " : "", megabytes, tt_megabytes());
}

// "COMMAND N", a line that sets the number setting of `option_name` (of
// frontend/options): a bad number is refused and the setting stays. The
// console's refusal says what the number counts and what it keeps.
void number_setting_command(const char* line, const char* command, const char* option_name,
                            const char* counts) {
  const SpinOption* option = find_spin_option_any_case(option_name);
  if (option == nullptr || option->set(rest_of_line(line))) return;
  if (xboard_mode)
    std::printf("Error (%s takes a number from %d to %d): %s\n", command, option->min, option->max, line);
  else
    std::printf("%s takes %s from %d to %d; it keeps %d\n", command, counts, option->min, option->max,
                option->current());
}

// "strength N" sets a level of rating N, "strength full" the full
// strength again.
void strength_command(const char* line) {
  const char* p = rest_of_line(line);
  char word[16] = "";
  const char* q = p;
  if (next_word(q, word, sizeof word) && std::strcmp(word, "full") == 0 && !next_word(q, word, sizeof word)) {
    search_settings.strength_limited = false;
    return;
  }
  int elo = 0;
  if (read_bounded_number(p, LEVEL_ELO_MIN, LEVEL_ELO_MAX, elo)) {
    search_settings.strength_elo = static_cast<int16_t>(elo);
    search_settings.strength_limited = true;
    return;
  }
  if (xboard_mode) {
    std::printf("Error (strength takes a rating from %d to %d, or full): %s\n", LEVEL_ELO_MIN, LEVEL_ELO_MAX,
                line);
  } else if (search_settings.strength_limited) {
    std::printf("strength takes a rating from %d to %d, or full; it keeps %d\n", LEVEL_ELO_MIN, LEVEL_ELO_MAX,
                search_settings.strength_elo);
  } else {
    std::printf("strength takes a rating from %d to %d, or full; it keeps full\n", LEVEL_ELO_MIN, LEVEL_ELO_MAX);
  }
}

// "selective on" or "selective off": the selective search or the classic
// one, as the SelectiveSearch option sets it.
void selective_command(const char* line) {
  char word[16];
  const char* p = rest_of_line(line);
  const bool read = next_word(p, word, sizeof word);
  if (read && std::strcmp(word, "on") == 0) {
    search_settings.selective = true;
  } else if (read && std::strcmp(word, "off") == 0) {
    search_settings.selective = false;
  } else if (xboard_mode) {
    std::printf("Error (selective takes on or off): %s\n", line);
  } else {
    std::printf("selective takes on or off; it is %s\n", search_settings.selective ? "on" : "off");
  }
}

// "option NAME=VALUE": xboard sets an option the engine offered with a
// "feature option" line. A bad value is refused and the setting stays.
void option_command(const char* line) {
  const char* p = rest_of_line(line);
  const char* equals = std::strchr(p, '=');
  const std::size_t length = equals ? static_cast<std::size_t>(equals - p) : 0;
  if (const CheckOption* check = equals ? find_check_option(p, length) : nullptr) {
    const char* value = equals + 1;
    if ((value[0] == '0' || value[0] == '1') && value[1 + std::strspn(value + 1, " \t\r\n")] == 0)
      *check->value = value[0] == '1';
    else
      std::printf("Error (%s takes 0 or 1): %s\n", check->name, line);
    return;
  }
  const SpinOption* option = equals ? find_spin_option(p, length) : nullptr;
  if (option == nullptr) {
    std::printf("Error (bad option): %s\n", line);
    return;
  }
  if (!option->set(equals + 1))
    std::printf("Error (%s takes %s from %d to %d): %s\n", option->name, option->counts, option->min,
                option->max, line);
}

// "ping N" is answered "pong N" with N as it was sent, whatever it is, so
// that a GUI finds the answer to each of its pings; a bare "ping" gets a
// bare "pong", since its sender waits for an answer all the same.
void ping_command(const char* line) {
  const char* p = rest_of_line(line);
  int n = static_cast<int>(std::strcspn(p, "\r\n"));
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t')) --n;
  if (n == 0)
    std::printf("pong\n");
  else
    std::printf("pong %.*s\n", n, p);
}

// Analyze mode: whether the position still needs (more) analysis, and the
// depth a search stopped by input had reached, to go on from there when the
// line left the position as it was.
bool analysis_wanted = false;
int16_t analysis_depth = 0;

// What "." reports of the analysis: the running search's figures, or
// those the last one ended with.
struct AnalysisStatus {
  int32_t centis = 0;
  int64_t nodes = 0;
  int16_t depth = 0;
};
AnalysisStatus last_analysis;
// The record's last index in the analysed position: while a root move is
// searched, it is the record's next entry.
int16_t analysis_root_index = -1;
// The legal moves of the analysed position: the search's root list holds
// moves that leave the king attacked too, and while it runs the board is
// not the root's to tell them apart.
// No position has more than 218 legal moves.
constexpr int MAX_MOVES_IN_POSITION = 256;
PackedMove legal_root_moves[MAX_MOVES_IN_POSITION];
int legal_root_count = 0;

// Trying the moves leaves traces in the position that the search would
// read (it must search as it does without this), so the position is put
// back whole.
void note_legal_root_moves(Side side) {
  static Position saved;
  saved = position;
  const PackedMove saved_order = ordering.order_move;
  legal_root_count = 0;
  generate_moves(position, 2, side);
  for (int i = ply_start[2]; i < ply_start[3] && legal_root_count < MAX_MOVES_IN_POSITION; ++i)
    if (is_legal_move(position, side, move_list[i])) legal_root_moves[legal_root_count++] = pack_entry(move_list[i]);
  position = saved;
  ordering.order_move = saved_order;
}

bool is_legal_root_move(PackedMove m) {
  for (int i = 0; i < legal_root_count; ++i)
    if (legal_root_moves[i] == m) return true;
  return false;
}

// "stat01: TIME NODES DEPTH MOVESLEFT TOTALMOVES CURRMOVE": the time in
// centiseconds, the root moves after the one being searched in this
// iteration, all root moves, and the one being searched. The board may
// stand deep in the search: the move is written from its squares alone.
void print_analysis_status(const AnalysisStatus& status) {
  const int first = ply_start[1];
  const int end = ply_start[2] > first ? ply_start[2] : first;
  int current = -1;
  const int next = analysis_root_index + 1;
  if (next >= 0 && next < GAME_RECORD_SIZE) {
    const PackedMove made = position.game_record[next].move;
    for (int i = first; i < end; ++i)
      if (pack_entry(move_list[i]) == made && is_legal_root_move(made)) current = i;
  }
  // Before the first root move is made, the first legal one is next.
  for (int i = first; i < end && current < 0; ++i)
    if (is_legal_root_move(pack_entry(move_list[i]))) current = i;
  int left = 0;
  for (int i = current + 1; current >= 0 && i < end; ++i)
    if (is_legal_root_move(pack_entry(move_list[i]))) ++left;
  char text[5] = "";
  if (current >= 0) {
    const int from = move_list[current].from, to = move_list[current].to;
    text[0] = static_cast<char>('a' + file_of[from]);
    text[1] = static_cast<char>('1' + rank_of[from]);
    text[2] = static_cast<char>('a' + file_of[to]);
    text[3] = static_cast<char>('1' + rank_of[to]);
  }
  std::printf("stat01: %ld %lld %d %d %d %s\n", static_cast<long>(status.centis),
              static_cast<long long>(status.nodes), status.depth, left, legal_root_count, text);
}

// "." while the analysis searches: answered at once, and the search goes on.
void answer_during_analysis(const char*) {
  AnalysisStatus now;
  now.centis = interval_ms() / 10;
  now.nodes = searched_nodes();
  now.depth = iteration_depth;
  print_analysis_status(now);
}

constexpr LineRule analysis_lines[] = {{".", LineEffect::ANSWERED}};
constexpr LineRules analysis_rules{analysis_lines, 1, answer_during_analysis};

// Searches the position for the side to move (player_side, since analyze
// mode is force mode) without playing anything, until a line arrives or the
// search ends by itself.
void analyse_position() {
  const int16_t saved_computer = computer_side;
  const Side side = side_on_move(position);
  computer_side = side;  // draw scores and contempt count for the analysed side
  SearchLimits limits = settings_limits();
  limits.book = false;  // the book would choose a move without searching
  apply_excluded_moves(limits, false);
  iteration_depth = analysis_depth > 0 ? static_cast<int16_t>(analysis_depth - 1) : 0;
  if (iteration_depth == 0) update_elapsed(true);
  search_purpose = SEARCH_ANALYSIS;
  stopped_by_input = 0;
  analysis_root_index = position.last_game_index;
  note_legal_root_moves(side);
  analysis_search_rules = &analysis_rules;
  rewind_pending_lines();
  choose_move(position, side, MoveMode::SEARCH_ONLY, limits);
  analysis_search_rules = nullptr;
  last_analysis.centis = interval_ms() / 10;
  last_analysis.nodes = searched_nodes();
  last_analysis.depth = iteration_depth;
  search_purpose = SEARCH_FOR_MOVE;
  analysis_wanted = stopped_by_input != 0;
  analysis_depth = analysis_wanted ? iteration_depth : 0;
  stopped_by_input = 0;
  iteration_depth = 0;
  computer_side = saved_computer;
  arm_interrupt(interrupt_quit);
}

// The user holds the side to move and the engine the other side.
void give_user_side_to_move() {
  player_side = side_on_move(position);
  computer_side = opponent_of[player_side];
}

// "white" or "black" from a GUI in force mode: the named side is to move
// and the user's, the engine's is the other. Before the record's first move
// this sets the side to move on the board, which must leave the other side
// out of check, as a set-up position must; false, with nothing changed,
// when it does not.
bool name_side_to_move(Side named) {
  if (position.last_game_index < 0 && named != position.record_start_side) {
    if (!may_be_side_to_move(position, named)) {
      report_illegal_position();
      return false;
    }
    position.record_start_side = named;
    // The square belonged to a double step of the side now to move.
    position.ep_square = position.record_start_ep = -1;
    stamp_start_position(position, named);
    hint_move = 0;
  }
  player_side = named;
  computer_side = opponent_of[named];
  return true;
}

// What tells whether a line changed the position or the side to move.
struct PositionMark {
  uint32_t key, lock;
  int16_t last_index, side;
  bool operator==(const PositionMark&) const = default;
};

PositionMark mark_position() {
  return {position.position_key, position.position_lock, position.last_game_index, player_side};
}

// The position the last analysis searched.
PositionMark analysed_mark{};
bool analysed_any = false;

// "." between searches: the last analysis's figures when it was of this
// position; before this position's first search, its legal moves alone.
void analysis_status_command() {
  if (!analysed_any || !(analysed_mark == mark_position())) {
    analysis_root_index = position.last_game_index;
    note_legal_root_moves(side_on_move(position));
    std::printf("stat01: 0 0 0 %d %d\n", legal_root_count, legal_root_count);
    return;
  }
  print_analysis_status(last_analysis);
}

}  // namespace

void level_command(const char* line) {
  const char* p = rest_of_line(line);
  long moves = 0, minutes = 0, seconds = 0;
  long long increment_ms = 0;
  if (!scan_long(p, moves) || !scan_long(p, minutes)) return;
  if (*p == ':') {
    ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)) || !scan_long(p, seconds)) seconds = 0;
  }
  if (!scan_seconds_ms(p, increment_ms)) increment_ms = 0;

  control_moves = static_cast<int16_t>(clamp32(moves));
  control_minutes = static_cast<int16_t>(clamp32(minutes));
  control_seconds = clamp32(static_cast<long long>(clamp32(minutes)) * 60 + clamp32(seconds));
  time_increment_ms = clamp32(increment_ms);
  time_increment = time_increment_ms / 1000;
  move_overhead = 0;
  time_control_mode = moves == 0 ? 2 : moves <= 1 ? 0 : 1;
  reset_clocks();
  if (moves == 0 && minutes == 9999 && increment_ms == 9999000 && seconds == 0) {
    std::printf("time control = infinite [wb analysis mode]\n");
    return;
  }
  std::printf("time control = %d moves in %ld secs ", control_moves,
              static_cast<long>(time_control_mode != 0 ? control_seconds : control_minutes));
  print_seconds(time_increment_ms);
  std::printf(" increment\n");
}

void generation_speed_test() {
  using namespace std::chrono;
  if (ply_start[2] < 0 || ply_start[2] > MOVE_ARRAY_GUARD) ply_start[2] = 0;
  const auto start = steady_clock::now();
  long count = 0;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  constexpr int GENERATIONS = 100;
#else
  constexpr int GENERATIONS = 10000;
#endif
  for (int i = 0; i < GENERATIONS; ++i) {
    generate_moves(position, 2, player_side);
    count += ply_start[3] - ply_start[2];
  }
  long ms = static_cast<long>(duration_cast<milliseconds>(steady_clock::now() - start).count());
  if (ms < 1) ms = 1;
  std::printf("cnt= %ld  rate= %ld\n", count, static_cast<long>(count * 1000LL / ms));
}

bool run_command(const char* word, const char* line) {
  auto is = [word](const char* name) { return std::strcmp(word, name) == 0; };

  if (is("bd")) {
    show_board();
  } else if (analyze_mode) {
    // "exit" only leaves analyze mode; "quit" ends the program, as xboard
    // expects when it closes while the engine analyses.
    if (is("exit")) analyze_mode = 0;
    if (is("quit")) quit_requested = 1;
  } else if (is("quit") || is("exit")) {
    quit_requested = 1;
  }

  if (is("analyze")) {
    // The analysis runs in the interpreter's loop while no line waits.
    analyze_mode = 1;
    force_mode = 1;
    analysis_wanted = true;
    analysis_depth = 0;
  } else if (is("xboard")) {
    xboard_mode = 1;
  } else if (is("post")) {
    post_thinking = 1;
  } else if (is("nopost")) {
    post_thinking = 0;
  } else if (is(".")) {
    if (analyze_mode) analysis_status_command();
  } else if (is("edit")) {
    board_editor();
  } else if (is("go")) {
    // The engine plays nothing while it analyses.
    if (analyze_mode) return false;
    // "go" leaves force mode and lets the engine move now for the side to
    // move, at the console as for a GUI.
    force_mode = 0;
    give_user_side_to_move();
    computer_side = player_side;
    player_side = opponent_of[player_side];
    apply_gui_clocks();
    return true;
  } else if (is("force")) {
    if (xboard_mode)
      force_mode = 1;
    else
      toggle(force_mode);
  } else if (is("?")) {
    arm_interrupt(interrupt_search);
  } else if (is("protover")) {
    print_features();
  } else if (is("level")) {
    level_command(line);
    gui_clocks_told = false;
  } else if (is("result")) {
    force_mode = 1;
  } else if (is("book")) {
    book_off();
  } else if (is("undo")) {
    if (position.last_game_index >= 0) {
      undo_last_move();
      // The side of the move taken back is to move again, and it is the
      // user's to play.
      give_user_side_to_move();
    }
  } else if (is("new")) {
    reset_game();
    // The selective search keeps its table from move to move, not into
    // another game.
    clear_tt();
    clear_excluded_moves();
    gui_clocks_told = false;
  } else if (is("exclude") || is("include")) {
    // An analysis searches the new set from its first iteration, also after
    // a set without moves ended it.
    if (exclude_command(rest_of_line(line), is("exclude")) && analyze_mode) {
      analysis_wanted = true;
      analysis_depth = 0;
    }
  } else if (is("list")) {
    write_listing_file();
  } else if (is("hash")) {
    toggle(hash_enabled);
    // Moves made while hashing was off did not update the hash words.
    if (hash_enabled) recompute_hash_words(position);
  } else if (is("beep")) {
    toggle(beep_enabled);
  } else if (is("rcptr")) {
    toggle(recapture_ext);
  } else if (is("hint")) {
    show_hint();
  } else if (is("zero")) {
    clear_tt();
  } else if (is("help")) {
    show_help();
  } else if (is("both")) {
    iteration_depth = 0;
    engine_plays_both = engine_plays_both ? 0 : 1;
    // In force mode the main loop would let only one side move, again and again.
    force_mode = 0;
    give_user_side_to_move();
    choose_move(position, player_side, MoveMode::PLAY, engine_move_limits());
    return true;
  } else if (is("reverse")) {
    toggle(reverse_view);
    show_board();
  } else if (is("switch")) {
    // The engine takes over the side to move, which was the user's.
    give_user_side_to_move();
    computer_side = player_side;
    player_side = opponent_of[player_side];
    force_mode = 0;
    iteration_depth = 0;
    return true;
  } else if (is("white") || is("black")) {
    const Side named = is("white") ? WHITE : BLACK;
    if (xboard_mode && force_mode) {
      // A GUI in force mode names the side to move: xboard sends "black"
      // before an edited position with Black to move, and "white" or
      // "black" before "go". The engine stays in force mode; "go" then
      // gives it that side.
      if (!name_side_to_move(named)) return false;
    } else {
      computer_side = named;
      player_side = opponent_of[named];
      force_mode = 0;
    }
    iteration_depth = 0;
    apply_gui_clocks();
  } else if (is("remove")) {
    if (position.last_game_index >= 1) {
      undo_last_move();
      undo_last_move();
      give_user_side_to_move();
    }
  } else if (is("get")) {
    read_save_file();
  } else if (is("save")) {
    write_save_file();
  } else if (is("depth")) {
    prompt_depth();
  } else if (is("random")) {
    random_range = 6;
  } else if (is("easy")) {
    easy_mode = 1;
  } else if (is("hard")) {
    easy_mode = 0;
  } else if (is("contempt")) {
    prompt_contempt();
  } else if (is("p")) {
    show_square_values();
  } else if (is("debug")) {
    show_piece_values();
  } else if (is("test")) {
    generation_speed_test();
  } else if (is("setboard")) {
    setboard_command(rest_of_line(line));
    clear_excluded_moves();
  } else if (is("perft")) {
    const char* p = rest_of_line(line);
    long depth = 0;
    if (scan_long(p, depth) && depth >= 1 && depth <= 10) perft_command(position, static_cast<int>(depth));
  } else if (is("bench")) {
    run_bench(position);
  } else if (is("time")) {
    clock_command(line, true);
  } else if (is("otim")) {
    clock_command(line, false);
  } else if (is("st")) {
    fixed_time_command(line);
  } else if (is("sd")) {
    depth_limit_command(line);
  } else if (is("ping")) {
    ping_command(line);
  } else if (is("memory")) {
    memory_command(line);
  } else if (is("cores")) {
    // xboard's, and the console's: the threads that search.
    number_setting_command(line, "cores", "Threads", "a number of threads");
  } else if (is("option")) {
    option_command(line);
  } else if (is("overhead")) {
    // The move overhead in milliseconds.
    number_setting_command(line, "overhead", "Move Overhead", "a number of milliseconds");
  } else if (is("selective")) {
    selective_command(line);
  } else if (is("strength")) {
    strength_command(line);
  } else if (is("multipv")) {
    // The variations each search finds and reports.
    number_setting_command(line, "multipv", "MultiPV", "a number of lines");
  } else if (is("uci")) {
    enter_uci_mode();
    return true;
  }
  return false;
}

void command_interpreter() {
  quit_requested = termination_requested;
  // The engine's turn ended without its move: that side is still to move,
  // and in force mode the next move entered is for the side to move.
  if (search_abandoned) {
    search_abandoned = 0;
    player_side = computer_side;
    computer_side = opponent_of[computer_side];
  }
  position.side_to_move = player_side;
  ponder_credit = 0;
  ponder_ms = 0;
  turn_budget.limit_ms = 0;
  start_turn_watch();
  if (ponder_wanted()) ponder_before_input();
  arm_interrupt(interrupt_quit);
  // Every call may find a new position: a move was just entered.
  analysis_wanted = analyze_mode != 0;
  analysis_depth = 0;

  char line[LINE_BUFFER_SIZE];
  char word[LINE_BUFFER_SIZE];
  while (!quit_requested) {
    if (analyze_mode && analysis_wanted && !(input_is_live() && input_line_waiting())) {
      analysed_mark = mark_position();
      analysed_any = true;
      analyse_position();
      continue;
    }
    read_input_line(line, word);
    if (word[0] == 0) {
      if (input_ended()) quit_requested = 1;
      continue;
    }
    position.side_to_move = player_side;
    const PositionMark before = mark_position();
    char lowered[LINE_BUFFER_SIZE];
    std::memcpy(lowered, word, sizeof lowered);
    lowered[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[0])));
    PackedMove played = 0;
    // A typed move is always the side to move's; the user then holds that
    // side, and the engine answers for the other.
    const int16_t saved_player = player_side, saved_computer = computer_side;
    give_user_side_to_move();
    const int moved = parse_user_move(lowered, EntryMode::PLAY, &played);
    if (!moved) {
      player_side = saved_player;
      computer_side = saved_computer;
    }
    if (moved && played != hint_move) {
      iteration_depth = 0;
      ponder_credit = 0;
      ponder_ms = 0;
      hint_move = 0;  // a reply to a move not made
    }
    const bool leave = run_command(word, line);
    if (analyze_mode) {
      force_mode = 1;  // "new" clears it, but analysing never plays
      if (!(mark_position() == before)) {
        analysis_wanted = true;
        analysis_depth = 0;
      }
    } else {
      analysis_wanted = false;
      analysis_depth = 0;
    }
    if (moved || leave) break;
  }

  update_elapsed(true);
  if (force_mode) {
    computer_side = player_side;
    player_side = opponent_of[player_side];
  }
  turn_budget = gui_move_budget();
  credit_ponder_time(turn_budget);
  turn_start_ms = now_ms();
  start_turn_watch();
  arm_interrupt(interrupt_search);
}

// The root moves a GUI asks the engine to consider or to leave out: UCI's
// "go ... searchmoves", xboard's "exclude" and "include".
#pragma once

#include "board/types.h"
#include "search/limits.h"

// The legal moves of the side to move of the front end's position, into
// out (room for ROOT_MOVE_SET_SIZE); returns their count. The position is
// left as it was.
int list_legal_moves(PackedMove* out);

// The UCI "searchmoves" words from p up to the next word of `go` (which
// is_go_word tells): the legal moves they name make the set of moves the
// search may play. A word that names no legal move is refused in an
// "info string" and left out.
void read_searchmoves(const char* p, bool (*is_go_word)(const char* word), SearchLimits& limits);

// xboard "exclude MOVE|all" and "include MOVE|all" on the rest of the
// line; a move that is not legal here is refused and changes nothing.
// Returns whether the set changed.
bool exclude_command(const char* arg, bool exclude);
// The xboard set belongs to the position it was given in: a new game or a
// set-up position drops it, as any change of the position does.
void clear_excluded_moves();
// Restricts the limits of a search of the current position by the xboard
// set. For the engine's own move a set that leaves no legal move is not
// applied: the engine has a move to make and the game goes on.
void apply_excluded_moves(SearchLimits& limits, bool for_move);

"""The rules of chess for the measuring tools: FEN, legal moves, checkmate,
and moves in SAN and in coordinates (e2e4, e7e8q, castling as the king's
move), written independently of the engine so that it can referee it.

Squares are 0..63, a1 = 0, h1 = 7, a8 = 56. A move is (from, to, promotion),
the promotion a lower-case letter or "".
"""

import re

FILES = "abcdefgh"
KNIGHT = ((1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2))
KING = ((1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1))
ROOK_LINES = ((1, 0), (-1, 0), (0, 1), (0, -1))
BISHOP_LINES = ((1, 1), (1, -1), (-1, 1), (-1, -1))


def square_name(sq):
    return FILES[sq % 8] + str(sq // 8 + 1)


def parse_square(name):
    return FILES.index(name[0]) + 8 * (int(name[1]) - 1)


def step(sq, df, dr):
    """The square df files and dr ranks away, or None off the board."""
    f, r = sq % 8 + df, sq // 8 + dr
    return f + 8 * r if 0 <= f < 8 and 0 <= r < 8 else None


def colour(piece):
    return "w" if piece.isupper() else "b"


class Position:
    def __init__(self, fen):
        fields = fen.split()
        if len(fields) < 4:
            raise ValueError("a FEN needs at least four fields: " + fen)
        rows = fields[0].split("/")
        if len(rows) != 8:
            raise ValueError("a FEN's board needs eight ranks: " + fen)
        self.board = ["."] * 64
        for i, row in enumerate(rows):
            rank, f = 7 - i, 0
            for ch in row:
                if ch.isdigit():
                    f += int(ch)
                elif ch in "PNBRQKpnbrqk" and f < 8:
                    self.board[f + 8 * rank] = ch
                    f += 1
                else:
                    raise ValueError("bad rank %r in FEN %s" % (row, fen))
            if f != 8:
                raise ValueError("rank %r does not fill eight files in FEN %s" % (row, fen))
        if fields[1] not in ("w", "b"):
            raise ValueError("bad side to move in FEN " + fen)
        self.side = fields[1]
        self.castling = "" if fields[2] == "-" else fields[2]
        if not re.fullmatch(r"K?Q?k?q?", self.castling):
            raise ValueError("bad castling field in FEN " + fen)
        self.ep = None if fields[3] == "-" else parse_square(fields[3])
        self.halfmove = int(fields[4]) if len(fields) > 4 else 0
        self.fullmove = int(fields[5]) if len(fields) > 5 else 1
        for king in "Kk":
            if self.board.count(king) != 1:
                raise ValueError("FEN needs one king of each colour: " + fen)
        if self.in_check("b" if self.side == "w" else "w"):
            raise ValueError("the side not to move is in check: " + fen)

    def copy(self):
        other = Position.__new__(Position)
        other.board = list(self.board)
        other.side, other.castling, other.ep = self.side, self.castling, self.ep
        other.halfmove, other.fullmove = self.halfmove, self.fullmove
        return other

    def fen(self):
        rows = []
        for rank in range(7, -1, -1):
            row, empty = "", 0
            for f in range(8):
                piece = self.board[f + 8 * rank]
                if piece == ".":
                    empty += 1
                else:
                    row += (str(empty) if empty else "") + piece
                    empty = 0
            rows.append(row + (str(empty) if empty else ""))
        return "%s %s %s %s %d %d" % ("/".join(rows), self.side, self.castling or "-",
                                      square_name(self.ep) if self.ep is not None else "-",
                                      self.halfmove, self.fullmove)

    def attacked(self, sq, by):
        """Whether the side `by` attacks square sq."""
        board = self.board
        pawn, knight, king = ("P", "N", "K") if by == "w" else ("p", "n", "k")
        rook_like = "RQ" if by == "w" else "rq"
        bishop_like = "BQ" if by == "w" else "bq"
        back = -1 if by == "w" else 1  # a pawn attacks from one rank behind
        for df in (-1, 1):
            s = step(sq, df, back)
            if s is not None and board[s] == pawn:
                return True
        for df, dr in KNIGHT:
            s = step(sq, df, dr)
            if s is not None and board[s] == knight:
                return True
        for df, dr in KING:
            s = step(sq, df, dr)
            if s is not None and board[s] == king:
                return True
        for lines, sliders in ((ROOK_LINES, rook_like), (BISHOP_LINES, bishop_like)):
            for df, dr in lines:
                s = step(sq, df, dr)
                while s is not None:
                    if board[s] != ".":
                        if board[s] in sliders:
                            return True
                        break
                    s = step(s, df, dr)
        return False

    def king_square(self, side):
        return self.board.index("K" if side == "w" else "k")

    def in_check(self, side=None):
        side = side or self.side
        return self.attacked(self.king_square(side), "b" if side == "w" else "w")

    def pseudo_moves(self):
        board, side = self.board, self.side
        enemy = "b" if side == "w" else "w"
        moves = []
        for sq in range(64):
            piece = board[sq]
            if piece == "." or colour(piece) != side:
                continue
            kind = piece.upper()
            if kind == "P":
                self._pawn_moves(sq, moves)
                continue
            if kind in "NK":
                for df, dr in (KNIGHT if kind == "N" else KING):
                    s = step(sq, df, dr)
                    if s is not None and (board[s] == "." or colour(board[s]) == enemy):
                        moves.append((sq, s, ""))
                if kind == "K":
                    self._castling_moves(sq, moves)
                continue
            lines = {"R": ROOK_LINES, "B": BISHOP_LINES, "Q": ROOK_LINES + BISHOP_LINES}[kind]
            for df, dr in lines:
                s = step(sq, df, dr)
                while s is not None:
                    if board[s] == ".":
                        moves.append((sq, s, ""))
                    else:
                        if colour(board[s]) == enemy:
                            moves.append((sq, s, ""))
                        break
                    s = step(s, df, dr)
        return moves

    def _pawn_moves(self, sq, moves):
        board, side = self.board, self.side
        forward, start, last = (1, 1, 7) if side == "w" else (-1, 6, 0)

        def add(to):
            if to // 8 == last:
                moves.extend((sq, to, p) for p in "qrbn")
            else:
                moves.append((sq, to, ""))

        one = step(sq, 0, forward)
        if one is not None and board[one] == ".":
            add(one)
            two = step(one, 0, forward)
            if sq // 8 == start and board[two] == ".":
                moves.append((sq, two, ""))
        for df in (-1, 1):
            s = step(sq, df, forward)
            if s is None:
                continue
            if (board[s] != "." and colour(board[s]) != side) or s == self.ep:
                add(s)

    def _castling_moves(self, sq, moves):
        side, board = self.side, self.board
        enemy = "b" if side == "w" else "w"
        home = 4 if side == "w" else 60
        if sq != home:
            return
        wings = (("K", 7, (5, 6), (5, 6)), ("Q", 0, (1, 2, 3), (3, 2)))
        for right, corner, between, crossed in wings:
            letter = right if side == "w" else right.lower()
            rook = "R" if side == "w" else "r"
            base = 0 if side == "w" else 56
            if letter not in self.castling or board[base + corner] != rook:
                continue
            if any(board[base + f] != "." for f in between):
                continue
            if self.attacked(sq, enemy) or any(self.attacked(base + f, enemy) for f in crossed):
                continue
            moves.append((sq, base + crossed[-1], ""))

    def play(self, move):
        """The position after a pseudo-legal move."""
        frm, to, promo = move
        after = self.copy()
        board = after.board
        piece = board[frm]
        captured = board[to]
        board[to] = piece if not promo else (promo.upper() if self.side == "w" else promo)
        board[frm] = "."
        if piece in "Pp" and to == self.ep:
            board[to + (-8 if self.side == "w" else 8)] = "."
            captured = "p"
        if piece in "Kk" and abs(to - frm) == 2:
            rook_from, rook_to = (frm + 3, frm + 1) if to > frm else (frm - 4, frm - 1)
            board[rook_to], board[rook_from] = board[rook_from], "."
        after.ep = None
        if piece in "Pp" and abs(to - frm) == 16:
            after.ep = (frm + to) // 2
        lost = set()
        for sq, rights in ((4, "KQ"), (60, "kq"), (0, "Q"), (7, "K"), (56, "q"), (63, "k")):
            if frm == sq or to == sq:
                lost.update(rights)
        after.castling = "".join(c for c in self.castling if c not in lost)
        after.halfmove = 0 if piece in "Pp" or captured != "." else self.halfmove + 1
        if self.side == "b":
            after.fullmove += 1
        after.side = "b" if self.side == "w" else "w"
        return after

    def legal_moves(self):
        return [m for m in self.pseudo_moves() if not self.play(m).in_check(self.side)]

    def is_checkmate(self):
        return self.in_check() and not self.legal_moves()

    def is_stalemate(self):
        return not self.in_check() and not self.legal_moves()

    def san(self, move):
        frm, to, promo = move
        piece = self.board[frm].upper()
        after = self.play(move)
        if piece == "K" and abs(to - frm) == 2:
            text = "O-O" if to > frm else "O-O-O"
        else:
            capture = self.board[to] != "." or (piece == "P" and to == self.ep)
            if piece == "P":
                text = (FILES[frm % 8] + "x" if capture else "") + square_name(to)
                if promo:
                    text += "=" + promo.upper()
            else:
                rivals = [m[0] for m in self.legal_moves()
                          if m[1] == to and m[0] != frm and self.board[m[0]].upper() == piece]
                which = ""
                if rivals:
                    if all(r % 8 != frm % 8 for r in rivals):
                        which = FILES[frm % 8]
                    elif all(r // 8 != frm // 8 for r in rivals):
                        which = str(frm // 8 + 1)
                    else:
                        which = square_name(frm)
                text = piece + which + ("x" if capture else "") + square_name(to)
        if after.in_check():
            text += "#" if not after.legal_moves() else "+"
        return text

    def parse_san(self, text):
        """The legal move a SAN word names, or None. Check marks, annotation
        marks and a missing "=" are allowed, and so is more disambiguation
        than needed (Nca4 with one knight able to go to a4)."""
        word = re.sub(r"[+#!?]+$", "", text.strip())
        if word in ("O-O", "0-0", "O-O-O", "0-0-0"):
            long_side = len(word) == 5
            for m in self.legal_moves():
                if self.board[m[0]] in "Kk" and abs(m[1] - m[0]) == 2 and (m[1] < m[0]) == long_side:
                    return m
            return None
        m = re.fullmatch(r"([NBRQK])?([a-h])?([1-8])?(x|:)?([a-h][1-8])(?:=?([NBRQnbrq]))?", word)
        if not m:
            return None
        piece, file_, rank, _, target, promo = m.groups()
        piece = piece or "P"
        to = parse_square(target)
        found = [mv for mv in self.legal_moves()
                 if mv[1] == to and self.board[mv[0]].upper() == piece
                 and (file_ is None or FILES[mv[0] % 8] == file_)
                 and (rank is None or str(mv[0] // 8 + 1) == rank)
                 and mv[2] == (promo or "").lower()]
        return found[0] if len(found) == 1 else None

    def parse_coordinates(self, text):
        """The legal move of a coordinate word (e2e4, e7e8q), or None."""
        m = re.fullmatch(r"([a-h][1-8])([a-h][1-8])([qrbn]?)", text.strip())
        if not m:
            return None
        move = (parse_square(m.group(1)), parse_square(m.group(2)), m.group(3))
        return move if move in self.legal_moves() else None


def coordinates(move):
    return square_name(move[0]) + square_name(move[1]) + move[2]


def mating_moves(position):
    """Every legal move that checkmates at once."""
    return [m for m in position.legal_moves() if position.play(m).is_checkmate()]


def has_mate_in_one(position):
    return any(position.play(m).is_checkmate() for m in position.legal_moves())


def forcing_mate_in_two(position):
    """Every legal move after which each reply allows a mate in one (and at
    least one reply exists, so that a stalemating move does not count)."""
    found = []
    for m in position.legal_moves():
        after = position.play(m)
        replies = after.legal_moves()
        if replies and all(has_mate_in_one(after.play(r)) for r in replies):
            found.append(m)
    return found

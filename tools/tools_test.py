#!/usr/bin/env python3
"""Tests of the measuring tools' own parts: the rules referee, the EPD
reader and judge of tools/epd, and the rating model of tools/rating.
Run by CTest (Tools.Python) or as python3 tools/tools_test.py."""

import importlib.machinery
import importlib.util
import math
import os
import sys
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from chess_rules import Position, coordinates, forcing_mate_in_two, mating_moves  # noqa: E402


def load_script(name):
    loader = importlib.machinery.SourceFileLoader(name, os.path.join(HERE, name))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(name, loader))
    loader.exec_module(module)
    return module


def perft(position, depth):
    if depth == 0:
        return 1
    return sum(perft(position.play(m), depth - 1) for m in position.legal_moves())


class RulesTest(unittest.TestCase):
    def test_perft_counts_match_the_published_ones(self):
        # Start, "Kiwipete" (castling, pins, en passant), a rook ending with
        # en passant discovered checks, promotions with castling rights lost.
        cases = [
            ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902),
            ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2039),
            ("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238),
            ("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467),
            ("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486),
        ]
        for fen, depth, expected in cases:
            with self.subTest(fen=fen):
                self.assertEqual(perft(Position(fen), depth), expected)

    def test_san_is_written_and_read_back(self):
        cases = [
            # (FEN, coordinates, SAN written, other SAN words that name it)
            ("3r1r1k/1b4pp/ppn1p3/4Pp1R/Pn5P/3P4/4QP2/1qB1NKR1 w - - 0 1", "h5g5", "Rhg5", ["Rh5g5"]),
            ("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1", "e5d6", "exd6", ["e5xd6", "exd6+"]),
            ("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1", "e1c1", "O-O-O", ["0-0-0"]),
            ("4k3/1P6/8/8/8/8/8/R3K2R w - - 0 1", "b7b8q", "b8=Q+", ["b8Q", "b8=Q"]),
            ("4k3/1P6/8/8/8/8/8/R3K2R w - - 0 1", "b7b8n", "b8=N", ["b8N"]),
            ("k7/8/2K5/8/8/8/8/1Q6 w - - 0 1", "b1b7", "Qb7#", ["Qb7", "Qbb7"]),
            ("1k6/8/8/8/8/8/8/R3K2R w - - 0 1", "a1a8", "Ra8+", ["Raa8"]),
            ("4k3/8/8/N7/8/8/8/N3K3 w - - 0 1", "a1b3", "N1b3", ["Na1b3"]),
            ("4k3/8/8/8/8/8/8/N1N1K3 w - - 0 1", "a1b3", "Nab3", ["Na1b3"]),
        ]
        for fen, coords, san, others in cases:
            with self.subTest(fen=fen, move=coords):
                position = Position(fen)
                move = position.parse_coordinates(coords)
                self.assertIsNotNone(move)
                self.assertEqual(position.san(move), san)
                for word in [san] + others:
                    self.assertEqual(position.parse_san(word), move, word)

    def test_ambiguous_or_illegal_san_names_no_move(self):
        cases = [
            ("3r1r1k/1b4pp/ppn1p3/4Pp1R/Pn5P/3P4/4QP2/1qB1NKR1 w - - 0 1", "Rg5"),  # two rooks
            ("4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O"),  # no castling rights
            ("4k3/1P6/8/8/8/8/8/R3K2R w - - 0 1", "b8=K"),
            ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e5"),
        ]
        for fen, word in cases:
            with self.subTest(word=word):
                self.assertIsNone(Position(fen).parse_san(word))

    def test_bad_fens_are_refused(self):
        for fen in ("8/8/8/8/8/8/8/8 w - - 0 1",                      # no kings
                    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",  # seven ranks
                    "4k3/8/8/8/8/8/8/4K2R x - - 0 1",                   # side
                    "4k3/8/8/8/8/8/4R3/4K3 w - - 0 1"):                 # side not to move in check
            with self.subTest(fen=fen):
                with self.assertRaises(ValueError):
                    Position(fen)

    def test_mates_in_one_and_two(self):
        names = lambda position, moves: sorted(position.san(m) for m in moves)  # noqa: E731
        back_rank = Position("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1")
        self.assertEqual(names(back_rank, mating_moves(back_rank)), ["Ra8#"])
        self.assertEqual(forcing_mate_in_two(back_rank), [])  # black makes luft
        # Kh8 against Kg6 and a rook: every rook move along the first rank or
        # the a-file keeps the king boxed, and Kf7 too; a stalemate never counts.
        box = Position("7k/8/6K1/8/8/8/8/R7 w - - 0 1")
        self.assertEqual(names(box, forcing_mate_in_two(box)),
                         sorted(["Rb1", "Rc1", "Rd1", "Re1", "Ra2", "Ra3", "Ra4", "Ra5", "Ra6",
                                 "Ra7", "Kf7"]))
        stalemate_trap = Position("k7/8/1Q6/8/8/8/8/K7 w - - 0 1")
        self.assertNotIn("Kb2", [stalemate_trap.san(m) for m in forcing_mate_in_two(stalemate_trap)
                                 if not stalemate_trap.play(m).legal_moves()])


class EpdTest(unittest.TestCase):
    def setUp(self):
        self.epd = load_script("epd")

    def test_records_are_read_with_their_operations(self):
        fen, ops = self.epd.parse_record(
            '1k6/5RP1/1P6/1K6/6r1/8/8/8 w - - bm Ka5 Kc5 b7; id "WAC.041"; c0 "a; b";', 1)
        self.assertEqual(fen, "1k6/5RP1/1P6/1K6/6r1/8/8/8 w - - 0 1")
        self.assertEqual(ops, {"bm": "Ka5 Kc5 b7", "id": '"WAC.041"', "c0": '"a; b"'})

    def test_a_move_solves_when_in_bm_and_not_in_am(self):
        fen = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"
        position = Position(fen)
        move = lambda word: position.parse_san(word)  # noqa: E731
        cases = [
            ({"bm": [move("Ra8")], "am": []}, "a1a8", True),
            ({"bm": [move("Ra8")], "am": []}, "a1a7", False),
            ({"bm": [], "am": [move("Ra7")]}, "a1a7", False),
            ({"bm": [], "am": [move("Ra7")]}, "g1f1", True),
            ({"bm": [move("Ra8")], "am": []}, "a1a9", False),  # not even a move
            ({"bm": [move("Ra8")], "am": []}, "e1e2", False),  # not legal here
        ]
        for ops, word, solved in cases:
            with self.subTest(word=word, ops=ops):
                record = dict(ops, position=position)
                self.assertEqual(self.epd.judge(record, word)[0], solved)

    def test_the_shipped_suites_parse_whole(self):
        for name, count in (("wac.epd", 300), ("mates.epd", None)):
            with self.subTest(suite=name):
                records = self.epd.read_suite(os.path.join(HERE, "suites", name))
                self.assertEqual(len({r["id"] for r in records}), len(records))
                if count:
                    self.assertEqual(len(records), count)
                else:
                    self.assertGreaterEqual(len(records), 100)
                    for r in records:
                        want = mating_moves(r["position"]) if r["comment"] == "mate 1" \
                            else forcing_mate_in_two(r["position"])
                        self.assertEqual(sorted(r["bm"]), sorted(want), r["id"])


class RatingTest(unittest.TestCase):
    def setUp(self):
        self.rating = load_script("rating")

    def test_the_estimate_is_the_logistic_performance(self):
        cases = [  # (anchor, points, games, expected rating)
            (1403, 12.5, 20, 1403 + 400 * math.log10(12.5 / 7.5)),
            (1836, 5, 10, 1836),
            (2151, 1, 10, 2151 - 400 * math.log10(9)),
        ]
        for anchor, points, games, expected in cases:
            with self.subTest(anchor=anchor, points=points):
                best, low, high = self.rating.estimate([(anchor, points, games)])
                self.assertAlmostEqual(best, expected, places=3)
                self.assertLess(low, best)
                self.assertGreater(high, best)

    def test_a_clean_sweep_gives_only_a_bound(self):
        best, low, high = self.rating.estimate([(1665, 4, 4)])
        self.assertIsNone(best)
        self.assertIsNone(high)
        # 4 * log(E) = -1.92 at the bound.
        e = math.exp(-self.rating.CHI2_95 / 8)
        self.assertAlmostEqual(low, 1665 + 400 * math.log10(e / (1 - e)), places=3)

    def test_anchors_by_name(self):
        cases = [("Stockfish UCI_Elo 1500", [], 1403), ("Stockfish UCI_Elo 2000", [], 2000),
                 ("Stockfish UCI_Elo 1800", [], 1800), ("Stockfish", [], None),
                 ("Phalanx XXV", [], 2151), ("Fairy-Max 5.0b", [], 1679),
                 ("HoiChess 0.22.0-3-debian", [], 1665), ("Sjeng 11.2", [], 1836),
                 ("Veldrane old", [("veldrane old", 1700.0)], 1700.0),
                 ("Phalanx XXV", [("phalanx", 2000.0)], 2000.0)]
        for name, explicit, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(self.rating.anchor_of(name, explicit), expected)


if __name__ == "__main__":
    unittest.main()

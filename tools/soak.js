// Drives the engine in both-sides mode and referees every move it plays.
'use strict';
const { Chess } = require('chess.js');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// --selective 1 plays with the selective search instead of the classic one.
const opts = { games: 20, jobs: Math.max(1, os.cpus().length - 1), depth: 3, seed: 1, selective: 0,
               engine: path.join(__dirname, '..', 'build', 'veldrane'), timeout: 300 };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in opts)) { console.error(`unknown option --${key}`); process.exit(2); }
  opts[key] = key === 'engine' ? process.argv[i + 1] : Number(process.argv[i + 1]);
}
opts.engine = path.resolve(opts.engine);  // each game runs in a directory of its own

// Small deterministic generator, so that a game can be replayed from its seed.
function rng(seed) {
  let s = seed >>> 0 || 1;
  return () => { s ^= s << 13; s >>>= 0; s ^= s >>> 17; s ^= s << 5; s >>>= 0; return s / 4294967296; };
}

function randomOpening(seed) {
  const r = rng(seed * 2654435761);
  for (;;) {
    const c = new Chess();
    const plies = 2 + Math.floor(r() * 9);
    for (let i = 0; i < plies && !c.isGameOver(); i++) {
      const moves = c.moves({ verbose: true });
      c.move(moves[Math.floor(r() * moves.length)]);
    }
    if (!c.isGameOver()) return c.fen();
  }
}

function playGame(index) {
  return new Promise(resolve => {
    const fen = randomOpening(opts.seed + index);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veldrane-soak-'));
    const child = spawn(opts.engine, [], { cwd: dir });
    let out = '', err = '';
    child.stdout.on('data', d => { out += d; });
    child.stderr.on('data', d => { err += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), opts.timeout * 1000);
    child.stdin.on('error', () => {});
    const search = opts.selective ? 'selective on\n' : '';
    child.stdin.end(`xboard\nnew\n${search}setboard ${fen}\ndepth\n${opts.depth}\nboth\n`);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      fs.rmSync(dir, { recursive: true, force: true });
      resolve(referee(index, fen, out, err, code, signal));
    });
  });
}

function referee(index, fen, out, err, code, signal) {
  const game = { index, fen, moves: 0, faults: [], end: '' };
  if (signal || code !== 0) game.faults.push(`engine ended with ${signal || 'code ' + code} ${err.trim()}`);
  const c = new Chess(fen);
  for (const line of out.split('\n')) {
    // In xboard mode every promotion carries its letter, the queen's too.
    const m = /^move ([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(line);
    if (m) {
      // Drawn by rule (repetition, fifty moves, material) is the engine's
      // own judgement to make; only a move after mate or stalemate is wrong.
      if (c.isCheckmate() || c.isStalemate()) {
        game.faults.push(`move ${m[1]}${m[2]}${m[3]} after ${c.isCheckmate() ? 'mate' : 'stalemate'}`);
        break;
      }
      if (c.isDraw() && !game.drawnAt) game.drawnAt = game.moves;
      const legal = c.moves({ verbose: true }).find(x => x.from === m[1] && x.to === m[2] &&
                                                      (x.promotion || '') === m[3]);
      if (!legal) { game.faults.push(`illegal move ${m[1]}${m[2]}${m[3]} in ${c.fen()}`); break; }
      c.move(legal);
      game.moves++;
    } else if (/^(Veldrane mates!|game is a draw|resign)$/.test(line)) {
      game.end = line;
    } else if (/^1\/2-1\/2 \{.*\}$/.test(line)) {
      // A draw claim must hold on the board, for the reason given.
      game.end = line;
      const holds = {
        '1/2-1/2 {Stalemate}': () => c.isStalemate(),
        '1/2-1/2 {Draw by repetition}': () => c.isThreefoldRepetition(),
        '1/2-1/2 {50 move rule}': () => c.isDrawByFiftyMoves(),
        '1/2-1/2 {Insufficient material}': () => c.isInsufficientMaterial(),
      }[line];
      if (!holds || !holds()) game.faults.push(`false claim "${line}" in ${c.fen()}`);
    } else if (/^move /.test(line)) {
      game.faults.push(`malformed move line "${line}"`);
    }
  }
  if (game.end === 'Veldrane mates!' && !c.isCheckmate())
    game.faults.push(`claimed mate in ${c.fen()}`);
  if (!game.end)
    game.end = c.isCheckmate() ? 'mate (unannounced)' : c.isStalemate() ? 'stalemate' : 'stopped';
  if (game.end === 'stopped' && game.moves < 1000) game.faults.push(`play stopped without a result in ${c.fen()}`);
  if (game.end === 'mate (unannounced)') game.faults.push(`mate on the board not announced: ${c.fen()}`);
  return game;
}

async function main() {
  const results = [];
  let next = 0;
  async function worker() {
    while (next < opts.games) {
      const g = await playGame(next++);
      results.push(g);
      const status = g.faults.length ? 'FAULT ' + g.faults.join('; ') : 'ok';
      console.log(`game ${g.index + 1}: ${g.moves} moves, ${g.end}: ${status}  [${g.fen}]`);
    }
  }
  await Promise.all(Array.from({ length: opts.jobs }, worker));
  const moves = results.reduce((n, g) => n + g.moves, 0);
  const faults = results.filter(g => g.faults.length).length;
  const ends = {};
  for (const g of results) ends[g.end] = (ends[g.end] || 0) + 1;
  console.log(`soak: ${results.length} games, ${moves} moves, ${faults} with faults; endings ${JSON.stringify(ends)}`);
  process.exit(faults ? 1 : 0);
}
main();

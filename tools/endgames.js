// Plays the engine (over the xboard protocol) against Stockfish (over UCI)
// from won endings and referees every move with chess.js. A game is won
// only when the lone king is mated; anything else fails it.
'use strict';
const { Chess } = require('chess.js');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// Typical starts: kings central, and the lone king in a corner where it
// cannot be mated (for the bishop and knight, the corner of the other colour).
const STARTS = [
  { ending: 'kq', fen: '8/8/8/4k3/8/8/8/3QK3 w - - 0 1', what: 'kings central' },
  { ending: 'kq', fen: '3qk3/8/8/8/4K3/8/8/8 b - - 0 1', what: 'Black attacks' },
  { ending: 'kq', fen: '8/8/8/3k4/8/8/8/Q3K3 b - - 0 1', what: 'lone king to move' },
  { ending: 'kr', fen: '8/8/8/4k3/8/8/8/R3K3 w - - 0 1', what: 'kings central' },
  { ending: 'kr', fen: '4k2r/8/8/8/3K4/8/8/8 b - - 0 1', what: 'Black attacks' },
  { ending: 'kr', fen: '8/8/3k4/8/8/8/8/4K2R b - - 0 1', what: 'lone king to move' },
  { ending: 'kr', fen: '8/8/8/3k4/8/8/8/K6R w - - 0 1', what: 'own king in the corner' },
  { ending: 'kbn', fen: '8/8/8/4k3/8/8/8/2B1KN2 w - - 0 1', what: 'dark bishop, kings central' },
  { ending: 'kbn', fen: '8/8/8/3k4/8/8/8/4KBN1 w - - 0 1', what: 'light bishop, kings central' },
  { ending: 'kbn', fen: '4kbn1/8/8/8/8/4K3/8/8 b - - 0 1', what: 'Black, dark bishop, kings central' },
  { ending: 'kbn', fen: '2b1kn2/8/8/8/3K4/8/8/8 b - - 0 1', what: 'Black, light bishop, kings central' },
  { ending: 'kbn', fen: 'k7/8/1K6/8/8/8/8/2B1N3 w - - 0 1', what: 'dark bishop, lone king on a8' },
  { ending: 'kbn', fen: '7k/8/6K1/8/8/8/8/3BN3 b - - 0 1', what: 'light bishop, lone king on h8' },
  { ending: 'kbn', fen: '4kbn1/8/8/8/8/8/8/7K w - - 0 1', what: 'Black, dark bishop, lone king on h1' },
  { ending: 'kbn', fen: '2b1kn2/8/8/8/8/8/8/K7 b - - 0 1', what: 'Black, light bishop, lone king on a1' },
];

const opts = {
  time: 1, depth: 0, 'defender-ms': 0, endings: 'kq,kr,kbn', jobs: 2, fen: '', starts: '',
  engine: path.join(__dirname, '..', 'build', 'veldrane'), stockfish: '',
  out: path.join(__dirname, '..', 'build', 'endgames'),
};
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  const value = process.argv[i + 1];
  if (!(key in opts) || value === undefined) usage(`unknown option or missing value: ${process.argv[i]}`);
  opts[key] = typeof opts[key] === 'number' ? Number(value) : value;
}
if (!Number.isInteger(opts.time) || opts.time < 1) usage('--time takes whole seconds (st N), at least 1');
if (!Number.isInteger(opts.depth) || opts.depth < 0 || opts.depth > 29) usage('--depth takes 1..29 (sd N)');
if (!Number.isInteger(opts.jobs) || opts.jobs < 1) usage('--jobs must be a whole number of at least 1');
if (!opts['defender-ms']) opts['defender-ms'] = opts.time * 1000;
opts.engine = path.resolve(opts.engine);  // each game runs in a folder of its own
opts.stockfish = opts.stockfish || findProgram('stockfish');
if (!fs.existsSync(opts.engine)) usage(`no engine at ${opts.engine} (build it first)`);
if (!opts.stockfish) usage('stockfish not found');

function usage(message) {
  console.error(`endgames: ${message}`);
  console.error('usage: tools/endgames [--time S] [--depth D] [--endings kq,kr,kbn] [--jobs N] [--fen FEN] [--starts FILE] ' +
                '[--defender-ms MS] [--engine PATH] [--stockfish PATH] [--out DIR]');
  process.exit(2);
}

function findProgram(name) {
  for (const dir of (process.env.PATH || '').split(':').concat(['/usr/games', '/usr/local/games'])) {
    const p = path.join(dir, name);
    try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
  }
  return '';
}

// A child process spoken to line by line.
class Peer {
  constructor(name, program, cwd) {
    this.name = name;
    this.lines = [];
    this.waiter = null;
    this.partial = '';
    this.said = '';
    this.ended = null;
    this.child = spawn(program, [], { cwd, stdio: ['pipe', 'pipe', 'pipe'] });
    this.child.stdin.on('error', () => {});
    this.child.stderr.on('data', () => {});
    this.child.stdout.on('data', d => {
      const parts = (this.partial + d).split('\n');
      this.partial = parts.pop();
      for (const l of parts) this.lines.push(l.replace(/\r$/, ''));
      this.wake();
    });
    this.child.on('error', e => { this.ended = `could not start: ${e.message}`; this.wake(); });
    this.child.on('close', (code, signal) => {
      this.ended = this.ended || `exited with ${signal || 'code ' + code}`;
      this.wake();
    });
  }
  wake() { if (this.waiter) this.waiter(); }
  send(text) { if (!this.ended) this.child.stdin.write(text + '\n'); }
  // The first line matching re (skipping the others), or an error text.
  async expect(re, seconds, refuse) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      while (this.lines.length) {
        const line = this.lines.shift();
        if (refuse && refuse.test(line)) return { error: `${this.name} answered "${line}"` };
        const m = re.exec(line);
        if (m) return { match: m };
        if (line.trim()) this.said = line.trim();
      }
      const said = this.said ? ` (its last line: "${this.said}")` : '';
      if (this.ended) return { error: `${this.name} ${this.ended}${said}` };
      const left = deadline - Date.now();
      if (left <= 0) return { error: `${this.name} gave no answer within ${seconds} s${said}` };
      await new Promise(resolve => {
        const timer = setTimeout(resolve, left);
        this.waiter = () => { clearTimeout(timer); this.waiter = null; resolve(); };
      });
    }
  }
  async stop() {
    this.send('quit');
    if (this.ended) return;
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await new Promise(resolve => { if (this.ended) resolve(); else this.child.on('close', resolve); });
    clearTimeout(timer);
  }
}

// The side with more than its king; null unless exactly one side has.
function attackerOf(fen) {
  const board = fen.split(' ')[0];
  const white = /[QRBNP]/.test(board), black = /[qrbnp]/.test(board);
  return white === black ? null : white ? 'w' : 'b';
}

function pieceCount(c) {
  return c.board().flat().filter(Boolean).length;
}

// The referee's verdict after a move, or null while the game goes on.
function verdict(c, pieces) {
  if (c.isCheckmate()) return { won: true };
  if (pieceCount(c) < pieces) return { fault: 'lost a piece' };
  if (c.isStalemate()) return { fault: 'stalemate' };
  if (c.isThreefoldRepetition()) return { fault: 'threefold repetition' };
  if (Number(c.fen().split(' ')[4]) >= 100) return { fault: 'fifty-move rule' };
  if (c.isInsufficientMaterial()) return { fault: 'insufficient material' };
  return null;
}

function playMove(c, text) {
  const m = /^([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(text);
  if (!m) return null;
  // A promotion written without a letter is to a queen.
  const promotion = m[3] || 'q';
  const legal = c.moves({ verbose: true }).find(x => x.from === m[1] && x.to === m[2] &&
                                                     (!x.promotion || x.promotion === promotion));
  return legal ? c.move(legal) : null;
}

async function setUp(engine, defender, fen) {
  engine.send('xboard');
  engine.send('protover 2');
  engine.send('new');
  engine.send('force');
  engine.send(`st ${opts.time}`);
  if (opts.depth) engine.send(`sd ${opts.depth}`);
  engine.send(`setboard ${fen}`);
  engine.send('ping 1');
  const e = await engine.expect(/^pong 1$/, 30, /Illegal position|tellusererror|Error/);
  if (e.error) return e.error;
  defender.send('uci');
  const u = await defender.expect(/^uciok$/, 30);
  if (u.error) return u.error;
  defender.send('ucinewgame');
  defender.send('isready');
  const r = await defender.expect(/^readyok$/, 30);
  return r.error || null;
}

async function engineMove(engine, c, pending) {
  engine.send('force');
  if (pending) engine.send(pending);
  engine.send('go');
  const reply = await engine.expect(/^move (\S+)$/, 20 + 10 * opts.time, /^Illegal move/);
  if (reply.error) return { fault: reply.error };
  const text = reply.match[1];
  const move = playMove(c, text);
  return move ? { move } : { fault: `illegal move ${text} in ${c.fen()}` };
}

async function defenderMove(defender, start, c) {
  const played = c.history({ verbose: true }).map(m => m.lan);
  defender.send(`position fen ${start}${played.length ? ' moves ' + played.join(' ') : ''}`);
  defender.send(`go movetime ${opts['defender-ms']}`);
  const reply = await defender.expect(/^bestmove (\S+)/, 20 + opts['defender-ms'] / 100);
  if (reply.error) return { fault: reply.error };
  const move = playMove(c, reply.match[1]);
  return move ? { move } : { fault: `defender's move ${reply.match[1]} is illegal in ${c.fen()}` };
}

async function playGame(start) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veldrane-endgames-'));
  const engine = new Peer('engine', opts.engine, dir);
  const defender = new Peer('stockfish', opts.stockfish, dir);
  const c = new Chess(start.fen);
  const attacker = attackerOf(start.fen);
  const pieces = pieceCount(c);
  const game = { start, moves: 0, result: null, fault: null, c };
  try {
    const problem = await setUp(engine, defender, start.fen);
    if (problem) { game.fault = problem; return game; }
    let pending = '';
    while (!game.result && !game.fault) {
      const turn = c.turn() === attacker ? await engineMove(engine, c, pending)
                                         : await defenderMove(defender, start.fen, c);
      if (turn.fault) { game.fault = turn.fault; break; }
      if (c.turn() !== attacker) game.moves++;  // the attacker has just moved
      pending = c.turn() === attacker ? turn.move.lan : '';
      const v = verdict(c, pieces);
      if (v && v.won) game.result = `mated in ${game.moves}`;
      else if (v) game.fault = `${v.fault} after ${game.moves} moves`;
    }
  } finally {
    await Promise.all([engine.stop(), defender.stop()]);
    fs.rmSync(dir, { recursive: true, force: true });
  }
  return game;
}

function pgnOf(game) {
  const result = game.result ? (attackerOf(game.start.fen) === 'w' ? '1-0' : '0-1') : '*';
  game.c.setHeader('Event', `endgames: ${game.start.ending}, ${game.start.what}`);
  game.c.setHeader('Result', result);
  if (game.fault) game.c.setHeader('Termination', game.fault);
  return game.c.pgn() + '\n\n';
}

async function main() {
  const wanted = opts.endings.split(',').filter(Boolean);
  for (const e of wanted)
    if (!STARTS.some(s => s.ending === e)) usage(`unknown ending ${e} (kq, kr, kbn)`);
  let starts = STARTS.filter(s => wanted.includes(s.ending));
  const given = opts.fen ? [opts.fen] : [];
  if (opts.starts) {
    let text = '';
    try { text = fs.readFileSync(opts.starts, 'utf8'); } catch (e) { usage(`cannot read ${opts.starts}`); }
    for (const line of text.split('\n'))
      if (line.trim() && !line.startsWith('#')) given.push(line.trim());
  }
  if (given.length) {
    for (const fen of given) {
      try { new Chess(fen); } catch (e) { usage(`bad FEN ${fen}: ${e.message}`); }
      if (!attackerOf(fen)) usage(`not an ending against a lone king: ${fen}`);
    }
    starts = given.map(fen => ({ ending: 'fen', fen, what: 'given position' }));
  }
  const outDir = path.resolve(opts.out);
  fs.mkdirSync(outDir, { recursive: true });
  const results = new Array(starts.length);
  let next = 0;
  async function worker() {
    while (next < starts.length) {
      const i = next++;
      const g = await playGame(starts[i]);
      results[i] = g;
      const status = g.result || `FAILED: ${g.fault}`;
      console.log(`${g.start.ending.padEnd(3)} ${g.start.fen.padEnd(34)} ${status}  (${g.start.what})`);
      if (g.fault) console.log(`    moves: ${g.c.history().join(' ')}`);
    }
  }
  await Promise.all(Array.from({ length: Math.min(opts.jobs, starts.length) }, worker));
  fs.writeFileSync(path.join(outDir, 'games.pgn'), results.map(pgnOf).join(''));
  const failed = results.filter(g => !g.result);
  for (const ending of [...new Set(starts.map(s => s.ending))]) {
    const games = results.filter(g => g.start.ending === ending);
    const won = games.filter(g => g.result).map(g => g.moves);
    const mean = won.length ? (won.reduce((a, b) => a + b, 0) / won.length).toFixed(1) : '';
    const range = won.length ? `, moves to mate ${Math.min(...won)}..${Math.max(...won)} (mean ${mean})` : '';
    console.log(`${ending}: ${won.length}/${games.length} mated${range}`);
  }
  const per = opts.depth ? `depth ${opts.depth}` : `${opts.time} s`;
  const shown = path.relative(process.cwd(), outDir);
  console.log(`endgames: ${results.length - failed.length}/${results.length} mated at ${per} a move` +
              `${failed.length ? `, ${failed.length} FAILED` : ''}; games in ` +
              `${shown && !shown.startsWith('..') ? shown : outDir}/games.pgn`);
  process.exit(failed.length ? 1 : 0);
}
main();

// The page: a board to play Vesk on or to let it analyse a position. The board is
// chessground's, the rules (legal moves, SAN, the end of a game) are chess.js's; Vesk only
// searches, in a worker, through the vesk package's createEngine.
import { Chessground } from '@lichess-org/chessground';
import { Chess } from 'chess.js';
import { createEngine } from 'vesk';

const $ = (id) => document.getElementById(id);
const StartFen = new Chess().fen();
const UciMove = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/;

const game = {
    chess: new Chess(),
    startFen: StartFen,
    uciMoves: [],   // from startFen, as the engine's position command takes them
};

// The search running in the engine, if any: what it is for and the ply it started at.
let search = null;
// What to do once the running search has answered (a stop is on its way).
let afterSearch = null;
// Analysis stays on, position after position, until Stop.
let analysing = false;

const engine = createEngine({ scriptUrl: new URL('vesk.js', document.baseURI) });
engine.onLine(engineLine);

const board = Chessground($('board'), {
    fen: StartFen,
    orientation: 'white',
    movable: { free: false, showDests: true, events: { after: personMoved } },
    premovable: { enabled: false },
    drawable: { enabled: true },
});

$('new-game').addEventListener('click', () => afterStopping(newGame));
$('flip').addEventListener('click', () => board.toggleOrientation());
$('engine-move').addEventListener('click', () => afterStopping(() => startSearch('play')));
$('analyse').addEventListener('click', () => {
    analysing = true;
    afterStopping(() => startSearch('analyse'));
});
$('stop').addEventListener('click', () => {
    analysing = false;
    if (search) engine.send('stop');
});
$('set-position').addEventListener('click', () => {
    const error = setPosition($('position-text').value.trim());
    $('result').textContent = error ?? '';
    if (!error) afterStopping(() => {
        clearAnalysis('–');
        positionChanged();
    });
});
$('engine-side').addEventListener('change', () => afterStopping(positionChanged));
$('limit-kind').addEventListener('change', () => {
    $('limit-value').value = $('limit-kind').value === 'depth' ? 10 : 1000;
});

engine.ready.then(() => {
    engine.send('uci');
    engine.send('isready');
}, (error) => setStatus('failed', `the engine could not start: ${error.message}`));
engine.exited.then((status) => setStatus('failed', `the engine has ended (status ${status})`), () => {});
showPosition();

function setStatus(state, text) {
    $('status').dataset.state = state;
    $('status').textContent = text;
}

function engineLine(line) {
    if (line === 'readyok' && $('status').dataset.state === 'loading') {
        setStatus('ready', `Vesk is ready (input by ${engine.input === 'ring' ? 'shared ring' : 'messages'})`);
        positionChanged();
    } else if (line.startsWith('info ') && search) {
        showInfo(line);
    } else if (line.startsWith('bestmove')) {
        searchAnswered(line.split(' ')[1]);
    }
}

// Runs the action now, or once the running search has printed its best move.
function afterStopping(action) {
    if (!search) return action();
    afterSearch = action;
    engine.send('stop');
}

function newGame() {
    game.chess = new Chess();
    game.startFen = StartFen;
    game.uciMoves = [];
    engine.send('ucinewgame');
    clearAnalysis('–');
    positionChanged();
}

// A FEN, or moves from the start in SAN or in coordinates; returns an error text or null.
function setPosition(text) {
    if (!text) return 'Give a FEN or a list of moves.';
    if (text.includes('/')) {
        let chess;
        try {
            chess = new Chess(text);
        } catch (error) {
            return `Not a FEN Vesk can take: ${error.message}`;
        }
        game.chess = chess;
        game.startFen = chess.fen();
        game.uciMoves = [];
        return null;
    }
    const chess = new Chess();
    const uciMoves = [];
    for (const word of text.split(/\s+/)) {
        if (/^\d+\.+$/.test(word) || /^(1-0|0-1|1\/2-1\/2|\*)$/.test(word)) continue;
        const move = playWord(chess, word.replace(/^\d+\.+/, ''));
        if (!move) return `Not a legal move here: ${word}`;
        uciMoves.push(move.lan);
    }
    game.chess = chess;
    game.startFen = StartFen;
    game.uciMoves = uciMoves;
    return null;
}

// Plays a move given in coordinates (e2e4, e7e8q) or in SAN; the move, or null if illegal.
function playWord(chess, word) {
    const coordinates = UciMove.exec(word);
    try {
        return coordinates ? chess.move({ from: coordinates[1], to: coordinates[2], promotion: coordinates[3] })
                           : chess.move(word);
    } catch {
        return null;
    }
}

function personMoved(from, to) {
    // A pawn that reaches the last rank becomes a queen: the board asks no question.
    const piece = game.chess.get(from);
    const promotion = piece?.type === 'p' && (to[1] === '8' || to[1] === '1') ? 'q' : undefined;
    playWord(game.chess, from + to + (promotion ?? ''));
    game.uciMoves.push(from + to + (promotion ?? ''));
    afterStopping(positionChanged);
}

// The engine's turn in a game gets a search; otherwise an analysis that is on goes on.
function positionChanged() {
    showPosition();
    if ($('status').dataset.state !== 'ready' || game.chess.isGameOver()) return;
    if ($('engine-side').value === game.chess.turn()) startSearch('play');
    else if (analysing) startSearch('analyse');
}

function startSearch(kind) {
    if (game.chess.isGameOver()) return;
    const limit = Math.max(1, Math.floor(Number($('limit-value').value) || 1));
    const go = kind === 'analyse' ? 'go infinite'
             : $('limit-kind').value === 'depth' ? `go depth ${limit}` : `go movetime ${limit}`;
    const position = game.startFen === StartFen ? 'position startpos' : `position fen ${game.startFen}`;
    engine.send(game.uciMoves.length ? `${position} moves ${game.uciMoves.join(' ')}` : position);
    engine.send(go);
    search = { kind, ply: game.uciMoves.length, whiteToMove: game.chess.turn() === 'w' };
    clearAnalysis('…');
    updateControls();
}

function clearAnalysis(score) {
    $('lines').replaceChildren();
    $('pv').textContent = '';
    $('score').textContent = score;
    $('search-stats').textContent = '';
    board.setAutoShapes([]);
}

function searchAnswered(move) {
    const finished = search;
    search = null;
    updateControls();
    if (afterSearch) {
        const action = afterSearch;
        afterSearch = null;
        return action();
    }
    if (finished?.kind === 'play' && finished.ply === game.uciMoves.length && move && move !== '0000') {
        if (playWord(game.chess, move)) {
            game.uciMoves.push(move);
            positionChanged();
        }
    } else if (finished?.kind === 'analyse' && analysing) {
        // The search ended by itself (a mate found, a single move): nothing more to show.
        analysing = false;
        updateControls();
    }
}

// The score (from White's side), the depth and speed, and the line in SAN.
function showInfo(line) {
    const words = line.split(' ');
    const at = (word) => words.indexOf(word);
    const pvAt = at('pv');
    if (pvAt < 0 || at('score') < 0) return;
    const kind = words[at('score') + 1];
    const value = Number(words[at('score') + 2]) * (search.whiteToMove ? 1 : -1);
    const score = kind === 'mate' ? `#${value}` : `${value >= 0 ? '+' : '−'}${Math.abs(value / 100).toFixed(2)}`;
    const bound = at('lowerbound') >= 0 ? (search.whiteToMove ? ' ≥' : ' ≤') : at('upperbound') >= 0 ? (search.whiteToMove ? ' ≤' : ' ≥') : '';
    const depth = at('depth') >= 0 ? words[at('depth') + 1] : '?';
    const nodes = at('nodes') >= 0 ? Number(words[at('nodes') + 1]) : 0;
    const nps = at('nps') >= 0 ? Number(words[at('nps') + 1]) : 0;
    const pv = sanLine(words.slice(pvAt + 1));
    $('score').textContent = score;
    $('search-stats').textContent = `depth ${depth} · ${nodes.toLocaleString('en')} nodes · ${Math.round(nps / 1000)} kn/s`;
    $('pv').textContent = pv;
    const item = document.createElement('li');
    item.textContent = `${depth.padStart(2)} ${(score + bound).padEnd(8)} ${pv}`;
    $('lines').prepend(item);
    const first = UciMove.exec(words[pvAt + 1] ?? '');
    board.setAutoShapes(first ? [{ orig: first[1], dest: first[2], brush: 'paleBlue' }] : []);
}

// The moves of a principal variation as SAN with move numbers, from the current position.
function sanLine(uciMoves) {
    const chess = new Chess(game.chess.fen());
    const parts = [];
    for (const move of uciMoves) {
        const number = chess.moveNumber();
        const white = chess.turn() === 'w';
        const played = playWord(chess, move);
        if (!played) break;
        parts.push(white ? `${number}. ${played.san}` : parts.length ? played.san : `${number}… ${played.san}`);
    }
    return parts.join(' ');
}

function showPosition() {
    const chess = game.chess;
    const turn = chess.turn() === 'w' ? 'white' : 'black';
    const personMoves = $('status').dataset.state === 'ready' && !chess.isGameOver() && $('engine-side').value !== chess.turn();
    const dests = new Map();
    if (personMoves) {
        for (const move of chess.moves({ verbose: true })) dests.set(move.from, [...(dests.get(move.from) ?? []), move.to]);
    }
    const history = chess.history({ verbose: true });
    const last = history[history.length - 1];
    board.set({
        fen: chess.fen(),
        turnColor: turn,
        check: chess.inCheck() ? turn : false,
        lastMove: last ? [last.from, last.to] : undefined,
        movable: { color: personMoves ? turn : undefined, dests },
    });
    board.setAutoShapes([]);
    $('moves').textContent = movesText();
    $('result').textContent = resultText() ?? '';
    updateControls();
}

function movesText() {
    const chess = new Chess(game.startFen);
    return game.uciMoves.map((move) => {
        const number = chess.moveNumber();
        const white = chess.turn() === 'w';
        const san = playWord(chess, move)?.san ?? move;
        return white ? `${number}. ${san}` : san;
    }).join(' ');
}

function resultText() {
    const chess = game.chess;
    if (chess.isCheckmate()) return `Checkmate: ${chess.turn() === 'w' ? 'Black' : 'White'} wins.`;
    if (chess.isStalemate()) return 'Stalemate: a draw.';
    if (chess.isInsufficientMaterial()) return 'Draw: neither side can mate.';
    if (chess.isThreefoldRepetition()) return 'Draw by threefold repetition.';
    if (chess.isDraw()) return 'Draw by the fifty-move rule.';
    return null;
}

function updateControls() {
    const ready = $('status').dataset.state === 'ready';
    $('stop').disabled = !search;
    $('analyse').disabled = !ready || (search?.kind === 'analyse');
    $('engine-move').disabled = !ready || game.chess.isGameOver();
}

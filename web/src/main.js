// The page: a board to play Vesk on, or to study a game with it. The board is chessground's,
// the rules (legal moves, SAN, the end of a game, Chess960's castling) come from chessops
// through rules.js, the game is a tree of
// positions (tree.js) that the move list, the arrow keys and the graph walk; Vesk searches in
// a worker through the vesk package's createEngine, one search at a time (search.js).
import { Chessground } from '@lichess-org/chessground';
import { createEngine } from 'vesk';
import { boardOf, lineEnd, mainLine, newTree, outcome, pathTo, playMove, positionCommand,
         readGameText, readPgn, removeNode, UciMove, writePgn } from './tree.js';
import { chess960Fen } from './rules.js';
import { createLog, createSearches, scoreText, whiteScore, whiteShare } from './search.js';
import { describePieces, drawEvalBar, drawGraph, drawMoves, graphIndexAt } from './views.js';

const $ = (id) => document.getElementById(id);
const StoreKey = 'vesk-page';
// How long the engine may take to print its first line before the page looks for the cause.
const LoadPatience = 2000;
const LoadGiveUp = 20000;
// The processors the browser reports, and the most threads the page offers of them: beyond
// eight, a page's analysis gains little and the machine's other work loses.
const Cores = navigator.hardwareConcurrency || 1;
const PageThreads = Math.min(8, Cores);

const settings = {
    engineSide: 'b',
    limitKind: 'depth',
    depth: 10,
    movetime: 1000,
    minutes: 5,
    increment: 3,
    multiPv: 1,
    hideEval: false,
    orientation: 'white',
    gameDepth: 10,
    threads: Math.max(1, Math.min(PageThreads, Math.floor(Cores / 2))),
    variant: 'standard',
    chess960Number: '',
    level: 0,
};

// The levels the page offers by name, as ratings on the scale the engine's UCI_Elo is measured
// on; only those within the option's range are offered, beside the whole strength (0).
const Levels = [[1000, 'Beginner'], [1200, 'Novice'], [1400, 'Casual player'], [1600, 'Club player'],
                [1800, 'Strong club player'], [2000, 'Expert'], [2200, 'Master']];
// The UCI_Elo range the engine's "uci" answer gives, once it has come (null: no levels).
let eloRange = null;

let tree = newTree();
let current = tree.root;
// Analysis stays on, position after position, until Stop.
let analysing = false;
// The lines of the running or last search, for the position it searched.
let shown = { node: null, lines: [] };
// The whole game's analysis while it runs: the positions left and how far it has come.
let gameAnalysis = null;
let engineState = 'loading';
let loadProblem = null;
// Both sides' time in ms and the side whose clock runs (and since when).
const clock = { w: 0, b: 0, running: null, since: 0, flagged: null };

// Info lines come by the hundred a second: the views they change are drawn once a frame,
// the engine log five times a second.
const scheduleAnalysisDraw = coalesced(requestAnimationFrame, () => {
    drawAnalysis();
    drawGameGraph();
});
const scheduleLogDraw = coalesced((draw) => setTimeout(draw, 200), () => drawLog());

const log = createLog(400, () => { if ($('log').open) scheduleLogDraw(); });
const engine = createEngine({ scriptUrl: new URL('vesk.js', document.baseURI) });
const searches = createSearches(engine, log, updateStatus);

const board = Chessground($('board'), {
    orientation: 'white',
    movable: { free: false, showDests: true, events: { after: personMoved } },
    premovable: { enabled: false },
    drawable: {
        enabled: true,
        brushes: {
            line1: { key: 'l1', color: '#15781B', opacity: 0.85, lineWidth: 12 },
            line2: { key: 'l2', color: '#15781B', opacity: 0.5, lineWidth: 9 },
            line3: { key: 'l3', color: '#15781B', opacity: 0.3, lineWidth: 7 },
        },
    },
});

restore();
bindControls();
startEngine();
showPosition();
setInterval(tickClock, 100);

// A function that has draw run once, at the turn schedule gives, however often it is called
// before that turn.
function coalesced(schedule, draw) {
    let pending = false;
    return () => {
        if (pending) return;
        pending = true;
        schedule(() => {
            pending = false;
            draw();
        });
    };
}

// ---- The engine ------------------------------------------------------------------------------

function startEngine() {
    engine.onLine((line) => {
        const elo = /^option name UCI_Elo type spin min (\d+) max (\d+)/.exec(line);
        if (elo) {
            eloRange = { min: Number(elo[1]), max: Number(elo[2]) };
            drawLevels();
        }
        if (line === 'readyok' && engineState !== 'ready') {
            engineState = 'ready';
            updateStatus();
            afterMove('ready');
        }
    });
    engine.ready.then(() => {
        searches.send('uci');
        searches.send(`setoption name Threads value ${threadCount()}`);
        searches.send('isready');
    }, async (error) => engineFailed((await engineFileProblem()) ?? error.message));
    engine.exited.then((status) => engineFailed(`it has ended (status ${status})`),
                       async (error) => engineFailed((await engineFileProblem()) ?? error.message));
    // A module the browser cannot take leaves the worker without a word: look for the
    // cause once the engine is late, and give up on it after a long while.
    setTimeout(async () => {
        if (engineState !== 'loading') return;
        const problem = await engineFileProblem();
        if (problem) engineFailed(problem);
    }, LoadPatience);
    setTimeout(() => {
        if (engineState === 'loading') engineFailed(`it has not started within ${LoadGiveUp / 1000} s`);
    }, LoadGiveUp);
}

// What is wrong with the files of the engine the page runs (the threaded one on an isolated
// page), or null when they load and the module compiles and instantiates (with stand-ins for
// the functions it imports, which it does not call).
async function engineFileProblem() {
    const name = engine.build === 'threads' ? 'vesk-threads' : 'vesk';
    const wasm = `${name}.wasm`;
    const files = engine.build === 'threads' ? [`${name}.js`, `${name}.worker.js`, wasm] : [`${name}.js`, wasm];
    for (const file of files) {
        let response;
        try {
            response = await fetch(new URL(file, document.baseURI), { cache: 'no-store' });
        } catch (error) {
            return `${file} cannot be fetched (${error.message})`;
        }
        if (response.status === 404) return `${file} is missing (HTTP 404)`;
        if (!response.ok) return `${file} cannot be loaded (HTTP ${response.status})`;
        if (file !== wasm) continue;
        let module;
        try {
            module = await WebAssembly.compile(await response.arrayBuffer());
        } catch (error) {
            return `${wasm} is refused: ${error.message}`;
        }
        // Only a module that imports nothing but functions can be tried without its runtime.
        const imports = WebAssembly.Module.imports(module);
        if (imports.some((entry) => entry.kind !== 'function')) continue;
        const stubs = {};
        for (const entry of imports) (stubs[entry.module] ??= {})[entry.name] = () => 0;
        try {
            await WebAssembly.instantiate(module, stubs);
        } catch (error) {
            return `${wasm} cannot be instantiated: ${error.message}`;
        }
    }
    return null;
}

function engineFailed(cause) {
    if (engineState === 'failed') return;
    engineState = 'failed';
    loadProblem = cause;
    analysing = false;
    gameAnalysis = null;
    updateStatus();
    showPosition();
}

function updateStatus() {
    const status = $('status');
    status.dataset.state = engineState;
    const running = searches.running;
    status.dataset.busy = engineState === 'ready' && running ? running.kind : '';
    if (engineState === 'loading') status.textContent = 'loading the engine…';
    else if (engineState === 'failed') status.textContent = `The engine cannot run: ${loadProblem}`;
    else if (gameAnalysis) status.textContent = `Vesk is analysing the game (${gameAnalysis.done} of ${gameAnalysis.nodes.length})…`;
    else if (running?.kind === 'play') status.textContent = 'Vesk is thinking…';
    else if (running?.kind === 'analyse') status.textContent = 'Vesk is analysing…';
    else status.textContent = `Vesk is ready (${threadCount() === 1 ? 'one thread' : `${threadCount()} threads`}, input by ${engine.input === 'ring' ? 'shared ring' : 'messages'})`;
    updateControls();
}

// The engine plays the side to move here: in a game against the person, or for "Move now".
function startPlay(node) {
    const whiteToMove = turnAt(node) === 'w';
    let go;
    if (settings.limitKind === 'clock') {
        startClock(turnAt(node));
        const increment = settings.increment * 1000;
        go = `go wtime ${Math.max(1, Math.round(clockLeft('w')))} btime ${Math.max(1, Math.round(clockLeft('b')))} winc ${increment} binc ${increment}`;
    } else if (settings.limitKind === 'movetime') {
        go = `go movetime ${settings.movetime}`;
    } else {
        go = `go depth ${settings.depth}`;
    }
    shown = { node, lines: [] };
    searches.run({ kind: 'play', node, whiteToMove, position: positionCommand(node), chess960: node.chess960, go, multiPv: 1, level: playLevel(),
                   onInfo: searchInfo, onAnswer: (move) => engineMoved(node, move) });
    drawAnalysis();
}

function startAnalysis(node) {
    shown = { node, lines: [] };
    searches.run({ kind: 'analyse', node, whiteToMove: turnAt(node) === 'w', position: positionCommand(node), chess960: node.chess960,
                   go: 'go infinite', multiPv: settings.multiPv, onInfo: searchInfo,
                   onAnswer: (move, request) => {
                       if (request.playAnswer) return engineMoved(node, move);
                       // Stopped, or ended by itself (a mate found): either way the analysis
                       // of this position is over.
                       if (!request.stopping) analysing = false;
                       updateControls();
                   } });
    drawAnalysis();
}

// An info line of the running search: its line for the list and the arrows, and the
// position's evaluation where it is the best line's exact score.
function searchInfo(info, request) {
    if (!info.pv || !info.score || request.node !== shown.node) return;
    const index = (info.multipv ?? 1) - 1;
    if (index >= request.multiPv) return;
    const score = whiteScore(info.score, request.whiteToMove);
    shown.lines[index] = { score, bound: info.bound, depth: info.depth, pv: info.pv, nodes: info.nodes, nps: info.nps };
    if (index === 0 && !info.bound) keepEvaluation(request.node, score, info.depth);
    scheduleAnalysisDraw();
}

function keepEvaluation(node, score, depth) {
    if (node.evaluation && node.evaluation.depth > depth) return;
    node.evaluation = { ...score, depth };
    scheduleSave();
}

function engineMoved(node, move) {
    if (!move || move === '0000' || node !== current) return;
    const child = playMove(node, move);
    if (!child) return;
    moveMade(child);
    // The rest of the engine's line is what it expects from here: shown until the next search.
    const best = shown.node === node ? shown.lines[0] : null;
    shown = { node: child, lines: best?.pv[0] === move && best.pv.length > 1 ? [{ ...best, pv: best.pv.slice(1), depth: best.depth - 1 }] : [] };
    announce(`Vesk plays ${child.move.san}.`);
    goTo(child, 'engine');
}

// ---- Moves and the shown position -------------------------------------------------------------

function turnAt(node) {
    return node.fen.split(' ')[1];
}

function engineToMove(node) {
    return settings.engineSide === turnAt(node);
}

function personMoved(from, to) {
    const piece = boardOf(current).get(from);
    if (piece?.type === 'p' && (to[1] === '8' || to[1] === '1')) {
        askPromotion(to, piece.color).then((role) => role ? personPlays(from + to + role) : showPosition());
    } else {
        personPlays(from + to);
    }
}

// A move by the person, from the board or typed: false when it is not legal here.
function personPlays(move) {
    if (engineToMove(current) && engineState === 'ready' || clock.flagged) return false;
    const child = playMove(current, move);
    if (!child) return false;
    moveMade(child);
    goTo(child, 'person');
    return true;
}

// Shows a node and lets the engine go on from it: its move when it is the engine's turn after
// a move in the game, otherwise the analysis if it is on.
function goTo(node, why) {
    current = node;
    if (why !== 'engine' && searches.running?.kind === 'play') searches.cancel();
    showPosition();
    afterMove(why);
    scheduleSave();
}

function afterMove(why) {
    if (engineState !== 'ready' || gameAnalysis) return;
    const over = outcome(current) ?? timeOver();
    if (over) {
        if (searches.running) searches.cancel();
        if (why === 'person' || why === 'engine') announce(over.text);
        return;
    }
    const playing = why === 'person' || why === 'new' || why === 'side' || why === 'ready' && !current.children.length;
    if (playing && engineToMove(current)) startPlay(current);
    else if (analysing) startAnalysis(current);
    else if (searches.running) searches.cancel();
}

function showPosition() {
    const chess = boardOf(current);
    const turn = chess.turn() === 'w' ? 'white' : 'black';
    const over = outcome(current) ?? timeOver();
    const personMoves = !over && !(engineToMove(current) && engineState === 'ready');
    const dests = new Map();
    if (personMoves) {
        for (const move of chess.moves({ verbose: true })) dests.set(move.from, [...(dests.get(move.from) ?? []), move.to]);
    }
    board.set({
        fen: current.fen,
        orientation: settings.orientation,
        turnColor: turn,
        check: chess.inCheck() ? turn : false,
        lastMove: current.move ? [current.move.from, current.move.to] : undefined,
        movable: { color: personMoves ? turn : undefined, dests },
    });
    $('board').setAttribute('aria-label', `Board, ${turn} to move${chess.inCheck() ? ', in check' : ''}` +
                            (current.move ? `, after ${current.move.san}` : '') + (over ? `. ${over.text}` : ''));
    $('board-pieces').textContent = describePieces(chess);
    $('fen').value = current.fen;
    $('result').textContent = over?.text ?? '';
    drawMoves($('moves'), tree.root, current);
    drawTags();
    drawAnalysis();
    drawGameGraph();
    updateControls();
}

function drawTags() {
    const tags = tree.headers;
    const players = tags.White || tags.Black ? `${tags.White ?? '?'} – ${tags.Black ?? '?'}` : '';
    $('game-tags').textContent = [tree.root.chess960 ? 'Chess960' : '', players, tags.Event, tags.Date, tags.Result].filter((part) => part && part !== '?' && !part.startsWith('????')).join(' · ');
}

function hiding() {
    return settings.hideEval && settings.engineSide !== 'none';
}

// The lines, arrows, summary, bar and statistics of the shown position.
function drawAnalysis() {
    const hidden = hiding();
    document.body.classList.toggle('eval-hidden', hidden);
    const lines = shown.node === current && !hidden ? shown.lines.filter(Boolean) : [];
    const list = $('lines');
    list.replaceChildren(...lines.map((line, index) => {
        const item = document.createElement('li');
        const score = document.createElement('span');
        score.className = 'line-score';
        score.textContent = scoreText(line.score) + (line.bound ? (line.bound === 'lowerbound') === (turnAt(current) === 'w') ? ' ≥' : ' ≤' : '');
        const moves = document.createElement('span');
        moves.className = 'line-moves';
        moves.textContent = sanLine(current, line.pv);
        item.append(score, moves);
        item.dataset.move = line.pv[0];
        item.title = `depth ${line.depth}: play ${moves.textContent.split(' ').slice(0, 2).join(' ')}`;
        if (index === 0) item.classList.add('best');
        return item;
    }));
    const best = lines[0];
    const evaluation = hidden ? null : best?.score ?? current.evaluation ?? endScore(current);
    $('score').textContent = hidden ? '' : scoreText(evaluation);
    $('best-line').textContent = best ? `${sanLine(current, best.pv)}` : hidden ? '' : current.evaluation ? `depth ${current.evaluation.depth}` : '';
    $('search-stats').textContent = best ? `depth ${best.depth} · ${(best.nodes ?? 0).toLocaleString('en')} nodes · ${Math.round((best.nps ?? 0) / 1000)} kn/s` : '';
    drawEvalBar($('eval-bar'), evaluation, settings.orientation === 'white');
    const brushes = ['line1', 'line2', 'line3'];
    board.setAutoShapes(lines.map((line, index) => {
        const move = UciMove.exec(line.pv[0] ?? '');
        return move && { orig: move[1], dest: move[2], brush: brushes[Math.min(index, 2)] };
    }).filter(Boolean));
}

// A checkmate scores as a mate for the winner; other ends as level.
function endScore(node) {
    const over = outcome(node);
    if (!over) return null;
    return over.result === '1-0' ? { mate: 1 } : over.result === '0-1' ? { mate: -1 } : { cp: 0 };
}

function drawGameGraph() {
    const line = mainLine(tree);
    const hidden = hiding();
    // Only the line's last position can be the end of the game.
    const last = line[line.length - 1];
    const shares = line.map((node) => {
        if (hidden) return null;
        const live = node === shown.node && shown.lines[0] && !shown.lines[0].bound ? shown.lines[0].score : null;
        const score = live ?? node.evaluation ?? (node === last ? endScore(node) : null);
        return score ? whiteShare(score) : null;
    });
    // A position off the main line is marked at the main-line move it branches from.
    let onLine = current;
    while (!line.includes(onLine)) onLine = onLine.parent;
    drawGraph($('graph'), shares, line.indexOf(onLine));
}

// The moves of a line as SAN with move numbers, from a node's position.
function sanLine(node, uciMoves) {
    const chess = boardOf(node);
    const parts = [];
    for (const move of uciMoves) {
        const number = chess.moveNumber();
        const white = chess.turn() === 'w';
        const coordinates = UciMove.exec(move);
        let played;
        try {
            played = coordinates && chess.move({ from: coordinates[1], to: coordinates[2], promotion: coordinates[3] });
        } catch {
            played = null;
        }
        if (!played) break;
        parts.push(white ? `${number}. ${played.san}` : parts.length ? played.san : `${number}… ${played.san}`);
    }
    return parts.join(' ');
}

// Asks which piece the pawn becomes: four buttons over the promotion square's file, from
// the board's edge inwards. Resolves with q, r, b or n, or null when the choice is dismissed.
function askPromotion(square, color) {
    const dialog = $('promotion');
    const file = square.charCodeAt(0) - 97;
    const fromTop = (square[1] === '8') === (settings.orientation === 'white');
    const column = settings.orientation === 'white' ? file : 7 - file;
    dialog.style.left = `${column * 12.5}%`;
    dialog.style.top = fromTop ? '0' : '50%';
    dialog.classList.toggle('from-bottom', !fromTop);
    const names = { q: 'queen', n: 'knight', r: 'rook', b: 'bishop' };
    const colour = color === 'w' ? 'white' : 'black';
    return new Promise((resolve) => {
        const finish = (role) => {
            dialog.hidden = true;
            dialog.replaceChildren();
            document.removeEventListener('keydown', onKey, true);
            document.removeEventListener('pointerdown', onOutside, true);
            $('board').focus();
            resolve(role);
        };
        const onKey = (event) => {
            const role = { q: 'q', r: 'r', b: 'b', n: 'n', k: 'n' }[event.key.toLowerCase()];
            if (role || event.key === 'Escape') {
                event.preventDefault();
                event.stopPropagation();
                finish(role ?? null);
            }
        };
        const onOutside = (event) => { if (!dialog.contains(event.target)) finish(null); };
        dialog.replaceChildren(...Object.entries(names).map(([role, name]) => {
            const button = document.createElement('button');
            button.dataset.role = role;
            button.setAttribute('aria-label', name);
            button.title = `${name} (${role === 'n' ? 'n or k' : role})`;
            const piece = document.createElement('piece');
            piece.className = `${name} ${colour}`;
            button.append(piece);
            button.addEventListener('click', () => finish(role));
            return button;
        }));
        dialog.hidden = false;
        dialog.querySelector('button').focus();
        document.addEventListener('keydown', onKey, true);
        document.addEventListener('pointerdown', onOutside, true);
    });
}

function announce(text) {
    const region = $('announce');
    region.textContent = '';
    setTimeout(() => { region.textContent = text; }, 50);
}

// ---- The clock ---------------------------------------------------------------------------------

function clockOn() {
    return settings.limitKind === 'clock' && settings.engineSide !== 'none';
}

function resetClock() {
    clock.w = clock.b = settings.minutes * 60000;
    clock.running = null;
    clock.flagged = null;
    drawClocks();
}

function clockLeft(side) {
    return clock[side] - (clock.running === side ? performance.now() - clock.since : 0);
}

function startClock(side) {
    if (!clockOn() || clock.flagged || clock.running === side) return;
    stopClock();
    clock.running = side;
    clock.since = performance.now();
}

function stopClock() {
    if (!clock.running) return;
    clock[clock.running] = clockLeft(clock.running);
    clock.running = null;
}

// A move was made in a timed game: the mover gets the increment, the other side's clock
// starts. Moves that are not the game's last (a variation played from earlier) do not count.
function moveMade(child) {
    if (!clockOn() || clock.flagged || child.children.length) return;
    const mover = turnAt(child.parent);
    stopClock();
    clock[mover] += settings.increment * 1000;
    if (!outcome(child)) startClock(turnAt(child));
    drawClocks();
}

function timeOver() {
    if (!clock.flagged || current.children.length) return null;
    const loser = clock.flagged === 'w' ? 'White' : 'Black';
    return { result: clock.flagged === 'w' ? '0-1' : '1-0', text: `${loser}'s time is up: ${loser === 'White' ? 'Black' : 'White'} wins.` };
}

function tickClock() {
    if (!clockOn() || !clock.running) return drawClocks();
    // The clocks stop while the player looks at an earlier position.
    if (current.children.length) {
        stopClock();
        return drawClocks();
    }
    if (clockLeft(clock.running) <= 0) {
        clock[clock.running] = 0;
        clock.flagged = clock.running;
        clock.running = null;
        searches.cancel();
        tree.headers.Result = timeOver().result;
        announce(timeOver().text);
        showPosition();
    }
    drawClocks();
}

function drawClocks() {
    $('clocks').hidden = !clockOn();
    if (!clockOn()) return;
    for (const side of ['w', 'b']) {
        const left = Math.max(0, clockLeft(side));
        const minutes = Math.floor(left / 60000), seconds = (left % 60000) / 1000;
        const text = left < 10000 ? seconds.toFixed(1) : Math.floor(seconds).toString().padStart(2, '0');
        const element = $(`clock-${side}`);
        element.textContent = `${side === 'w' ? 'White' : 'Black'} ${minutes}:${left < 10000 ? text.padStart(4, '0') : text}`;
        element.classList.toggle('running', clock.running === side);
    }
}

// ---- The whole game's analysis -----------------------------------------------------------------

function startGameAnalysis() {
    analysing = false;
    const depth = Math.min(30, Math.max(1, Math.floor(settings.gameDepth) || 10));
    // From the end backwards: each search finds the later positions' results in the hash.
    const nodes = mainLine(tree).filter((node) => !outcome(node) && !(node.evaluation?.depth >= depth)).reverse();
    gameAnalysis = { nodes, done: 0, depth, startedAt: performance.now() };
    $('game-progress').hidden = false;
    nextGamePosition();
}

function nextGamePosition() {
    const analysis = gameAnalysis;
    if (!analysis) return;
    drawGameProgress();
    if (analysis.done === analysis.nodes.length) {
        gameAnalysis = null;
        const seconds = ((performance.now() - analysis.startedAt) / 1000).toFixed(1);
        $('game-progress-text').textContent = `${analysis.nodes.length} positions at depth ${analysis.depth} in ${seconds} s`;
        $('game-progress-text').dataset.seconds = seconds;
        updateStatus();
        afterMove('walk');
        return;
    }
    const node = analysis.nodes[analysis.done];
    let best = null;
    searches.run({ kind: 'game', node, position: positionCommand(node), chess960: node.chess960, go: `go depth ${analysis.depth}`, multiPv: 1,
                   onInfo: (info) => {
                       if (info.pv && info.score && !info.bound && (info.multipv ?? 1) === 1) best = info;
                   },
                   onAnswer: () => {
                       if (gameAnalysis !== analysis) return;
                       if (best) keepEvaluation(node, whiteScore(best.score, turnAt(node) === 'w'), best.depth);
                       analysis.done++;
                       scheduleAnalysisDraw();
                       nextGamePosition();
                   } });
    updateStatus();
}

function stopGameAnalysis() {
    gameAnalysis = null;
    searches.cancel();
    $('game-progress-text').textContent = 'stopped';
    updateStatus();
}

function drawGameProgress() {
    const analysis = gameAnalysis;
    $('game-progress').max = Math.max(1, analysis.nodes.length);
    $('game-progress').value = analysis.done;
    $('game-progress-text').textContent = `${analysis.done} of ${analysis.nodes.length}`;
    updateStatus();
}

// ---- Controls ----------------------------------------------------------------------------------

function bindControls() {
    $('first').addEventListener('click', () => goTo(tree.root, 'walk'));
    $('back').addEventListener('click', () => current.parent && goTo(current.parent, 'walk'));
    $('forward').addEventListener('click', () => current.children.length && goTo(current.children[0], 'walk'));
    $('last').addEventListener('click', () => goTo(lineEnd(current), 'walk'));
    $('takeback').addEventListener('click', takeBack);
    $('flip').addEventListener('click', () => {
        settings.orientation = settings.orientation === 'white' ? 'black' : 'white';
        showPosition();
        scheduleSave();
    });
    $('moves').addEventListener('click', (event) => {
        const id = Number(event.target.closest('.move')?.dataset.node);
        const node = id && findNode(tree.root, id);
        if (node) goTo(node, 'walk');
    });
    $('lines').addEventListener('click', (event) => {
        const move = event.target.closest('li')?.dataset.move;
        if (move) personPlays(move);
    });
    $('graph').addEventListener('click', (event) => {
        const line = mainLine(tree);
        goTo(line[graphIndexAt($('graph'), event.clientX, line.length)], 'walk');
    });
    new ResizeObserver(() => drawGameGraph()).observe($('graph'));
    document.addEventListener('keydown', walkKeys);
    $('move-form').addEventListener('submit', (event) => {
        event.preventDefault();
        const text = $('move-input').value.trim();
        if (!text) return;
        if (personPlays(text)) {
            $('move-input').value = '';
        } else {
            $('result').textContent = engineToMove(current) ? 'It is Vesk\'s move.' : `Not a legal move here: ${text}`;
            announce($('result').textContent);
        }
    });

    $('new-game').addEventListener('click', newGame);
    $('engine-move').addEventListener('click', moveNow);
    $('analyse').addEventListener('click', () => {
        analysing = true;
        stopGameAnalysis();
        $('game-progress-text').textContent = '';
        startAnalysis(current);
    });
    $('stop').addEventListener('click', () => {
        analysing = false;
        if (gameAnalysis) stopGameAnalysis();
        else if (searches.running?.kind === 'analyse') searches.stop();
        updateControls();
    });
    $('multipv').addEventListener('change', () => {
        settings.multiPv = Number($('multipv').value);
        scheduleSave();
        if (analysing) startAnalysis(current);
    });
    // A count sent during a search acts from the next one: an analysis starts again with it.
    $('level').addEventListener('change', () => {
        settings.level = Number($('level').value);
        scheduleSave();
    });
    $('threads').addEventListener('change', () => {
        settings.threads = Number($('threads').value);
        scheduleSave();
        searches.send(`setoption name Threads value ${threadCount()}`);
        updateStatus();
        if (analysing) startAnalysis(current);
    });
    $('variant').addEventListener('change', () => {
        settings.variant = $('variant').value;
        drawVariant();
        scheduleSave();
    });
    $('chess960-number').addEventListener('change', () => {
        settings.chess960Number = $('chess960-number').value;
        scheduleSave();
    });
    $('engine-side').addEventListener('change', () => {
        settings.engineSide = $('engine-side').value;
        if (settings.engineSide !== 'none') settings.orientation = settings.engineSide === 'w' ? 'black' : 'white';
        resetClock();
        scheduleSave();
        showPosition();
        afterMove('side');
    });
    $('limit-kind').addEventListener('change', () => {
        settings.limitKind = $('limit-kind').value;
        drawLimit();
        resetClock();
        scheduleSave();
    });
    $('limit-value').addEventListener('change', () => {
        const value = Math.max(1, Math.floor(Number($('limit-value').value) || 1));
        if (settings.limitKind === 'depth') settings.depth = value;
        else settings.movetime = value;
        scheduleSave();
    });
    for (const [id, key] of [['clock-minutes', 'minutes'], ['clock-increment', 'increment']]) {
        $(id).addEventListener('change', () => {
            settings[key] = Math.max(0, Number($(id).value) || 0);
            resetClock();
            scheduleSave();
        });
    }
    $('hide-eval').addEventListener('change', () => {
        settings.hideEval = $('hide-eval').checked;
        scheduleSave();
        showPosition();
    });
    $('game-depth').addEventListener('change', () => {
        settings.gameDepth = Number($('game-depth').value) || 10;
        scheduleSave();
    });
    $('analyse-game').addEventListener('click', () => gameAnalysis ? stopGameAnalysis() : startGameAnalysis());

    $('copy-fen').addEventListener('click', () => copyText(current.fen, $('copy-fen')));
    $('copy-pgn').addEventListener('click', () => copyText(writePgn(tree), $('copy-pgn')));
    $('download-pgn').addEventListener('click', downloadPgn);
    $('set-position').addEventListener('click', () => loadGame($('position-text').value));
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', async (event) => {
        event.preventDefault();
        const file = event.dataTransfer?.files?.[0];
        const text = file ? await file.text() : event.dataTransfer?.getData('text/plain');
        if (text) loadGame(text);
    });
    $('log').addEventListener('toggle', () => { if ($('log').open) drawLog(); });
    addEventListener('pagehide', save);
    drawSettings();
}

// ←/→ step, Home/End jump, ↑/↓ change to the previous or next variation of the move.
function walkKeys(event) {
    if (event.target.closest?.('input, textarea, select') || event.altKey || event.ctrlKey || event.metaKey) return;
    // The promotion's question is about the shown position: it is answered first.
    if (!$('promotion').hidden) return;
    let to = null;
    if (event.key === 'ArrowLeft') to = current.parent;
    else if (event.key === 'ArrowRight') to = current.children[0];
    else if (event.key === 'Home') to = tree.root;
    else if (event.key === 'End') to = lineEnd(current);
    else if ((event.key === 'ArrowUp' || event.key === 'ArrowDown') && current.parent) {
        const siblings = current.parent.children;
        to = siblings[siblings.indexOf(current) + (event.key === 'ArrowUp' ? -1 : 1)];
    } else {
        return;
    }
    event.preventDefault();
    if (to && to !== current) goTo(to, 'walk');
}

function findNode(node, id) {
    if (node.id === id) return node;
    for (const child of node.children) {
        const found = findNode(child, id);
        if (found) return found;
    }
    return null;
}

// Takes back the shown move, and in a game against Vesk its reply too, so that the person
// is to move again. Moves with a continuation are stepped over, not erased.
function takeBack() {
    if (!current.parent) return;
    if (searches.running?.kind === 'play') searches.cancel();
    let node = current;
    let steps = settings.engineSide !== 'none' && !engineToMove(current) && current.parent.parent ? 2 : 1;
    for (; steps > 0 && node.parent; steps--) {
        const parent = node.parent;
        if (!node.children.length) removeNode(node);
        node = parent;
    }
    clock.flagged = null;
    goTo(node, 'takeback');
}

// Makes the engine answer now: the running search gives its best move so far; without one,
// a search starts with the set limit. In a game, Vesk takes the side to move.
function moveNow() {
    if (engineState !== 'ready' || outcome(current)) return;
    if (gameAnalysis) stopGameAnalysis();
    if (settings.engineSide !== 'none' && !engineToMove(current)) {
        settings.engineSide = turnAt(current);
        settings.orientation = settings.engineSide === 'w' ? 'black' : 'white';
        drawSettings();
        showPosition();
    }
    const running = searches.running;
    if (running && running.node === current && !running.replaced && (running.kind === 'play' || running.kind === 'analyse')) {
        running.playAnswer = true;
        searches.stop();
    } else {
        startPlay(current);
    }
}

function newGame() {
    searches.cancel();
    gameAnalysis = null;
    tree = settings.variant === 'chess960' ? newTree(chess960Fen(chess960Number()), { Variant: 'Chess960' }) : newTree();
    current = tree.root;
    shown = { node: null, lines: [] };
    searches.newGame();
    if (settings.engineSide !== 'none') settings.orientation = settings.engineSide === 'w' ? 'black' : 'white';
    resetClock();
    $('game-progress').hidden = true;
    $('game-progress-text').textContent = '';
    showPosition();
    afterMove('new');
    scheduleSave();
}

function loadGame(text) {
    let loaded;
    try {
        loaded = readGameText(text);
    } catch (error) {
        $('result').textContent = error.message;
        announce(error.message);
        return;
    }
    searches.cancel();
    gameAnalysis = null;
    tree = loaded;
    current = lineEnd(tree.root);
    shown = { node: null, lines: [] };
    searches.newGame();
    resetClock();
    $('game-progress').hidden = true;
    $('game-progress-text').textContent = '';
    showPosition();
    afterMove('walk');
    scheduleSave();
}

async function copyText(text, button) {
    const label = button.textContent;
    try {
        await navigator.clipboard.writeText(text);
        button.textContent = 'Copied';
    } catch {
        // Without the clipboard (an insecure origin, a refusal), the text is left selected
        // in the load field for the person to copy.
        $('position-text').value = text;
        $('position-text').select();
        button.textContent = 'Selected: copy it';
    }
    setTimeout(() => { button.textContent = label; }, 1500);
}

function downloadPgn() {
    const names = [tree.headers.White, tree.headers.Black].filter((name) => name && name !== '?');
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([writePgn(tree)], { type: 'application/x-chess-pgn' }));
    link.download = `${names.length ? names.join('-').replace(/[^\w-]+/g, '_') : 'vesk-game'}.pgn`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The Chess960 position a new game starts from: the number asked for, or a random one.
function chess960Number() {
    const asked = Number.parseInt(settings.chess960Number, 10);
    return asked >= 0 && asked <= 959 ? asked : Math.floor(Math.random() * 960);
}

// The threads the engine searches with: the setting on an isolated page (which runs the
// threaded engine), one anywhere else.
function threadCount() {
    return engine.build === 'threads' ? Math.max(1, Math.min(PageThreads, settings.threads)) : 1;
}

function drawThreads() {
    const select = $('threads');
    if (engine.build === 'threads') {
        select.replaceChildren(...Array.from({ length: PageThreads }, (_, i) => new Option(String(i + 1))));
        select.value = String(threadCount());
        select.disabled = false;
    } else {
        select.replaceChildren(new Option('1 (this page is not isolated)', '1'));
        select.disabled = true;
    }
}

// The level Vesk plays its moves at: the chosen one while the engine offers it, else its whole
// strength. Analysis always has the whole strength.
function playLevel() {
    return eloRange && settings.level >= eloRange.min && settings.level <= eloRange.max ? settings.level : 0;
}

function drawLevels() {
    const select = $('level');
    const offered = eloRange ? Levels.filter(([elo]) => elo >= eloRange.min && elo <= eloRange.max) : [];
    select.replaceChildren(new Option('full strength', '0'),
                           ...offered.map(([elo, name]) => new Option(`${name} (${elo})`, String(elo))));
    select.value = String(playLevel());
    select.disabled = !offered.length;
}

function drawVariant() {
    $('variant').value = settings.variant;
    $('chess960-number').hidden = settings.variant !== 'chess960';
    $('chess960-number').value = settings.chess960Number;
}

function drawSettings() {
    drawThreads();
    drawLevels();
    drawVariant();
    $('engine-side').value = settings.engineSide;
    $('limit-kind').value = settings.limitKind;
    $('multipv').value = String(settings.multiPv);
    $('hide-eval').checked = settings.hideEval;
    $('clock-minutes').value = settings.minutes;
    $('clock-increment').value = settings.increment;
    $('game-depth').value = settings.gameDepth;
    drawLimit();
}

function drawLimit() {
    const clocked = settings.limitKind === 'clock';
    $('limit-value').hidden = clocked;
    $('clock-settings').hidden = !clocked;
    $('limit-value').value = settings.limitKind === 'depth' ? settings.depth : settings.movetime;
    drawClocks();
}

function updateControls() {
    const ready = engineState === 'ready';
    const running = searches.running;
    $('stop').disabled = !(running && (running.kind === 'analyse' || gameAnalysis)) && !analysing;
    $('analyse').disabled = !ready || (analysing && running?.kind === 'analyse');
    $('engine-move').disabled = !ready || !!outcome(current);
    $('analyse-game').disabled = !ready;
    $('analyse-game').textContent = gameAnalysis ? 'Stop the game\'s analysis' : 'Analyse the game';
    $('back').disabled = $('first').disabled = $('takeback').disabled = !current.parent;
    $('forward').disabled = $('last').disabled = !current.children.length;
}

// ---- The engine log ----------------------------------------------------------------------------

function drawLog() {
    const text = $('log-text');
    const atEnd = text.scrollTop + text.clientHeight >= text.scrollHeight - 4;
    text.textContent = log.lines.join('\n');
    if (atEnd) text.scrollTop = text.scrollHeight;
}

// ---- Keeping the game across a reload ------------------------------------------------------------

// At most one save every 300 ms, however often the game changes (an analysis changes its
// evaluations many times a second).
let saveTimer = null;
function scheduleSave() {
    saveTimer ??= setTimeout(save, 300);
}

// The game as PGN (with its evaluations), the shown position as the path of child indexes
// from the root, the settings and the clocks.
function save() {
    clearTimeout(saveTimer);
    saveTimer = null;
    const path = pathTo(current).slice(1).map((node) => node.parent.children.indexOf(node));
    try {
        localStorage.setItem(StoreKey, JSON.stringify({ pgn: writePgn(tree), path, settings, clock: { w: clockLeft('w'), b: clockLeft('b'), flagged: clock.flagged } }));
    } catch {
        // Storage refused (private mode, full): the page works on without it.
    }
}

function restore() {
    resetClock();
    let saved;
    try {
        saved = JSON.parse(localStorage.getItem(StoreKey) ?? 'null');
        if (!saved) return;
        Object.assign(settings, saved.settings);
        tree = readPgn(saved.pgn);
    } catch {
        return;
    }
    current = tree.root;
    for (const index of saved.path ?? []) current = current.children[index] ?? current;
    if (saved.clock && clockOn()) Object.assign(clock, saved.clock);
}

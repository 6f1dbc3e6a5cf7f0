// Searches on the engine, one at a time. A request made while a search runs stops that
// search and starts once the engine has answered the stop; the answer of a search that was
// replaced is dropped, while a search that is only told to stop ("Move now", Stop) gives
// its answer as usual: the best move found so far.

// Keeps the last lines to and from the engine for the page's engine log; onAdd hears of each.
export function createLog(size, onAdd) {
    const lines = [];
    return {
        lines,
        add(line) {
            lines.push(line);
            if (lines.length > size) lines.splice(0, lines.length - size);
            onAdd?.(line);
        },
    };
}

// request: { position, chess960, level, go, multiPv, onInfo(info, request), onAnswer(move, request) };
// level is the UCI_Elo Vesk plays at, 0 (or none) for its whole strength;
// onChange hears when a search starts or ends.
export function createSearches(engine, log, onChange) {
    let running = null;
    let waiting = null;
    let multiPv = 1;
    // The engine reads a position by the rules of Chess960 once told to, from the next one on.
    let chess960 = false;
    // ucinewgame goes before the next search, never into a search that is ending.
    let newGame = false;
    // The engine plays at its whole strength until a request asks for a level.
    let level = 0;

    const send = (line) => {
        log.add(`> ${line}`);
        engine.send(line);
    };

    engine.onLine((line) => {
        if (!line.startsWith('info ') || !running) log.add(line);
        if (!running) return;
        if (line.startsWith('info ')) {
            // Info lines are many: the log keeps those with a line, not the counters between.
            const info = readInfo(line);
            if (info.pv) log.add(line);
            if (!running.replaced) running.onInfo?.(info, running);
        } else if (line.startsWith('bestmove')) {
            const done = running;
            running = null;
            if (waiting) {
                const next = waiting;
                waiting = null;
                start(next);
            }
            if (!done.replaced) done.onAnswer?.(line.split(' ')[1], done);
            onChange?.();
        }
    });

    function start(request) {
        if (newGame) {
            newGame = false;
            send('ucinewgame');
        }
        if (request.multiPv !== multiPv) {
            multiPv = request.multiPv;
            send(`setoption name MultiPV value ${multiPv}`);
        }
        if (Boolean(request.chess960) !== chess960) {
            chess960 = Boolean(request.chess960);
            send(`setoption name UCI_Chess960 value ${chess960}`);
        }
        if ((request.level ?? 0) !== level) {
            level = request.level ?? 0;
            send(`setoption name UCI_LimitStrength value ${level > 0}`);
            if (level > 0) send(`setoption name UCI_Elo value ${level}`);
        }
        send(request.position);
        send(request.go);
        request.startedAt = performance.now();
        running = request;
        onChange?.();
    }

    function stopRunning() {
        if (running.stopping) return;
        running.stopping = true;
        send('stop');
    }

    return {
        send,
        get running() { return running; },
        // Starts the request, at once or after the running search; the running one, and any
        // request still waiting, are given up.
        run(request) {
            request.multiPv ??= 1;
            if (!running) return start(request);
            running.replaced = true;
            waiting = request;
            stopRunning();
        },
        // Tells the running search to answer now; a request still waiting is given up.
        stop() {
            waiting = null;
            if (running) stopRunning();
        },
        // Tells the engine, before its next search, that a new game begins.
        newGame() {
            newGame = true;
        },
        // Gives up the running search and any waiting one: their answers are not wanted.
        cancel() {
            waiting = null;
            if (!running) return;
            running.replaced = true;
            stopRunning();
        },
    };
}

// The fields of an info line that the page shows; the score as the engine gives it, from
// the side to move.
export function readInfo(line) {
    const words = line.split(' ');
    const info = {};
    for (let at = 1; at < words.length; at++) {
        const word = words[at];
        if (word === 'pv') {
            info.pv = words.slice(at + 1);
            break;
        } else if (word === 'string') {
            break;
        } else if (word === 'score') {
            info.score = { [words[at + 1] === 'mate' ? 'mate' : 'cp']: Number(words[at + 2]) };
            at += 2;
            if (words[at + 1] === 'lowerbound' || words[at + 1] === 'upperbound') info.bound = words[++at];
        } else if (['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time', 'hashfull'].includes(word)) {
            info[word] = Number(words[++at]);
        }
    }
    return info;
}

// A score from the side to move's view as White's.
export function whiteScore(score, whiteToMove) {
    if (whiteToMove) return { ...score };
    return 'mate' in score ? { mate: -score.mate } : { cp: -score.cp };
}

// White's share of the game for a score from White's side, 0 to 1: the usual logistic
// curve of centipawns, and all or nothing for a mate.
export function whiteShare(score) {
    if (!score) return 0.5;
    if ('mate' in score) return score.mate > 0 ? 1 : 0;
    return 1 / (1 + Math.exp(-0.00368208 * score.cp));
}

// "+0.35", "−1.20", "#3", "#−2", from White's side.
export function scoreText(score) {
    if (!score) return '–';
    if ('mate' in score) return score.mate < 0 ? `#−${-score.mate}` : `#${score.mate}`;
    const pawns = Math.abs(score.cp / 100).toFixed(2);
    return score.cp < 0 ? `−${pawns}` : `+${pawns}`;
}

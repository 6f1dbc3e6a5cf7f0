// The page and the package's browser module in headless Chromium. Served cross-origin
// isolated (the threaded engine, input by the ring) and not (one thread, input by messages):
// the page loads without console errors and runs the engine it should, a move played on the
// board gets an answer, an analysis shows its lines and stops on Stop, createEngine and the
// plain worker answer "stop" within 100 ms. Then, isolated, one test per thing a player does
// with the page: walking the game, variations, promotion, PGN in and out, the evaluation bar,
// the whole game's analysis and its graph, MultiPV lines, threads, Chess960, "Move now", a
// reload, phone sizes, and an engine that cannot load.
//   VESK_WASM_BUILD=<wasm-build> node --test web/test/page.test.mjs
// VESK_SCREENSHOTS=<folder> keeps pictures of the desktop page in the middle of an analysis
// (web-analysis.png) and of a phone held upright (web-phone.png); VESK_GAME_DEPTH=<n> sets
// the depth of the whole game's analysis.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { brokenCopy, browserPath, build, clickMove, loadPage, moveTexts, openPage, openSession,
         serve, watchdog } from './driver.mjs';

// The whole file ends within this, whatever hangs.
const Bound = 240000;
const StopAllowance = 100;
const MoveNowAllowance = 200;
const GameDepth = Number(process.env.VESK_GAME_DEPTH) || 6;
const shots = process.env.VESK_SCREENSHOTS;

// A game of 40 moves (80 plies), with a few bad moves, for the whole-game analysis.
const FortyMoves = `[Event "Forty moves"]
[White "A"]
[Black "B"]

1. Nc3 Nf6 2. Nf3 Nc6 3. e3 e6 4. Bd3 Nb4 5. Qe2 d5 6. e4 Nxd3+ 7. cxd3 Be7
8. e5 Nh5 9. g3 Bc5 10. d4 Be7 11. d3 f5 12. O-O O-O 13. h4 h6 14. a3 Bd7
15. Qc2 Qe8 16. Nh2 f4 17. g4 Qg6 18. Kh1 f3 19. Rg1 Nf4 20. Bxf4 Rxf4
21. h5 Qf7 22. Rg3 Bc6 23. Kg1 Bxa3 24. Rxa3 a6 25. Qd2 b5 26. Ra1 b4
27. Na4 Bxa4 28. Rxa4 Rxd4 29. Nxf3 Rf4 30. Kf1 Rxf3 31. Rxf3 Qxf3
32. Rxb4 Qh3+ 33. Kg1 Rf8 34. Qg5 hxg5 35. Ra4 Qh4 36. f4 Qxg4+ 37. Kf2 Rxf4+
38. Rxf4 Qxf4+ 39. Kg2 Qxe5 40. Kf1 Qxb2 *
`;

watchdog(Bound, 'web/test/page.test.mjs');

test('the page in headless Chromium', { skip: !browserPath && 'no Chromium on the PATH', timeout: Bound - 10000 }, async (t) => {
    const session = await openSession({ isolated: true });
    const plain = await serve(build, false);
    try {
        for (const [name, origin, input] of [['cross-origin isolated', session.origin, /shared ring/],
                                              ['not isolated', plain.origin, /messages/]]) {
            await t.test(name, { timeout: 90000 }, (t) => coreTests(t, session, origin, input));
        }
        for (const feature of features) await t.test(feature.name, { timeout: feature.timeout }, (t) => feature(session, t));
    } finally {
        plain.close();
        await session.close();
    }
});

// The page's first steps and the engine's answers, on one page in order.
async function coreTests(t, session, origin, input) {
    const { page, problems, close } = await openPage(session, { origin });
    try {
        await t.test('the page loads, takes its input way and shows no console error', async (t) => {
            t.diagnostic(`page ready after ${await loadPage(page, origin)} ms`);
            assert.match(await page.textContent('#status'), input);
            assert.deepEqual(problems, []);
        });

        await t.test('the isolated page runs the threaded engine, any other the one-thread one', async () => {
            const isolated = input.source === 'shared ring';
            const cores = await page.evaluate(() => navigator.hardwareConcurrency);
            const log = await engineLog(page);
            assert.match(log, new RegExp(`^option name Threads type spin min 1 max ${isolated ? Math.min(256, cores) : 1} default 1$`, 'm'));
            assert.equal(await page.isDisabled('#threads'), !isolated);
            if (isolated) {
                const threads = Math.max(1, Math.min(8, Math.floor(cores / 2)));
                assert.equal(await page.inputValue('#threads'), String(threads));
                assert.equal(await page.locator('#threads option').count(), Math.min(8, cores));
                assert.match(log, new RegExp(`^> setoption name Threads value ${threads}$`, 'm'));
                assert.match(await page.textContent('#status'), threads === 1 ? /one thread/ : new RegExp(`${threads} threads`));
            } else {
                assert.equal(await page.textContent('#threads'), '1 (this page is not isolated)');
                assert.match(await page.textContent('#status'), /one thread/);
            }
            assert.deepEqual(problems, []);
        });

        await t.test('a move played on the board gets an answer', async (t) => {
            // As the page starts: Vesk plays Black at depth 10.
            const start = Date.now();
            await clickMove(page, 'e2', 'e4');
            await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 2);
            t.diagnostic(`first answer ${Date.now() - start} ms after e4 (depth 10)`);
            assert.equal((await moveTexts(page))[0], 'e4');
            // Told to a screen reader too.
            await page.waitForFunction(() => /^Vesk plays \S+\.$/.test(document.querySelector('#announce').textContent));
            assert.deepEqual(problems, []);
        });

        await t.test('an analysis shows its line and stops on Stop', async () => {
            await page.click('#analyse');
            await page.waitForFunction(() => /^\d+\. /.test(document.querySelector('#best-line').textContent));
            assert.match(await page.textContent('#best-line'), /^2\. /);
            assert.match(await page.textContent('#score'), /^[+−#]/);
            assert.match(await page.getAttribute('#status', 'data-busy'), /analyse/);
            await page.click('#stop');
            await page.waitForSelector('#status[data-busy=""]', { timeout: 5000 });
            const shown = await page.textContent('#search-stats');
            await page.waitForTimeout(400);
            assert.equal(await page.textContent('#search-stats'), shown, 'the analysis went on after Stop');
            assert.equal(await page.isDisabled('#analyse'), false);
            assert.deepEqual(problems, []);
        });

        await t.test('createEngine and the plain worker answer uci, and stop within 100 ms', async (t) => {
            const results = await page.evaluate(measureStops);
            t.diagnostic(`createEngine (${results.api.input}): uciok after ${results.api.uciok.toFixed(0)} ms, bestmove ${results.api.stop.toFixed(1)} ms after stop; ` +
                         `plain worker: uciok after ${results.plain.uciok.toFixed(0)} ms, bestmove ${results.plain.stop.toFixed(1)} ms after stop`);
            assert.equal(results.api.input, input.source === 'shared ring' ? 'ring' : 'messages');
            assert.ok(results.api.stop < StopAllowance, `createEngine: bestmove ${results.api.stop} ms after stop`);
            assert.ok(results.plain.stop < StopAllowance, `plain worker: bestmove ${results.plain.stop} ms after stop`);
            assert.deepEqual(problems, []);
        });
    } finally {
        await close();
    }
}

// Runs in the page: an engine from createEngine and one as a plain Worker, each asked for
// uci, then a search that is stopped once it reaches depth 10.
async function measureStops() {
    const { createEngine } = await import('/package/browser.mjs');
    const measure = async (start, send, lines) => {
        const began = performance.now();
        const next = (pattern) => new Promise((found) => lines.push({ pattern, found }));
        start();
        send('uci');
        await next(/^uciok$/);
        const uciok = performance.now() - began;
        send('go infinite');
        await next(/^info depth 10/);
        const stopped = performance.now();
        send('stop');
        await next(/^bestmove /);
        return { uciok, stop: performance.now() - stopped };
    };
    const listen = (waiters) => (line) => {
        if (waiters.length && waiters[0].pattern.test(line)) waiters.shift().found(line);
    };
    const apiWaiters = [];
    let engine;
    const api = await measure(() => { engine = createEngine({ scriptUrl: '/web/vesk.js', onLine: listen(apiWaiters) }); },
                              (line) => engine.send(line), apiWaiters);
    api.input = engine.input;
    engine.terminate();
    const workerWaiters = [];
    let worker;
    const plain = await measure(() => {
        worker = new Worker('/web/vesk.js');
        worker.onmessage = (event) => { if (typeof event.data === 'string') listen(workerWaiters)(event.data); };
    }, (line) => worker.postMessage(line), workerWaiters);
    worker.terminate();
    return { api, plain };
}

// ---- One test per feature, each on a page of its own -----------------------------------------

// Each feature's test fails after its timeout (one minute unless given) with what it was
// waiting for; the page it opened closes with the browser at the end.
const features = [];
function feature(name, body, timeout = 60000) {
    const run = async (session, t) => {
        const opened = await openPage(session, body.pageOptions);
        try {
            await body(opened, session, t);
            assert.deepEqual(opened.problems, []);
        } finally {
            await opened.close();
        }
    };
    Object.defineProperty(run, 'name', { value: name });
    run.timeout = timeout;
    features.push(run);
}

// The page, ready, as an analysis board (Vesk plays neither side) unless told otherwise.
async function readyPage({ page }, session, side = 'none') {
    await loadPage(page, session.origin);
    await page.selectOption('#engine-side', side);
}

// Plays moves in coordinates on the board, each once the one before has been taken.
async function playMoves(page, moves) {
    for (const move of moves) {
        const before = await page.locator('#moves .move').count();
        await clickMove(page, move.slice(0, 2), move.slice(2, 4));
        await page.waitForFunction((count) => document.querySelectorAll('#moves .move').length > count, before);
    }
}

async function loadText(page, text) {
    await page.fill('#position-text', text);
    await page.click('#set-position');
}

const shownMove = (page) => page.locator('#moves .move.current').textContent();
const fen = (page) => page.inputValue('#fen');
const engineLog = async (page) => {
    await page.evaluate(() => { document.querySelector('#log').open = true; });
    await page.waitForTimeout(300);
    return page.textContent('#log-text');
};

feature('walking the game with clicks and keys, and taking back', async (opened, session) => {
    const { page } = opened;
    await readyPage(opened, session);
    await playMoves(page, ['e2e4', 'e7e5', 'g1f3', 'b8c6']);
    const afterE5 = 'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2';
    await page.locator('#moves .move', { hasText: /^e5$/ }).click();
    assert.equal(await fen(page), afterE5);
    await page.focus('#board');
    await page.keyboard.press('ArrowRight');
    assert.equal(await shownMove(page), 'Nf3');
    await page.keyboard.press('Home');
    assert.equal(await fen(page), 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
    assert.equal(await page.locator('#moves .move.current').count(), 0);
    await page.keyboard.press('End');
    assert.equal(await shownMove(page), 'Nc6');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await fen(page), afterE5);
    assert.equal(await page.getAttribute('#board', 'aria-label'), 'Board, white to move, after e5');
    await page.keyboard.press('End');
    await page.click('#takeback');
    assert.deepEqual(await moveTexts(page), ['e4', 'e5', 'Nf3']);
    assert.equal(await shownMove(page), 'Nf3');
    // A move typed in the field, in SAN or in coordinates.
    await page.fill('#move-input', 'Nf6');
    await page.press('#move-input', 'Enter');
    await page.fill('#move-input', 'f1c4');
    await page.press('#move-input', 'Enter');
    assert.deepEqual(await moveTexts(page), ['e4', 'e5', 'Nf3', 'Nf6', 'Bc4']);
});

feature('a move from an earlier position starts a variation and keeps the game', async (opened, session) => {
    const { page } = opened;
    await readyPage(opened, session);
    await playMoves(page, ['e2e4', 'e7e5', 'g1f3', 'b8c6']);
    await page.locator('#moves .move', { hasText: /^e5$/ }).click();
    await playMoves(page, ['f2f4']);
    assert.equal(await page.locator('#moves .variation .move').allTextContents().then((moves) => moves.join(' ')), 'f4');
    assert.equal(await shownMove(page), 'f4');
    await playMoves(page, ['e5f4']);
    // The main line is whole; the variation goes on from its move.
    assert.deepEqual(await page.$$eval('#moves .move:not(.variation .move)', (moves) => moves.map((move) => move.textContent)), ['e4', 'e5', 'Nf3', 'Nc6']);
    assert.equal(await page.textContent('#moves .variation'), '(2. f4 exf4)');
    // Playing the main move again goes to it rather than adding it twice.
    await page.locator('#moves .move', { hasText: /^e5$/ }).click();
    await clickMove(page, 'g1', 'f3');
    await page.waitForFunction(() => document.querySelector('#moves .move.current')?.textContent === 'Nf3');
    assert.equal(await page.locator('#moves .move', { hasText: /^Nf3$/ }).count(), 1);
});

feature('a pawn on the last rank becomes the piece chosen: a knight goes to the engine as n', async (opened, session) => {
    const { page } = opened;
    await readyPage(opened, session, 'b');
    await page.fill('#limit-value', '4');
    await page.dispatchEvent('#limit-value', 'change');
    await loadText(page, '4k3/1P4pp/8/8/8/8/6PP/4K3 w - - 0 1');
    await clickMove(page, 'b7', 'b8');
    await page.waitForSelector('#promotion:not([hidden])');
    assert.deepEqual(await page.$$eval('#promotion button', (buttons) => buttons.map((button) => button.getAttribute('aria-label'))),
                     ['queen', 'knight', 'rook', 'bishop']);
    await page.click('#promotion button[data-role="n"]');
    await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 2);
    assert.equal((await moveTexts(page))[0], 'b8=N');
    assert.match(await engineLog(page), /^> position fen 4k3\/1P4pp\/8\/8\/8\/8\/6PP\/4K3 w - - 0 1 moves b7b8n$/m);
});

feature('Vesk plays its moves at the level chosen by name, and analyses at its whole strength', async (opened, session) => {
    const { page } = opened;
    await readyPage(opened, session, 'b');
    // The levels come from the engine's own UCI_Elo range.
    const levels = await page.$$eval('#level option', (options) => options.map((option) => option.textContent));
    assert.equal(levels[0], 'full strength');
    assert.ok(levels.includes('Casual player (1400)'), levels.join(', '));
    await page.selectOption('#level', '1400');
    await page.fill('#limit-value', '6');
    await page.dispatchEvent('#limit-value', 'change');
    await clickMove(page, 'e2', 'e4');
    await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 2);
    const played = await engineLog(page);
    assert.match(played, /^> setoption name UCI_LimitStrength value true\n> setoption name UCI_Elo value 1400\n> position startpos moves e2e4\n> go depth 6$/m);
    await page.selectOption('#engine-side', 'none');
    await page.click('#analyse');
    await page.waitForFunction(() => /^\d+\. /.test(document.querySelector('#best-line').textContent));
    await page.click('#stop');
    assert.match((await engineLog(page)).slice(played.length - 40), /^> setoption name UCI_LimitStrength value false$/m);
});

feature('a PGN with tags, comments, NAGs and a variation is read, and written back the same', async (opened, session) => {
    const { page, context } = opened;
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await readyPage(opened, session);
    await loadText(page, `[Event "Club final"]
[Site "Riga"]
[Date "2024.05.01"]
[Round "3"]
[White "Ozola, Ilze"]
[Black "Kalns, Jānis"]
[Result "0-1"]
[Annotator "Vesk"]

{A sharp game.} 1. e4 c5 2. Nf3 d6 {The main line.} (2... Nc6 3. d4 $1 cxd4) 3. d4 cxd4 4. Nxd4 Nf6
5. Nc3 a6 $5 6. Bg5 e6 7. f4 Qb6 0-1`);
    assert.equal(await page.textContent('#game-tags'), 'Ozola, Ilze – Kalns, Jānis · Club final · 2024.05.01 · 0-1');
    assert.equal(await shownMove(page), 'Qb6');
    assert.deepEqual(await page.$$eval('#moves > .comment', (comments) => comments.map((comment) => comment.textContent)),
                     ['A sharp game.', 'The main line.']);
    assert.equal(await page.textContent('#moves .variation'), '(2… Nc6 3. d4! cxd4)');
    assert.equal(await page.locator('#moves .move', { hasText: 'a6!?' }).count(), 1);

    await page.click('#copy-pgn');
    const written = await page.evaluate(() => navigator.clipboard.readText());
    const flat = written.replace(/\s+/g, ' ');
    for (const tag of ['Event "Club final"', 'Site "Riga"', 'Date "2024.05.01"', 'Round "3"', 'White "Ozola, Ilze"',
                       'Black "Kalns, Jānis"', 'Result "0-1"', 'Annotator "Vesk"']) assert.ok(written.includes(`[${tag}]`), tag);
    assert.match(flat, /\{A sharp game\.\} 1\. e4 c5 2\. Nf3 d6 \{The main line\.\} \(2\.\.\. Nc6 3\. d4 \$1 cxd4\) 3\. d4/);
    assert.match(flat, /7\. f4 Qb6 0-1 $/);
    await loadText(page, written);
    await page.click('#copy-pgn');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), written);
    // A FEN followed by moves, and a text that is neither.
    await loadText(page, '8/8/8/4k3/8/8/4P3/4K3 w - - 0 1 e4 Kd6 Kd2');
    assert.deepEqual(await moveTexts(page), ['e4', 'Kd6', 'Kd2']);
    await loadText(page, '[Event "x"]\n\n1. e4 e5 2. Ke3');
    assert.equal(await page.textContent('#result'), 'Not a legal move here: 2. Ke3');
    assert.deepEqual(await moveTexts(page), ['e4', 'Kd6', 'Kd2']);
});

feature('the evaluation bar turns to White once White wins a queen', async (opened, session) => {
    const { page } = opened;
    await readyPage(opened, session);
    // Black's queen on d4 hangs to the knight on f3.
    await loadText(page, 'rnb1kbnr/pppp1ppp/8/4p3/3q4/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 1');
    await page.click('#analyse');
    await clickMove(page, 'f3', 'd4');
    await page.waitForFunction(() => document.querySelector('#moves .move.current')?.textContent === 'Nxd4');
    await page.waitForFunction(() => Number(document.querySelector('#eval-bar').getAttribute('aria-valuenow')) > 85);
    assert.match(await page.getAttribute('#eval-bar', 'data-score'), /^\+([5-9]|\d\d)/);
    // White's share fills the bar from White's end, at the bottom.
    assert.ok(parseFloat(await page.$eval('#eval-white', (white) => white.style.height)) > 85);
    assert.equal(await page.locator('#eval-bar.white-top').count(), 0);
});

feature('the whole game\'s analysis fills the graph, which walks the game', async (opened, session, t) => {
    const { page } = opened;
    await readyPage(opened, session);
    await loadText(page, FortyMoves);
    await page.fill('#game-depth', String(GameDepth));
    await page.dispatchEvent('#game-depth', 'change');
    await page.click('#analyse-game');
    await page.waitForFunction(() => document.querySelector('#game-progress-text').dataset.seconds, null, { timeout: 120000 });
    t.diagnostic(`whole-game analysis: ${await page.textContent('#game-progress-text')}`);
    assert.equal(await page.getAttribute('#graph', 'data-points'), '81');
    assert.equal(await page.getAttribute('#game-progress', 'value'), '81');
    const box = await page.locator('#graph').boundingBox();
    await page.mouse.click(box.x + 4 + (box.width - 8) * 0.5, box.y + box.height / 2);
    // Ply 40 of 80: Black's 20th move.
    assert.equal(await shownMove(page), 'Rxf4');
    if (shots) {
        await page.selectOption('#multipv', '3');
        await page.click('#analyse');
        await page.waitForFunction(() => Number(document.querySelector('#search-stats').textContent.match(/depth (\d+)/)?.[1]) >= 12);
        await page.screenshot({ path: join(shots, 'web-analysis.png') });
        await page.click('#stop');
    }
}, 180000);

feature('three lines of analysis show three lines and three arrows', async (opened, session) => {
    const { page } = opened;
    await readyPage(opened, session);
    await page.selectOption('#multipv', '3');
    await page.click('#analyse');
    await page.waitForFunction(() => document.querySelectorAll('#lines li').length === 3);
    await page.waitForFunction(() => document.querySelectorAll('svg.cg-shapes line').length === 3);
    const lines = await page.$$eval('#lines li', (items) => items.map((item) => [item.querySelector('.line-score').textContent, item.dataset.move]));
    for (const [score] of lines) assert.match(score, /^[+−#]/);
    assert.equal(new Set(lines.map(([, move]) => move)).size, 3, 'three different first moves');
    // The board keeps its arrows in the order they were first drawn, which lines that change
    // places often (several threads) leave behind; each arrow's brush names its line.
    const arrows = await page.$$eval('svg.cg-shapes line', (lines) => lines.map((line) => [line.getAttribute('marker-end'), Number(line.getAttribute('opacity'))]));
    const best = arrows.find(([marker]) => /arrowhead-l1\b/.test(marker));
    assert.equal(best?.[1], Math.max(...arrows.map(([, opacity]) => opacity)), 'the best line\'s arrow is the strongest');
    assert.match(await engineLog(page), /^> setoption name MultiPV value 3$/m);
});

feature('an analysis on four threads searches more nodes a second than on one', async (opened, session, t) => {
    const { page } = opened;
    await readyPage(opened, session);
    const cores = await page.evaluate(() => navigator.hardwareConcurrency);
    if (cores < 4) return t.skip('fewer than four processors');
    const speed = async (threads) => {
        await page.selectOption('#threads', String(threads));
        await page.click('#analyse');
        await page.waitForTimeout(2500);
        const stats = await page.textContent('#search-stats');
        await page.click('#stop');
        await page.waitForSelector('#status[data-busy=""]', { timeout: 5000 });
        return Number(/([\d,]+) kn\/s/.exec(stats)[1].replace(/,/g, ''));
    };
    const one = await speed(1), four = await speed(4);
    t.diagnostic(`${one} kn/s on one thread, ${four} kn/s on four`);
    assert.ok(four > one, `${four} kn/s on four threads, ${one} on one`);
    assert.match(await engineLog(page), /^> setoption name Threads value 4$/m);
});

// A Chess960 position from a Shredder-FEN: each side castles by putting its king on the
// rook, which the moves to the engine say as the king taking its rook; then a game from a
// numbered start, against the engine.
feature('a Chess960 game castles both ways, the king onto its rook', async (opened, session) => {
    const { page } = opened;
    await readyPage(opened, session);
    await loadText(page, 'r2k3r/pppppppp/8/8/8/8/PPPPPPPP/R2K3R w HAha - 0 1');
    assert.match(await page.textContent('#game-tags'), /Chess960/);
    await playMoves(page, ['d1h1', 'd8a8']);
    assert.deepEqual(await moveTexts(page), ['O-O', 'O-O-O']);
    assert.match(await fen(page), /^2kr3r\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/R4RK1 w - - /);
    await page.click('#analyse');
    await page.waitForFunction(() => /^\d+\. /.test(document.querySelector('#best-line').textContent));
    await page.click('#stop');
    await page.waitForSelector('#status[data-busy=""]', { timeout: 5000 });
    const log = await engineLog(page);
    assert.match(log, /^> setoption name UCI_Chess960 value true$/m);
    assert.match(log, /^> position fen r2k3r\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/R2K3R w KQkq - 0 1 moves d1h1 d8a8$/m);

    await page.selectOption('#variant', 'chess960');
    await page.fill('#chess960-number', '0');
    await page.dispatchEvent('#chess960-number', 'change');
    await page.selectOption('#engine-side', 'b');
    await page.click('#new-game');
    assert.equal(await fen(page), 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1');
    await clickMove(page, 'd2', 'd4');
    await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 2, null, { timeout: 30000 });
    assert.match(await engineLog(page), /^> position fen bbqnnrkr\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/BBQNNRKR w KQkq - 0 1 moves d2d4$/m);
});

feature('"Move now" makes the engine play its best move so far within 200 ms', async (opened, session, t) => {
    const { page } = opened;
    await readyPage(opened, session, 'b');
    await page.selectOption('#limit-kind', 'movetime');
    await page.fill('#limit-value', '60000');
    await page.dispatchEvent('#limit-value', 'change');
    await clickMove(page, 'e2', 'e4');
    await page.waitForSelector('#status[data-busy="play"]');
    await page.waitForFunction(() => /depth ([6-9]|\d\d)/.test(document.querySelector('#search-stats').textContent));
    const ms = await page.evaluate(() => new Promise((answered) => {
        const moves = document.querySelector('#moves');
        const start = performance.now();
        new MutationObserver(() => {
            if (moves.querySelectorAll('.move').length === 2) answered(performance.now() - start);
        }).observe(moves, { childList: true, subtree: true });
        document.querySelector('#engine-move').click();
    }));
    t.diagnostic(`Move now: the engine's move ${ms.toFixed(1)} ms after the click`);
    assert.ok(ms < MoveNowAllowance, `the move came ${ms} ms after Move now`);
    assert.doesNotMatch(await engineLog(page), /go movetime 60000[^]*go /, 'a second search was started');
});

feature('a reload keeps the game, the shown position and the settings', async (opened, session) => {
    const { page } = opened;
    await readyPage(opened, session);
    await page.selectOption('#multipv', '2');
    await playMoves(page, ['d2d4', 'g8f6', 'c2c4', 'e7e6']);
    await page.keyboard.press('ArrowLeft');
    await page.waitForTimeout(500);
    await page.reload();
    await page.waitForSelector('#status[data-state="ready"]');
    assert.deepEqual(await moveTexts(page), ['d4', 'Nf6', 'c4', 'e6']);
    assert.equal(await shownMove(page), 'c4');
    assert.equal(await page.inputValue('#multipv'), '2');
    assert.equal(await page.inputValue('#engine-side'), 'none');
});

for (const [width, height] of [[390, 844], [844, 390]]) {
    const upright = height > width;
    const body = async (opened, session) => {
        const { page } = opened;
        await readyPage(opened, session, 'b');
        await clickMove(page, 'e2', 'e4');
        await page.waitForFunction(() => document.querySelectorAll('#moves .move').length === 2 &&
                                         document.querySelector('#best-line').textContent.length > 0);
        const within = async (selector) => {
            const box = await page.locator(selector).boundingBox();
            assert.ok(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= width + 0.5 && box.y + box.height <= height + 0.5,
                      `${selector} at ${JSON.stringify(box)} is outside the ${width}×${height} window`);
            return box;
        };
        const board = await within('#board');
        await within('#eval-bar');
        if (upright) {
            await within('#best-line');
            assert.ok(board.width > width * 0.85, `the board is only ${board.width} px wide`);
        } else {
            assert.ok(board.height > height * 0.8, `the board is only ${board.height} px high`);
        }
        assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0);
        if (shots && upright) await page.screenshot({ path: join(shots, 'web-phone.png') });
    };
    body.pageOptions = { viewport: { width, height }, mobile: true };
    feature(`held ${upright ? 'upright' : 'sideways'} (${width}×${height}) the board${upright ? ', the bar and the best line are' : ' fits the height and is'} in view`, body);
}

// The isolated page runs the threaded engine: its files are the ones broken here.
feature('an engine that cannot load is said in one line with its cause', async (opened, session) => {
    const cases = [
        ['vesk-threads.wasm missing', { 'vesk-threads.wasm': null }, /^The engine cannot run: vesk-threads\.wasm is missing \(HTTP 404\)$/],
        ['vesk-threads.wasm not WebAssembly', { 'vesk-threads.wasm': Buffer.from('this is not a module') },
         /^The engine cannot run: vesk-threads\.wasm is refused: .*WebAssembly/],
        ['vesk-threads.js missing', { 'vesk-threads.js': null }, /^The engine cannot run: vesk-threads\.js is missing \(HTTP 404\)$/],
        ['vesk-threads.worker.js missing', { 'vesk-threads.worker.js': null },
         /^The engine cannot run: vesk-threads\.worker\.js is missing \(HTTP 404\)$/],
        // A module whose start function traps: its instantiation fails.
        ['vesk-threads.wasm that cannot be instantiated',
         { 'vesk-threads.wasm': Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 3, 2, 1, 0, 8, 1, 0, 10, 5, 1, 3, 0, 0, 11]) },
         /^The engine cannot run: vesk-threads\.wasm cannot be instantiated: .*unreachable/],
    ];
    for (const [name, changes, line] of cases) {
        const copy = brokenCopy(changes);
        const server = await serve(copy.root, true);
        try {
            const start = Date.now();
            await opened.page.goto(`${server.origin}/web/`);
            await opened.page.waitForSelector('#status[data-state="failed"]', { timeout: 15000 });
            assert.match(await opened.page.textContent('#status'), line, name);
            assert.ok(Date.now() - start < 10000, `${name}: said after ${Date.now() - start} ms`);
        } finally {
            server.close();
            copy.remove();
        }
    }
    // The browser's own words for the missing files are not the page's faults.
    const others = opened.problems.filter((problem) => !/Failed to load resource|^Aborted\(cannot load/.test(problem));
    opened.problems.splice(0, Infinity, ...others);
});

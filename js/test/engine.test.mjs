// The engine object in Node, over both input ways: the same search whichever way the lines
// travel, "isready" and "stop" answered promptly in the middle of a search, and the two ends
// of a session during a search ("quit", and the end of input) with their status. Every wait
// has a bound, and an engine left over by a failed test is stopped, so a fault fails its test
// instead of holding the run.
//   VESK_WASM_BUILD=<wasm-build> node --test js/test/engine.test.mjs
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { within } from './bounds.mjs';

const build = resolve(process.env.VESK_WASM_BUILD ?? 'build-wasm');
const { createEngine } = await import(pathToFileURL(join(build, 'package/node.mjs')).href);
const StopAllowance = 100;   // milliseconds a GUI may wait for "bestmove" after "stop"

// The engines of the running test, stopped when it ends however it ends.
const engines = [];
function engineTest(name, body) {
    test(name, async (t) => {
        try {
            await body(t);
        } finally {
            engines.splice(0).forEach((engine) => engine.terminate());
        }
    });
}

// The engine with its lines collected; next(pattern) waits for the next matching line;
// ready() and exited() wait for its promises.
function session(input) {
    const engine = createEngine({ input });
    engines.push(engine);
    const lines = [];
    let waiter = null;
    engine.onLine((line) => {
        lines.push(line);
        if (waiter && waiter.pattern.test(line)) {
            const { resolve: found } = waiter;
            waiter = null;
            found(line);
        }
    });
    const next = (pattern, seconds = 30) => new Promise((found, fail) => {
        const timer = setTimeout(() => fail(new Error(`no line matching ${pattern} within ${seconds} s`)), seconds * 1000);
        waiter = { pattern, resolve: (line) => { clearTimeout(timer); found(line); } };
    });
    const ready = () => within(engine.ready, 30, 'the engine ready');
    const exited = () => within(engine.exited, 30, "the engine's exit");
    return { engine, lines, next, ready, exited };
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

for (const input of ['ring', 'messages']) {
    describe(`input by ${input}`, () => {
        engineTest('a fixed-depth search and its node count', async () => {
            const { engine, lines, next, ready, exited } = session(input);
            assert.equal(engine.input, input);
            await ready();
            engine.send('position startpos moves e2e4');
            engine.send('go depth 8');
            assert.equal(await next(/^bestmove/), 'bestmove e7e6 ponder g1f3');
            const last = lines.filter((line) => line.startsWith('info depth')).pop();
            assert.match(last, / nodes 59362 /);
            engine.send('quit');
            assert.equal(await exited(), 0);
        });

        engineTest('isready and stop answered in the middle of a search', async (t) => {
            const { engine, next, ready, exited } = session(input);
            await ready();
            engine.send('go infinite');
            await next(/^info depth 10/);
            let sent = performance.now();
            engine.send('isready');
            await next(/^readyok$/);
            const answered = performance.now() - sent;
            await pause(200);
            sent = performance.now();
            engine.send('stop');
            await next(/^bestmove /);
            const stopped = performance.now() - sent;
            t.diagnostic(`readyok after ${answered.toFixed(1)} ms, bestmove after ${stopped.toFixed(1)} ms`);
            assert.ok(answered < StopAllowance, `readyok after ${answered} ms`);
            assert.ok(stopped < StopAllowance, `bestmove after ${stopped} ms`);
            engine.send('quit');
            assert.equal(await exited(), 0);
        });

        // The end of input is a stop that also ends the engine; quit ends it at once.
        for (const [end, bestMoves, says] of [['close', 1, 'its best move'], ['quit', 0, 'no best move']]) {
            engineTest(`${end} during a search: ${says}, then status 0`, async () => {
                const { engine, lines, next, ready, exited } = session(input);
                await ready();
                engine.send('go infinite');
                await next(/^info depth 8/);
                if (end === 'close') engine.close();
                else engine.send('quit');
                assert.equal(await exited(), 0);
                assert.equal(lines.filter((line) => line.startsWith('bestmove ')).length, bestMoves);
            });
        }
    });
}

engineTest('lines sent before the engine is ready wait for it, and terminate ends it at once', async () => {
    const { engine, next, exited } = session('ring');
    engine.send('uci');
    engine.send('isready');
    await next(/^uciok$/);
    await next(/^readyok$/);
    engine.terminate();
    assert.equal(await exited(), null);
});

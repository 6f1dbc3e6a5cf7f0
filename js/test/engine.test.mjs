// The engine object in Node, over both input ways: the same search whichever way the lines
// travel, "isready" and "stop" answered promptly in the middle of a search, and the two ends
// of a session during a search ("quit", and the end of input) with their status. Every wait
// has a bound, and an engine left over by a failed test is stopped, so a fault fails its test
// instead of holding the run.
//   VESK_WASM_BUILD=<wasm-build> node --test js/test/engine.test.mjs
import { describe } from 'node:test';
import assert from 'node:assert/strict';
import { engineTest, session } from './session.mjs';

const StopAllowance = 100;   // milliseconds a GUI may wait for "bestmove" after "stop"

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

for (const input of ['ring', 'messages']) {
    describe(`input by ${input}`, () => {
        engineTest('a fixed-depth search and its node count', async () => {
            const { engine, lines, next, ready, exited } = session({ input });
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
            const { engine, next, ready, exited } = session({ input });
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
                const { engine, lines, next, ready, exited } = session({ input });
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
    const { engine, next, exited } = session({ input: 'ring' });
    engine.send('uci');
    engine.send('isready');
    await next(/^uciok$/);
    await next(/^readyok$/);
    engine.terminate();
    assert.equal(await exited(), null);
});

// The two engines behind createEngine in Node: the threaded one, which it starts there, with
// its Threads option up to the host's processors, and the one-thread one when told. At four
// threads every way a search ends (stop, ponderhit, a node limit, a time limit) gives one
// legal best move, in time; stop answers within 100 ms at eight threads; and the helpers'
// workers serve one count after another.
//   VESK_WASM_BUILD=<wasm-build> node --test js/test/threads.test.mjs
import assert from 'node:assert/strict';
import { availableParallelism, cpus } from 'node:os';
import { createEngine, engineTest, session } from './session.mjs';

const StopAllowance = 100;   // milliseconds a GUI may wait for "bestmove" after "stop"
const processors = Math.min(256, availableParallelism ? availableParallelism() : cpus().length);
const Middlegame = 'position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The moves the engine itself counts as legal in the position last set up ("go perft 1").
async function legalMoves({ engine, lines, next }) {
    const from = lines.length;
    engine.send('go perft 1');
    await next(/^Nodes searched/);
    return lines.slice(from).map((line) => /^([a-h][1-8][a-h][1-8][qrbn]?): 1$/.exec(line)?.[1]).filter(Boolean);
}

engineTest('createEngine starts the threaded engine, Threads up to the host\'s processors', async () => {
    const { engine, next, lines, exited } = session();
    assert.equal(engine.build, 'threads');
    assert.equal(engine.input, 'ring');
    engine.send('uci');
    await next(/^uciok$/);
    assert.ok(lines.includes('id name Vesk 1.1 Plus WebAssembly'));
    assert.ok(lines.includes(`option name Threads type spin min 1 max ${processors} default 1`), lines.join('\n'));
    engine.send('quit');
    assert.equal(await exited(), 0);
});

// Forced, the one-thread engine runs where threads could, by the ring, and says Threads goes
// to 1; the threaded engine refuses messages.
engineTest('createEngine runs the one-thread engine when told, and refuses threads by messages', async () => {
    const { engine, next, lines, exited } = session({ build: 'single' });
    assert.equal(engine.build, 'single');
    assert.equal(engine.input, 'ring');
    engine.send('uci');
    await next(/^uciok$/);
    assert.ok(lines.includes('option name Threads type spin min 1 max 1 default 1'), lines.join('\n'));
    engine.send('position startpos moves e2e4');
    engine.send('go depth 8');
    assert.equal(await next(/^bestmove/), 'bestmove e7e6 ponder g1f3');
    assert.match(lines.filter((line) => line.startsWith('info depth')).pop(), / nodes 59362 /);
    engine.send('quit');
    assert.equal(await exited(), 0);
    assert.throws(() => createEngine({ build: 'threads', input: 'messages' }), TypeError);
});

engineTest('at four threads each way a search ends gives one legal best move', async (t) => {
    const s = session();
    const { engine, next, count, exited } = s;
    engine.send('setoption name Threads value 4');
    engine.send(Middlegame);
    const legal = await legalMoves(s);
    assert.ok(legal.length > 20);
    const ends = [
        ['stop', async () => { engine.send('go infinite'); await pause(500); engine.send('stop'); }, 2],
        ['ponderhit', async () => { engine.send('go ponder movetime 300'); await pause(300); engine.send('ponderhit'); }, 3],
        ['a node limit', async () => { engine.send('go nodes 400000'); }, 20],
        ['a time limit', async () => { engine.send('go movetime 500'); }, 3],
    ];
    for (const [end, run, seconds] of ends) {
        const before = count(/^bestmove /);
        const started = performance.now();
        await run();
        const best = await next(/^bestmove /, seconds);
        t.diagnostic(`${end}: ${best} after ${(performance.now() - started).toFixed(0)} ms`);
        assert.ok(legal.includes(best.split(' ')[1]), `${end}: ${best} is not legal`);
        engine.send('isready');
        await next(/^readyok$/);
        assert.equal(count(/^bestmove /), before + 1, `${end}: one best move`);
    }
    engine.send('quit');
    assert.equal(await exited(), 0);
});

engineTest('stop at eight threads answers within 100 ms, and counts come and go', { skip: processors < 2 && 'one processor' }, async (t) => {
    const { engine, next, exited } = session();
    const most = Math.min(8, processors);
    engine.send('setoption name Hash value 256');
    // Down and up again: the workers of the helpers that end serve the next ones.
    for (const threads of [most, 2, most]) {
        engine.send(`setoption name Threads value ${threads}`);
        engine.send(Middlegame);
        engine.send('go infinite');
        await next(/^info depth 10/);
        await pause(300);
        const sent = performance.now();
        engine.send('stop');
        await next(/^bestmove /);
        const stopped = performance.now() - sent;
        t.diagnostic(`Threads ${threads}: bestmove ${stopped.toFixed(1)} ms after stop`);
        assert.ok(stopped < StopAllowance, `Threads ${threads}: bestmove after ${stopped} ms`);
    }
    engine.send('quit');
    assert.equal(await exited(), 0);
});

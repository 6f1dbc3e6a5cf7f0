// The input ring on its own: bytes come out in order across the wrap, a full ring keeps the
// rest in the writer's backlog, the end comes only after the last byte, and a reader blocked
// in another thread wakes for a write and for the close.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { Worker } from 'node:worker_threads';
import { within } from './bounds.mjs';

const require = createRequire(import.meta.url);
const ringPath = require.resolve('../src/ring.js');
const VeskRing = require(ringPath);
const bytes = (text) => new TextEncoder().encode(text);
const text = (array) => new TextDecoder().decode(array);

// Everything readable now, as text, without waiting.
function drain(reader) {
    const target = new Uint8Array(256);
    let out = '';
    while (reader.pending()) {
        const got = reader.read(target, 0, target.length);
        if (got === 0) return out + '<end>';
        out += text(target.subarray(0, got));
    }
    return out;
}

test('bytes come out in order across the wrap, in reads of any size', () => {
    const buffer = VeskRing.create(16);
    const writer = new VeskRing.Writer(buffer), reader = new VeskRing.Reader(buffer);
    const target = new Uint8Array(32);
    let sent = '', received = '';
    for (let round = 0; round < 40; round++) {
        const line = `go depth ${round}\n`.slice(0, 1 + (round % 15));
        assert.ok(writer.write(bytes(line)));
        sent += line;
        const size = 1 + (round % 7);
        while (reader.pending()) {
            const got = reader.read(target, 3, size);
            assert.ok(got > 0 && got <= size);
            received += text(target.subarray(3, 3 + got));
        }
    }
    assert.equal(received, sent);
});

test('a full ring keeps the rest in the backlog until the reader makes room', async () => {
    const buffer = VeskRing.create(16);
    const writer = new VeskRing.Writer(buffer), reader = new VeskRing.Reader(buffer);
    let drained = 0;
    writer.onDrain = () => drained++;
    const long = 'position startpos moves e2e4 e7e5 g1f3\n';
    assert.equal(writer.write(bytes(long)), false);
    assert.equal(writer.write(bytes('isready\n')), false);
    writer.close();
    let out = '';
    for (let turns = 0; turns < 100 && !out.endsWith('<end>'); turns++) {
        out += drain(reader);
        await new Promise((resolve) => setTimeout(resolve, 5));
    }
    assert.equal(out, long + 'isready\n<end>');
    assert.equal(drained, 1);
});

test('the end of input follows the last byte and stays pending', () => {
    const buffer = VeskRing.create(64);
    const writer = new VeskRing.Writer(buffer), reader = new VeskRing.Reader(buffer);
    assert.equal(reader.pending(), false);
    writer.write(bytes('quit\n'));
    writer.close();
    assert.equal(writer.write(bytes('late\n')), false);
    assert.equal(drain(reader), 'quit\n<end>');
    assert.equal(reader.pending(), true);
    assert.equal(reader.read(new Uint8Array(8), 0, 8), 0);
});

test('capacities that are no power of two are refused', () => {
    for (const capacity of [3, 8, 100]) assert.throws(() => VeskRing.create(capacity), RangeError);
});

test('a reader blocked in another thread wakes for each write and for the close', async () => {
    const buffer = VeskRing.create(16);
    const writer = new VeskRing.Writer(buffer);
    const worker = new Worker(`
        const { workerData, parentPort } = require('worker_threads');
        const VeskRing = require(workerData.ringPath);
        const reader = new VeskRing.Reader(workerData.buffer);
        const target = new Uint8Array(5);
        for (;;) {
            const got = reader.read(target, 0, target.length);
            parentPort.postMessage(got ? new TextDecoder().decode(target.subarray(0, got)) : null);
            if (!got) break;
        }`, { eval: true, workerData: { buffer, ringPath } });
    const received = [];
    const ended = new Promise((resolve) => worker.on('message', (message) => {
        if (message === null) resolve();
        else received.push(message);
    }));
    // Each write comes while the reader sleeps, more than the ring holds in all.
    const lines = ['uci\n', 'isready\n', 'go infinite\n', 'stop\n', 'quit\n'];
    try {
        for (const line of lines) {
            await new Promise((resolve) => setTimeout(resolve, 20));
            writer.write(bytes(line));
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
        writer.close();
        await within(ended, 10, "the blocked reader's end");
        assert.equal(received.join(''), lines.join(''));
    } finally {
        await worker.terminate();
    }
});

// What the Node tests of the engine object share: an engine from the package's createEngine
// with its lines collected and bounded waits on them, and a test whose engines are stopped
// when it ends, however it ends, so that a fault fails its test instead of holding the run.
import { test } from 'node:test';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { within } from './bounds.mjs';

const build = resolve(process.env.VESK_WASM_BUILD ?? 'build-wasm');
export const { createEngine } = await import(pathToFileURL(join(build, 'package/node.mjs')).href);

// The engines of the running test.
const engines = [];

// A test (node:test's, with its options) that stops the engines it started.
export function engineTest(name, options, body) {
    if (!body) [options, body] = [{}, options];
    test(name, options, async (t) => {
        try {
            await body(t);
        } finally {
            engines.splice(0).forEach((engine) => engine.terminate());
        }
    });
}

// An engine of createEngine(options) with its lines collected; next(pattern) waits for the next
// matching line, count(pattern) says how many so far match, ready() and exited() wait for its
// promises.
export function session(options) {
    const engine = createEngine(options);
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
    const count = (pattern) => lines.filter((line) => pattern.test(line)).length;
    const ready = () => within(engine.ready, 30, 'the engine ready');
    const exited = () => within(engine.exited, 30, "the engine's exit");
    return { engine, lines, next, count, ready, exited };
}

// createEngine in Node: the engine in a worker thread of its own script beside this file, the
// threaded engine (vesk-threads.js) unless told otherwise, with its input through a ring (the
// default) or as messages, which only the one-thread engine (vesk.js) can take. This is the
// package's entry for require, which a Node before 20.19 cannot point at a module; node.mjs
// hands the same function to import.
'use strict';
const { Worker } = require('node:worker_threads');
const { join } = require('node:path');
const VeskRing = require('./ring.js');
const VeskEngine = require('./engine.js');

const scripts = { threads: join(__dirname, 'vesk-threads.js'), single: join(__dirname, 'vesk.js') };

function createEngine(options = {}) {
    const input = options.input ?? 'ring';
    if (input !== 'ring' && input !== 'messages') throw new TypeError(`input is 'ring' or 'messages', not '${input}'`);
    const build = options.build ?? (input === 'ring' ? 'threads' : 'single');
    if (build !== 'threads' && build !== 'single') throw new TypeError(`build is 'threads' or 'single', not '${build}'`);
    if (build === 'threads' && input !== 'ring') throw new TypeError('the threaded engine takes its input by the ring only');
    const buffer = input === 'ring' ? VeskRing.create() : null;
    const ring = buffer && { buffer, writer: new VeskRing.Writer(buffer) };
    const worker = new Worker(scripts[build], { workerData: { vesk: { output: 'message', arguments: [] } }, stdin: false });
    const transport = {
        post: (message) => worker.postMessage(message),
        listen(onMessage, onError) {
            worker.on('message', onMessage);
            worker.on('error', onError);
            // A worker that ends without saying so has failed (an abort, a lost module).
            worker.on('exit', (status) => onError(new Error(`the engine's worker ended with status ${status}`)));
        },
        terminate: () => { worker.terminate(); },
    };
    return Object.assign(VeskEngine.connect(transport, ring, options.onLine), { build });
}

exports.createEngine = createEngine;

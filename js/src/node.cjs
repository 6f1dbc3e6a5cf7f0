// createEngine in Node: the engine in a worker thread of its own script, vesk.js beside this
// file, with its input through a ring (the default) or as messages. This is the package's
// entry for require, which a Node before 20.19 cannot point at a module; node.mjs hands the
// same function to import.
'use strict';
const { Worker } = require('node:worker_threads');
const { join } = require('node:path');
const VeskRing = require('./ring.js');
const VeskEngine = require('./engine.js');

const script = join(__dirname, 'vesk.js');

function createEngine(options = {}) {
    const input = options.input ?? 'ring';
    if (input !== 'ring' && input !== 'messages') throw new TypeError(`input is 'ring' or 'messages', not '${input}'`);
    const buffer = input === 'ring' ? VeskRing.create() : null;
    const ring = buffer && { buffer, writer: new VeskRing.Writer(buffer) };
    const worker = new Worker(script, { workerData: { vesk: { output: 'message', arguments: [] } }, stdin: false });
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
    return VeskEngine.connect(transport, ring, options.onLine);
}

exports.createEngine = createEngine;

// The engine object that createEngine returns, the same in Node and in a browser: lines go
// to the engine's worker through a ring or as messages, and its lines come back as messages
// (a string a line; { exit: status } at its end, { error: cause } when it cannot start).
// The worker is reached through a transport of three calls (post, listen, terminate), which
// node.mjs builds on a worker thread and browser.mjs on a Worker.
//
// This file is a plain script: the browser module includes it whole, Node loads it with
// require.
var VeskEngine = (function () {
    'use strict';

    var encoder = new TextEncoder();

    // The engine over a transport; its input goes through the ring when one is given (its
    // buffer and a VeskRing.Writer on it), as messages otherwise.
    function connect(transport, ring, onLine) {
        var listeners = [];
        var writer = ring ? ring.writer : null;
        var settleReady, failReady, settleExit, failExit;
        var started = false, finished = false;
        var ready = new Promise(function (resolve, reject) { settleReady = resolve; failReady = reject; });
        var exited = new Promise(function (resolve, reject) { settleExit = resolve; failExit = reject; });
        // An engine nobody waits for must not report its failure as unhandled.
        ready.catch(function () {});
        exited.catch(function () {});
        if (onLine) listeners.push(onLine);

        transport.listen(function (message) {
            if (typeof message === 'string') {
                // The banner is the engine's first line: it has loaded and set itself up.
                if (!started) {
                    started = true;
                    settleReady();
                }
                listeners.slice().forEach(function (listener) { listener(message); });
            } else if (message && typeof message.exit === 'number') {
                end(message.exit);
            } else if (message && typeof message.error === 'string') {
                fail(new Error(message.error));
            }
        }, fail);
        if (writer) transport.post({ ring: ring.buffer });

        // The worker failed (its module could not be loaded, or it crashed): both promises
        // reject with the cause.
        function fail(error) {
            if (finished) return;
            finished = true;
            failReady(error);
            failExit(error);
            transport.terminate();
        }

        function end(status) {
            if (finished) return;
            finished = true;
            failReady(new Error('the engine ended with status ' + status + ' before it started'));
            settleExit(status);
            transport.terminate();
        }

        return {
            input: writer ? 'ring' : 'messages',
            ready: ready,
            exited: exited,
            // Sends one command line (or several, separated by line feeds).
            send: function (line) {
                if (finished) return;
                if (writer) writer.write(encoder.encode(line.charAt(line.length - 1) === '\n' ? line : line + '\n'));
                else transport.post(String(line));
            },
            // Calls the listener with every line the engine prints; returns its removal.
            onLine: function (listener) {
                listeners.push(listener);
                return function () {
                    var at = listeners.indexOf(listener);
                    if (at >= 0) listeners.splice(at, 1);
                };
            },
            // Ends the input, as a GUI closing the pipe would: a running search stops and
            // prints its best move, and the engine exits with status 0.
            close: function () {
                if (finished) return;
                if (writer) writer.close();
                else transport.post({ end: true });
            },
            // Stops the worker at once.
            terminate: function () { end(null); },
        };
    }

    return { connect: connect };
})();

if (typeof module === 'object' && module.exports) module.exports = VeskEngine;

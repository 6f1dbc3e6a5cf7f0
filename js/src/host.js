// The engine's host, inside the engine's own script: where its input comes from, where its
// lines go and what its end means. The script runs in three places (four in the threaded
// build, whose helper threads load it too, each in a worker of its own, to run the module and
// nothing else of this host):
//   - Node's main thread (`node vesk.js`, `npx vesk`): the launcher. Node reads standard
//     input only on its event loop, which a running search would hold, and a thread blocked
//     in a synchronous read would hold the process at its exit; so the engine runs in a worker
//     thread of this script, the launcher pumps standard input into a ring for it and exits
//     with its status.
//   - a Node worker thread, started by the launcher or by createEngine: the engine, told by
//     workerData where its input comes from and where its lines go.
//   - a browser worker: the engine. Lines arrive as messages, unless a ring arrives first.
//
// Input has two ways in. From a ring the engine reads by blocking its worker, which is what
// a pipe gives a native engine. From messages it can only take what the worker's event loop
// has delivered, so a read with nothing queued suspends the engine (Asyncify unwinds it to
// the event loop and rewinds it when a line comes), and the pending test, which the search
// asks every few thousand nodes, gives the event loop a turn every TurnMilliseconds.

var veskHost = (function () {
    'use strict';

    // How often a search that waits for messages lets them in: well within the time a GUI
    // allows for "stop", and rare enough that the unwinding costs nothing measurable.
    var TurnMilliseconds = 10;
    // How often a launcher started by npm looks whether npm and its shell are still there:
    // often enough that the engine ends well within a second of a signal that ended them.
    var OrphanCheckMilliseconds = 100;
    // The engine's own limit on its threads (its Threads option's range).
    var MaxThreads = 256;

    if (Module.ENVIRONMENT_IS_PTHREAD) return { helperWorkers: 0 };

    var isNode = typeof process === 'object' && process.versions != null && process.versions.node != null;
    var threads = isNode ? require('worker_threads') : null;
    var encoder = new TextEncoder();
    var fs, output, ending, failing;

    // A line, or several, as a string; { ring } hands over to a ring; { end: true } ends the
    // input as a closed pipe would.
    function receive(message) {
        if (typeof message === 'string') input.push(message);
        else if (message && message.ring) input.attach(message.ring);
        else if (message && message.end) input.end();
    }

    // The launcher: the engine's worker, standard input pumped into its ring, and the
    // engine's exit status as the process's own.
    function launch() {
        var ring = VeskRing.create();
        var writer = new VeskRing.Writer(ring);
        var path = require('path');
        var engine = new threads.Worker(__filename, {
            workerData: { vesk: { ring: ring, output: 'stdout', arguments: process.argv.slice(2), program: path.basename(process.argv[1] || 'vesk') } },
            stdin: false,
        });
        var stdin = process.stdin;
        writer.onDrain = function () { stdin.resume(); };
        stdin.on('data', function (chunk) {
            if (!writer.write(new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length))) stdin.pause();
        });
        stdin.on('end', function () { writer.close(); });
        stdin.on('error', function () { writer.close(); });
        engine.on('exit', function (status) { process.exit(status); });
        engine.on('error', function (error) {
            console.error(error);
            process.exit(1);
        });
        if (process.env.npm_command) watchNpm();
        // The engine must not start in this thread as well: an instantiation that never
        // completes keeps the runtime from ever calling main.
        Module.instantiateWasm = function () { return {}; };
    }

    // Started by npm (npx, npm exec, npm run), the launcher is the child of a shell that npm
    // started. A SIGTERM that npm passes on ends that shell, a SIGHUP ends npm, and neither
    // reaches the launcher, which would go on searching, orphaned, until its input closed; so
    // the launcher ends, with the status of a hangup, once either of the two is gone. (npm
    // passes a SIGINT on too, but a shell waits for its child through one: only the Ctrl-C of
    // a terminal, which reaches every process of the job, ends the engine then.)
    function watchNpm() {
        var shell = process.ppid, npm = parentOf(shell);
        setInterval(function () {
            if (process.ppid !== shell || (npm !== null && parentOf(shell) !== npm)) process.exit(129);
        }, OrphanCheckMilliseconds).unref();
    }

    // The parent of a process where the system shows it (Linux's /proc); null elsewhere, and
    // for a process that is gone.
    function parentOf(pid) {
        try {
            var stat = require('fs').readFileSync('/proc/' + pid + '/stat', 'latin1');
            return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
        } catch (error) {
            return null;
        }
    }

    // Writes the whole text to a descriptor. A reader that has gone away loses the text and
    // the engine goes on to the end of its input; a descriptor that another thread made
    // non-blocking is waited for.
    function writeAll(fd, text) {
        var data = Buffer.from(text);
        for (var done = 0; done < data.length;) {
            try {
                done += fs.writeSync(fd, data, done);
            } catch (error) {
                if (error.code !== 'EAGAIN') return;
                Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 1);
            }
        }
    }

    // A turn of the browser worker's event loop, without the clamping of nested timers.
    function channelTurn() {
        var channel = new MessageChannel(), next = null;
        channel.port1.onmessage = function () {
            var turn = next;
            next = null;
            turn();
        };
        return function (turn) {
            next = turn;
            channel.port2.postMessage(0);
        };
    }

    // Loads the module beside this script. Node's fetch cannot take a file path, so Node
    // reads the file; a browser streams it. A module that cannot be had (missing, not served,
    // not a module) ends the engine before it starts, with the cause; the runtime would only
    // wait for it for ever. A refused growth of the heap needs no word from here: the engine
    // takes the largest table it can have and says so itself.
    function instantiate(imports, receiveInstance) {
        var loading;
        if (isNode) {
            loading = new Promise(function (loaded) { loaded(require('fs').readFileSync(wasmBinaryFile)); })
                .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
        } else {
            loading = fetch(wasmBinaryFile, { credentials: 'same-origin' }).then(function (response) {
                if (!response.ok) throw new Error('HTTP status ' + response.status);
                if (typeof WebAssembly.instantiateStreaming === 'function') return WebAssembly.instantiateStreaming(response, imports);
                return response.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
            });
        }
        loading.then(function (result) { receiveInstance(result.instance, result.module); },
                     function (error) { failing('cannot load ' + wasmBinaryFile + ': ' + (error && error.message || error)); });
        return {};
    }

    // Runs engine code that the host resumes from its event loop: the engine's end arrives
    // there as the exception that unwinds it.
    function resume(work) {
        try {
            work();
        } catch (error) {
            if (!(error instanceof ExitStatus) && error !== 'unwind') throw error;
        }
    }

    // What the engine reads: message lines queued in arrival order, then a ring once one has
    // been attached; the end of input after both.
    function Input(giveTurn) {
        this.chunks = [];
        this.ring = null;
        this.ended = false;
        this.sleeper = null;   // the read waiting for the next line
        this.onSettled = null; // called once a ring is attached or the input ends
        this.lastTurn = 0;
        this.giveTurn = giveTurn;
    }

    Input.prototype.push = function (text) {
        if (this.ended) return;
        if (text.charCodeAt(text.length - 1) !== 10) text += '\n';
        this.chunks.push(encoder.encode(text));
        this.wake();
    };

    Input.prototype.attach = function (buffer) {
        this.ring = new VeskRing.Reader(buffer);
        this.settle();
        this.wake();
    };

    Input.prototype.end = function () {
        this.ended = true;
        this.settle();
        this.wake();
    };

    // The input has its ring, or has ended: what a start that waits for it waits for.
    Input.prototype.settle = function () {
        var settled = this.onSettled;
        this.onSettled = null;
        if (settled) settled();
    };

    Input.prototype.wake = function () {
        var sleeper = this.sleeper;
        this.sleeper = null;
        if (sleeper) resume(sleeper);
    };

    Input.prototype.queued = function () {
        return this.chunks.length > 0 || this.ended || (this.ring !== null && this.ring.pending());
    };

    // Copies up to size bytes to the engine's buffer and calls done with the count, at once
    // when there is something to read (or a ring to wait on), otherwise when a line comes.
    Input.prototype.read = function (buffer, size, done) {
        if (this.chunks.length) {
            var chunk = this.chunks[0];
            var count = Math.min(size, chunk.length);
            HEAPU8.set(chunk.subarray(0, count), buffer);
            if (count === chunk.length) this.chunks.shift();
            else this.chunks[0] = chunk.subarray(count);
            return done(count);
        }
        if (this.ring) return done(this.ring.read(HEAPU8, buffer, size));
        if (this.ended) return done(0);
        var self = this;
        this.sleeper = function () { self.read(buffer, size, done); };
    };

    // Calls done with 1 when a read would not wait, with 0 otherwise; without a ring, first
    // lets the event loop deliver messages when a turn is due.
    Input.prototype.poll = function (done) {
        if (this.queued()) return done(1);
        if (this.ring) return done(0);
        var now = performance.now();
        if (now - this.lastTurn < TurnMilliseconds) return done(0);
        this.lastTurn = now;
        var self = this;
        this.giveTurn(function () { resume(function () { done(self.queued() ? 1 : 0); }); });
    };

    // The processors the host offers, which the engine may search with: its Threads option's
    // most, and so the helpers' workers that the threaded build makes before it starts.
    function processors() {
        var count;
        if (isNode) {
            var os = require('os');
            count = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
        } else {
            count = navigator.hardwareConcurrency;
        }
        return Math.max(1, Math.min(MaxThreads, count | 0));
    }

    if (isNode && threads.isMainThread) {
        launch();
        return { input: null, helperWorkers: 0 };
    }

    var setup = (isNode && threads.workerData && threads.workerData.vesk) || {};
    var input = new Input(isNode ? setImmediate : channelTurn());

    if (isNode) {
        fs = require('fs');
        var port = threads.parentPort;
        Module.arguments = setup.arguments || [];
        Module.thisProgram = setup.program || 'vesk';
        if (setup.output === 'stdout') {
            output = function (line) { writeAll(1, line + '\n'); };
            Module.printErr = function (line) { writeAll(2, line + '\n'); };
            ending = function (status) { process.exit(status); };
            failing = function (cause) {
                writeAll(2, Module.thisProgram + ': ' + cause + '\n');
                process.exit(1);
            };
        } else {
            output = function (line) { port.postMessage(line); };
            ending = function (status) { port.postMessage({ exit: status }); };
            failing = function (cause) { port.postMessage({ error: cause }); };
        }
        if (setup.ring) input.attach(setup.ring);
        else if (port) port.on('message', receive);
    } else {
        output = function (line) { postMessage(line); };
        ending = function (status) {
            postMessage({ exit: status });
            close();
        };
        failing = function (cause) {
            postMessage({ error: cause });
            close();
        };
        self.onmessage = function (event) { receive(event.data); };
    }

    Module.print = output;
    // Each time Asyncify unwinds the engine to the event loop, main returns to the runtime,
    // which takes that for the program's end; only an exit with nothing unwound is one.
    Module.quit = function (status, toThrow) {
        if (typeof Asyncify === 'undefined' || !Asyncify.currData) ending(status);
        throw toThrow;
    };
    Module.instantiateWasm = instantiate;
    // An engine that cannot suspend (the threaded build) can wait for its input only on a
    // ring; where the ring comes as a message, the runtime starts the engine once it is there
    // (or once the input has ended without one).
    Module.preRun = function () {
        if (typeof Asyncify !== 'undefined' || input.ring || input.ended) return;
        addRunDependency('input ring');
        input.onSettled = function () { removeRunDependency('input ring'); };
    };

    return { input: input, processors: processors(), helperWorkers: Math.max(1, processors() - 1) };
})();

// The input ring: standard-input bytes in a SharedArrayBuffer that one thread writes and the
// engine's worker reads, blocking in Atomics.wait while the ring is empty. A read never
// suspends the engine, so a search looks at its input as cheaply as at a pipe.
//
// The buffer starts with four 32-bit cells, then the bytes (a power of two of them):
//   Written  bytes ever written, wrapping at 2^32
//   Read     bytes ever read, the same way; Written - Read is what waits
//   Closed   1 once the writer has given its last byte: the end of input follows them
//   Signal   moved by every write and by the close; the reader sleeps on it, so that no
//            wake-up can fall between its look at the ring and its wait
// Only the writer moves Written, Closed and Signal, only the reader moves Read.
//
// This file is a plain script: the engine's own script and the browser module include it
// whole, and Node loads it with require.
var VeskRing = (function () {
    var Written = 0, Read = 1, Closed = 2, Signal = 3;
    var HeaderBytes = 16;
    var DefaultCapacity = 1 << 16;

    // A new ring of the given capacity in bytes (a power of two, default 64 KB).
    function create(capacity) {
        capacity = capacity || DefaultCapacity;
        if (capacity < 16 || (capacity & (capacity - 1)) !== 0) throw new RangeError('ring capacity must be a power of two of at least 16');
        return new SharedArrayBuffer(HeaderBytes + capacity);
    }

    function cells(buffer) { return new Int32Array(buffer, 0, HeaderBytes / 4); }
    function bytes(buffer) { return new Uint8Array(buffer, HeaderBytes); }

    // The writing end. It never blocks, since a page's main thread may not: what does not fit
    // waits in a backlog, which goes in as the reader makes room.
    function Writer(buffer) {
        this.cells = cells(buffer);
        this.data = bytes(buffer);
        this.backlog = [];   // Uint8Arrays, oldest first
        this.closing = false;
        this.waiting = false;
        this.onDrain = null; // called once the backlog has gone in
    }

    // Queues the bytes (a Uint8Array) behind anything still waiting; true if all went in now.
    Writer.prototype.write = function (chunk) {
        if (this.closing) return false;
        if (chunk.length) this.backlog.push(chunk);
        return this.flush();
    };

    // Ends the input once the backlog has gone in.
    Writer.prototype.close = function () {
        this.closing = true;
        this.flush();
    };

    // Copies what fits of the backlog; true if nothing is left.
    Writer.prototype.flush = function () {
        var c = this.cells, data = this.data, size = data.length, moved = false;
        while (this.backlog.length) {
            var written = Atomics.load(c, Written);
            var room = size - ((written - Atomics.load(c, Read)) | 0);
            if (room === 0) break;
            var chunk = this.backlog[0];
            var count = Math.min(room, chunk.length);
            var at = written & (size - 1);
            var first = Math.min(count, size - at);
            data.set(chunk.subarray(0, first), at);
            if (count > first) data.set(chunk.subarray(first, count), 0);
            Atomics.store(c, Written, (written + count) | 0);
            moved = true;
            if (count === chunk.length) this.backlog.shift();
            else this.backlog[0] = chunk.subarray(count);
        }
        var drained = this.backlog.length === 0;
        if (drained && this.closing && Atomics.load(c, Closed) === 0) {
            Atomics.store(c, Closed, 1);
            moved = true;
        }
        if (moved) {
            Atomics.add(c, Signal, 1);
            Atomics.notify(c, Signal);
        }
        if (!drained) this.retry();
        else if (moved && this.onDrain) this.onDrain();
        return drained;
    };

    // Tries again once the reader has moved on: Atomics.waitAsync where the host has it,
    // otherwise a short timer.
    Writer.prototype.retry = function () {
        if (this.waiting) return;
        this.waiting = true;
        var self = this, read = Atomics.load(this.cells, Read);
        var again = function () { self.waiting = false; self.flush(); };
        if (typeof Atomics.waitAsync === 'function') {
            var wait = Atomics.waitAsync(this.cells, Read, read, 1000);
            if (wait.async) wait.value.then(again);
            else Promise.resolve().then(again);
        } else {
            setTimeout(again, 2);
        }
    };

    // The reading end, in the engine's worker.
    function Reader(buffer) {
        this.cells = cells(buffer);
        this.data = bytes(buffer);
    }

    // True when a read would not wait: bytes are there, or the input has ended.
    Reader.prototype.pending = function () {
        var c = this.cells;
        return Atomics.load(c, Written) !== Atomics.load(c, Read) || Atomics.load(c, Closed) !== 0;
    };

    // Copies up to `size` bytes into `target` (a Uint8Array) at `offset`, waiting for at least
    // one; 0 once the input has ended and every byte was read.
    Reader.prototype.read = function (target, offset, size) {
        var c = this.cells, data = this.data, capacity = data.length;
        for (;;) {
            var signal = Atomics.load(c, Signal);
            var read = Atomics.load(c, Read);
            var waiting = (Atomics.load(c, Written) - read) | 0;
            if (waiting > 0) {
                var count = Math.min(waiting, size);
                var at = read & (capacity - 1);
                var first = Math.min(count, capacity - at);
                target.set(data.subarray(at, at + first), offset);
                if (count > first) target.set(data.subarray(0, count - first), offset + first);
                Atomics.store(c, Read, (read + count) | 0);
                Atomics.notify(c, Read);
                return count;
            }
            // The writer stores its last bytes before the close, so a close seen here with
            // nothing new written is the end.
            if (Atomics.load(c, Closed) !== 0) {
                if (Atomics.load(c, Written) === read) return 0;
                continue;
            }
            Atomics.wait(c, Signal, signal);
        }
    };

    return { create: create, Writer: Writer, Reader: Reader };
})();

if (typeof module === 'object' && module.exports) module.exports = VeskRing;

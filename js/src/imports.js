// The calls the engine's platform layer makes to its host (see host.js). In the one-thread
// build the two input calls may suspend the engine: Asyncify unwinds it when the host has
// nothing to give yet, and when the host answers at once (a ring, a queued line) nothing is
// unwound. The threaded build reads its ring alone, which answers at once or blocks.
mergeInto(LibraryManager.library, {
    veskHostMilliseconds: function () {
        return performance.now();
    },

#if ASYNCIFY
    veskHostInputPending__deps: ['$Asyncify'],
    veskHostInputPending: function () {
        return Asyncify.handleSleep(function (wakeUp) { veskHost.input.poll(wakeUp); });
    },

    veskHostReadInput__deps: ['$Asyncify'],
    veskHostReadInput: function (buffer, size) {
        return Asyncify.handleSleep(function (wakeUp) { veskHost.input.read(buffer >>> 0, size, wakeUp); });
    },
#else
    veskHostInputPending: function () {
        return veskHost.input.queued() ? 1 : 0;
    },

    veskHostReadInput: function (buffer, size) {
        var got = 0;
        veskHost.input.read(buffer >>> 0, size, function (count) { got = count; });
        return got;
    },
#endif

    veskHostProcessors: function () {
        return veskHost.processors;
    },
});

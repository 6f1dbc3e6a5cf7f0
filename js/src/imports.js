// The three calls the engine's platform layer makes to its host (see host.js). The two
// input calls may suspend the engine: Asyncify unwinds it when the host has nothing to give
// yet, and when the host answers at once (a ring, a queued line) nothing is unwound.
mergeInto(LibraryManager.library, {
    veskHostMilliseconds: function () {
        return performance.now();
    },

    veskHostInputPending__deps: ['$Asyncify'],
    veskHostInputPending: function () {
        return Asyncify.handleSleep(function (wakeUp) { veskHost.input.poll(wakeUp); });
    },

    veskHostReadInput__deps: ['$Asyncify'],
    veskHostReadInput: function (buffer, size) {
        return Asyncify.handleSleep(function (wakeUp) { veskHost.input.read(buffer >>> 0, size, wakeUp); });
    },
});

// createEngine in a browser (a page or a worker): the engine in a Worker of its own script,
// vesk.js with vesk.wasm beside it. Its input goes through a ring where the page is
// cross-origin isolated (SharedArrayBuffer and a blocking wait in the worker), and as
// messages otherwise; `input` forces one of the two.
export function createEngine(options = {}) {
    const isolated = typeof SharedArrayBuffer === 'function' && globalThis.crossOriginIsolated === true;
    const input = options.input ?? (isolated ? 'ring' : 'messages');
    if (input !== 'ring' && input !== 'messages') throw new TypeError(`input is 'ring' or 'messages', not '${input}'`);
    const buffer = input === 'ring' ? VeskRing.create() : null;
    const ring = buffer && { buffer, writer: new VeskRing.Writer(buffer) };
    const worker = new Worker(options.scriptUrl ?? new URL('./vesk.js', import.meta.url));
    const transport = {
        post: (message) => worker.postMessage(message),
        listen(onMessage, onError) {
            worker.onmessage = (event) => onMessage(event.data);
            worker.onerror = (event) => {
                event.preventDefault();
                onError(new Error(event.message || 'the engine could not be loaded'));
            };
        },
        terminate: () => worker.terminate(),
    };
    return VeskEngine.connect(transport, ring, options.onLine);
}

// createEngine in a browser (a page or a worker): the engine in a Worker of its own script.
// Where the page is cross-origin isolated (SharedArrayBuffer, and a blocking wait in the
// worker) that is the threaded engine, vesk-threads.js, with its input through a ring; else
// the one-thread engine, vesk.js, with its input as messages. `build` and `input` force one.
// Every engine file (vesk.js, vesk.wasm, vesk-threads.js, vesk-threads.wasm and
// vesk-threads.worker.js) is served from one folder, beside this module or at scriptUrl.
export function createEngine(options = {}) {
    const isolated = typeof SharedArrayBuffer === 'function' && globalThis.crossOriginIsolated === true;
    const build = options.build ?? (isolated && options.input !== 'messages' ? 'threads' : 'single');
    if (build !== 'threads' && build !== 'single') throw new TypeError(`build is 'threads' or 'single', not '${build}'`);
    const input = options.input ?? (build === 'threads' || isolated ? 'ring' : 'messages');
    if (input !== 'ring' && input !== 'messages') throw new TypeError(`input is 'ring' or 'messages', not '${input}'`);
    if (build === 'threads' && input !== 'ring') throw new TypeError('the threaded engine takes its input by the ring only');
    if (input === 'ring' && !isolated) throw new TypeError('the ring needs a cross-origin isolated page');
    const folder = new URL('.', options.scriptUrl ? new URL(options.scriptUrl, globalThis.location.href) : import.meta.url);
    const buffer = input === 'ring' ? VeskRing.create() : null;
    const ring = buffer && { buffer, writer: new VeskRing.Writer(buffer) };
    const worker = new Worker(new URL(build === 'threads' ? 'vesk-threads.js' : 'vesk.js', folder));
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
    return Object.assign(VeskEngine.connect(transport, ring, options.onLine), { build });
}

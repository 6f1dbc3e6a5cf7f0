// The engine object of the vesk package, the same in Node and in browsers.

/** How the engine's input travels: a SharedArrayBuffer ring that the engine's worker waits on,
 *  or messages, between which a running search gives its worker's event loop a turn. */
export type InputWay = 'ring' | 'messages';

/** Which engine runs: 'threads' (vesk-threads.js) searches on as many threads as its Threads
 *  option says, up to the host's processors, and needs shared memory: Node, or a cross-origin
 *  isolated page; 'single' (vesk.js) searches on one thread (Threads goes to 1) anywhere. */
export type Build = 'threads' | 'single';

export interface EngineOptions {
    /** Node: 'threads' unless input is 'messages'. Browsers: 'threads' where the page is
     *  cross-origin isolated, 'single' otherwise. */
    build?: Build;
    /** 'ring' where there is shared memory (Node, an isolated page), 'messages' otherwise;
     *  the threaded engine takes the ring only. */
    input?: InputWay;
    /** Browsers: where vesk.js is; vesk.wasm, vesk-threads.js, vesk-threads.wasm and
     *  vesk-threads.worker.js must be beside it. Default: beside this module. */
    scriptUrl?: string | URL;
    /** Called with every line the engine prints, as onLine(listener) would. */
    onLine?: (line: string) => void;
}

export interface Engine {
    readonly build: Build;
    readonly input: InputWay;
    /** Resolves once the engine has loaded and printed its banner; lines sent before wait.
     *  Rejects with the cause when it cannot start (vesk.wasm missing, not served or not a
     *  WebAssembly module). */
    readonly ready: Promise<void>;
    /** Resolves with the exit status after "quit" or the end of input, with null after
     *  terminate(); rejects when the worker fails, also when it cannot start. */
    readonly exited: Promise<number | null>;
    /** Sends one UCI command line (a line feed is added when missing). */
    send(line: string): void;
    /** Adds a listener for the engine's output lines; returns a function that removes it. */
    onLine(listener: (line: string) => void): () => void;
    /** Ends the input, as a GUI closing the pipe: a running search stops and prints its
     *  best move, then the engine exits with status 0. */
    close(): void;
    /** Stops the engine's worker at once. */
    terminate(): void;
}

export function createEngine(options?: EngineOptions): Engine;

// Bounded waits for the tests that start an engine, a process, a server or a browser: each
// wait ends, at the latest after its bound, and a wait that runs out fails saying what did
// not come.

// The promise's outcome, or a rejection naming what did not come within the seconds given.
export function within(promise, seconds, what) {
    let timer;
    const bound = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`${what}: nothing within ${seconds} s`)), seconds * 1000);
    });
    return Promise.race([promise, bound]).finally(() => clearTimeout(timer));
}

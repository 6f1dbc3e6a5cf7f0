// The package's browser module in headless Chromium when vesk.wasm cannot be had (not served,
// or not a module): ready and exited reject with the cause, within a bound. Chromium is
// started as the page's tests start it (web/test/driver.mjs): one that cannot start fails the
// test with its own words.
//   VESK_WASM_BUILD=<wasm-build> node --test js/test/browser.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join, resolve } from 'node:path';
import { within } from './bounds.mjs';

const build = resolve(process.env.VESK_WASM_BUILD ?? 'build-wasm');
// The driver loads playwright-core from web/'s libraries, which make web installs.
const driver = await import('../../web/test/driver.mjs').catch((error) => error);
const skip = (driver instanceof Error && `web/test/driver.mjs cannot be loaded (make web installs its libraries): ${driver.message}`) ||
    (!driver.browserPath && 'no Chromium on the PATH') || false;

// Serves the package's browser module and engine script, with vesk.wasm as given (null: not
// there), beside a blank page; resolves with the server once it listens.
function serve(wasm) {
    const files = {
        '/': ['text/html', '<!doctype html><title>vesk</title>'],
        '/browser.mjs': ['text/javascript', readFileSync(join(build, 'package/browser.mjs'))],
        '/vesk.js': ['text/javascript', readFileSync(join(build, 'package/vesk.js'))],
    };
    if (wasm) files['/vesk.wasm'] = ['application/wasm', wasm];
    const server = createServer((request, response) => {
        const file = files[new URL(request.url, 'http://localhost').pathname];
        if (!file) response.writeHead(404).end();
        else response.writeHead(200, { 'Content-Type': file[0], 'Cache-Control': 'no-store' }).end(file[1]);
    });
    return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

const built = () => readFileSync(join(build, 'package/vesk.wasm'));
for (const [fault, wasm] of [['not served', () => null], ['not a module', () => built().subarray(0, 1000)]]) {
    test(`vesk.wasm ${fault}: ready and exited reject with the cause`, { skip }, async (t) => {
        const server = await serve(wasm());
        let browser;
        try {
            browser = await driver.launchChromium();
            const page = await browser.newPage();
            await page.goto(`http://127.0.0.1:${server.address().port}/`, { timeout: 30000 });
            const outcome = page.evaluate(async () => {
                const { createEngine } = await import('/browser.mjs');
                const engine = createEngine();
                const settled = (promise) => promise.then((value) => `resolved with ${value}`, (error) => `rejected: ${error.message}`);
                return { ready: await settled(engine.ready), exited: await settled(engine.exited) };
            });
            outcome.catch(() => {});
            const { ready, exited } = await within(outcome, 20, 'the outcome of ready and exited');
            t.diagnostic(ready);
            assert.match(ready, /^rejected: cannot load \S*\/vesk\.wasm: ./);
            assert.equal(exited, ready);
        } finally {
            await browser?.close();
            server.close();
        }
    });
}

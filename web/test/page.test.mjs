// The page and the package's browser module in headless Chromium, served cross-origin
// isolated (input by the ring) and not (input by messages): the page loads without console
// errors, a move played on the board gets an answer, an analysis shows its lines and stops on
// Stop; createEngine and the engine script as a plain Worker answer "stop" within 100 ms.
// VESK_SCREENSHOT=<file.png> keeps a picture of the page in the middle of an analysis.
//   VESK_WASM_BUILD=<wasm-build> node --test web/test/page.test.mjs
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startServer } from '../serve.mjs';

const build = resolve(process.env.VESK_WASM_BUILD ?? 'build-wasm');
const browserPath = findChromium();
const StopAllowance = 100;

// Chromium as the machine has it: CHROMIUM, or the first of its usual names on the PATH.
function findChromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const dir of (process.env.PATH ?? '').split(delimiter)) {
        for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
            try {
                accessSync(join(dir, name), constants.X_OK);
                return join(dir, name);
            } catch {}
        }
    }
    return null;
}

for (const isolated of [true, false]) {
    describe(isolated ? 'cross-origin isolated' : 'not isolated', { skip: !browserPath && 'no Chromium on the PATH' }, () => {
        let server, context, page, profile, origin;
        const problems = [];

        before(async () => {
            server = await startServer({ root: build, port: 0, isolated });
            origin = `http://127.0.0.1:${server.address().port}`;
            profile = mkdtempSync(join(tmpdir(), 'vesk-chromium-'));
            // Chromium's sandbox does not start as root; for any other user it stays on.
            context = await chromium.launchPersistentContext(profile, {
                executablePath: browserPath,
                headless: true,
                chromiumSandbox: process.getuid?.() !== 0,
                viewport: { width: 1200, height: 760 },
                args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                       '--disable-component-update', '--disable-sync'],
            });
            page = context.pages()[0] ?? await context.newPage();
            page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
            page.on('pageerror', (error) => problems.push(error.message));
        });

        after(async () => {
            await context?.close();
            server?.close();
            if (profile) rmSync(profile, { recursive: true, force: true });
        });

        test('the page loads, takes its input way and shows no console error', async (t) => {
            const start = Date.now();
            await page.goto(`${origin}/web/`);
            await page.waitForSelector('#status[data-state="ready"]', { timeout: 30000 });
            t.diagnostic(`page ready after ${Date.now() - start} ms`);
            assert.match(await page.textContent('#status'), isolated ? /shared ring/ : /messages/);
            assert.deepEqual(problems, []);
        });

        test('a move played on the board gets an answer', async () => {
            await page.selectOption('#limit-kind', 'depth');
            await page.fill('#limit-value', '8');
            await clickSquare(page, 'e2');
            await clickSquare(page, 'e4');
            await page.waitForFunction(() => /^1\. e4 \S+$/.test(document.querySelector('#moves').textContent), null, { timeout: 30000 });
            assert.deepEqual(problems, []);
        });

        test('an analysis shows its lines and stops on Stop', async () => {
            await page.click('#analyse');
            await page.waitForFunction(() => document.querySelectorAll('#lines li').length >= 4, null, { timeout: 30000 });
            assert.match(await page.textContent('#pv'), /^2\. /);   // after 1. e4 and the answer
            assert.match(await page.textContent('#score'), /^[+−#]/);
            if (process.env.VESK_SCREENSHOT && isolated) {
                await page.waitForFunction(() => document.querySelectorAll('#lines li').length >= 10, null, { timeout: 30000 });
                await page.screenshot({ path: process.env.VESK_SCREENSHOT });
            }
            await page.click('#stop');
            await page.waitForSelector('#stop:disabled', { timeout: 5000 });
            const shown = await page.locator('#lines li').count();
            await page.waitForTimeout(500);
            assert.equal(await page.locator('#lines li').count(), shown, 'lines kept coming after Stop');
            assert.equal(await page.isDisabled('#analyse'), false);
            assert.deepEqual(problems, []);
        });

        test('createEngine and the plain worker answer uci, and stop within 100 ms', async (t) => {
            const results = await page.evaluate(async () => {
                const { createEngine } = await import('/package/browser.mjs');
                const measure = async (start, send, lines) => {
                    const began = performance.now();
                    const next = (pattern) => new Promise((found) => lines.push({ pattern, found }));
                    start();
                    send('uci');
                    await next(/^uciok$/);
                    const uciok = performance.now() - began;
                    send('go infinite');
                    await next(/^info depth 10/);
                    const stopped = performance.now();
                    send('stop');
                    await next(/^bestmove /);
                    return { uciok, stop: performance.now() - stopped };
                };
                const listen = (waiters) => (line) => {
                    if (waiters.length && waiters[0].pattern.test(line)) waiters.shift().found(line);
                };
                const apiWaiters = [];
                let engine;
                const api = await measure(() => { engine = createEngine({ scriptUrl: '/web/vesk.js', onLine: listen(apiWaiters) }); },
                                          (line) => engine.send(line), apiWaiters);
                api.input = engine.input;
                engine.terminate();
                const workerWaiters = [];
                let worker;
                const plain = await measure(() => {
                    worker = new Worker('/web/vesk.js');
                    worker.onmessage = (event) => { if (typeof event.data === 'string') listen(workerWaiters)(event.data); };
                }, (line) => worker.postMessage(line), workerWaiters);
                worker.terminate();
                return { api, plain };
            });
            t.diagnostic(`createEngine (${results.api.input}): uciok after ${results.api.uciok.toFixed(0)} ms, bestmove ${results.api.stop.toFixed(1)} ms after stop; ` +
                         `plain worker: uciok after ${results.plain.uciok.toFixed(0)} ms, bestmove ${results.plain.stop.toFixed(1)} ms after stop`);
            assert.equal(results.api.input, isolated ? 'ring' : 'messages');
            assert.ok(results.api.stop < StopAllowance, `createEngine: bestmove ${results.api.stop} ms after stop`);
            assert.ok(results.plain.stop < StopAllowance, `plain worker: bestmove ${results.plain.stop} ms after stop`);
            assert.deepEqual(problems, []);
        });
    });
}

// Clicks the middle of a square of the board, which is seen from White's side.
async function clickSquare(page, square) {
    const box = await page.locator('#board').boundingBox();
    const size = box.width / 8;
    const file = square.charCodeAt(0) - 97, rank = Number(square[1]) - 1;
    await page.mouse.click(box.x + (file + 0.5) * size, box.y + (7.5 - rank) * size);
}

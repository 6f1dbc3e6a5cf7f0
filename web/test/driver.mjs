// What the page's tests share: the built page served on a free port, and a headless
// Chromium (CHROMIUM, or the first of its usual names on the PATH) driven by playwright-core.
// Everything they start ends within a bound: a Chromium that cannot start is one Error with
// Chromium's own words, the server is closed on every path, and a watchdog ends a test
// process that outlives its bound whatever is left open.
import { accessSync, constants, cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startServer } from '../serve.mjs';

export const build = resolve(process.env.VESK_WASM_BUILD ?? 'build-wasm');
export const browserPath = findChromium();
// Chromium starts in well under a second; a machine under load may take many.
const LaunchTimeout = Number(process.env.VESK_LAUNCH_TIMEOUT) || 30000;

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

// Ends the process, saying why, if it is still running after ms: node:test's own timeouts
// fail a test but leave alive whatever it opened. The timer does not keep the process up.
export function watchdog(ms, what) {
    setTimeout(() => {
        console.error(`${what}: still running after ${ms / 1000} s; ending it`);
        process.exit(1);
    }, ms).unref();
}

// Starts Chromium; throws an Error that gives Chromium's own words when it cannot start.
export async function launchChromium() {
    try {
        return await chromium.launch({
            executablePath: browserPath,
            headless: true,
            // Chromium's sandbox does not start as root; for any other user it stays on.
            chromiumSandbox: process.getuid?.() !== 0,
            timeout: LaunchTimeout,
            args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                   '--disable-component-update', '--disable-sync'],
        });
    } catch (error) {
        endLaunched(error.message);
        throw new Error(`Chromium (${browserPath}) cannot start: ${chromiumWords(error.message)}`);
    }
}

// Playwright gives a Chromium that never answered half a minute to close before it kills
// it, and the test process waits for that; the call log names the process (the leader of
// its own group), which ends here at once.
function endLaunched(message) {
    const pid = Number(/<launched> pid=(\d+)/.exec(message)?.[1]);
    if (!pid) return;
    for (const target of [-pid, pid]) {
        try {
            process.kill(target, 'SIGKILL');
            return;
        } catch {}
    }
}

// What Chromium printed on its standard error, from playwright's call log, or playwright's
// own first line where Chromium said nothing.
function chromiumWords(message) {
    // eslint-disable-next-line no-control-regex
    const plain = message.replace(/\u001b\[\d+m/g, '');
    const said = [...plain.matchAll(/\[pid=\d+\]\[err\] (.*)/g)].map((found) => found[1].trim()).filter(Boolean);
    return said.length ? said.slice(0, 6).join('\n') : plain.split('\n')[0].replace(/^browserType\.launch: /, '');
}

// The page served from root (the wasm build, whose web/ is the page) on a free port, and a
// Chromium. close() ends both. Whatever fails on the way closes what had started.
export async function openSession({ root = build, isolated = true } = {}) {
    const server = await startServer({ root, port: 0, isolated });
    const closeServer = () => {
        server.closeAllConnections?.();
        server.close();
    };
    let browser;
    try {
        browser = await launchChromium();
    } catch (error) {
        closeServer();
        throw error;
    }
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        browser,
        async close() {
            await Promise.race([browser.close(), new Promise((done) => setTimeout(done, 10000))]);
            closeServer();
        },
    };
}

// Another server for the same browser (the page not cross-origin isolated, or a broken copy).
export async function serve(root, isolated) {
    const server = await startServer({ root, port: 0, isolated });
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        close() {
            server.closeAllConnections?.();
            server.close();
        },
    };
}

// A page in a fresh context (its own storage) that records console errors and page errors.
// Playwright's waits in it give up after waitMs.
export async function openPage(session, { origin = session.origin, viewport = { width: 1280, height: 800 }, mobile = false, waitMs = 30000 } = {}) {
    const context = await session.browser.newContext({ viewport, isMobile: mobile, hasTouch: mobile, deviceScaleFactor: mobile ? 2 : 1 });
    context.setDefaultTimeout(waitMs);
    const page = await context.newPage();
    const problems = [];
    page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    page.on('pageerror', (error) => problems.push(error.message));
    return { page, problems, context, origin, close: () => context.close() };
}

// Loads the page and waits until the engine is ready; returns the milliseconds it took.
export async function loadPage(page, origin) {
    const start = Date.now();
    await page.goto(`${origin}/web/`);
    await page.waitForSelector('#status[data-state="ready"]');
    return Date.now() - start;
}

// A copy of the build whose page has its engine files changed: { 'vesk.wasm': bytes or
// null to leave it out }. Returns its root and a function that removes it.
export function brokenCopy(changes) {
    const root = mkdtempSync(join(tmpdir(), 'vesk-broken-'));
    cpSync(join(build, 'web'), join(root, 'web'), { recursive: true });
    for (const [file, content] of Object.entries(changes)) {
        rmSync(join(root, 'web', file), { force: true });
        if (content !== null) writeFileSync(join(root, 'web', file), content);
    }
    return { root, remove: () => rmSync(root, { recursive: true, force: true }) };
}

// The centre of a square of the board, as the page shows it (either way up).
export async function squarePoint(page, square) {
    const box = await page.locator('#board').boundingBox();
    const white = await page.locator('#board.orientation-white').count() > 0;
    const size = box.width / 8;
    let file = square.charCodeAt(0) - 97, rank = Number(square[1]) - 1;
    if (!white) {
        file = 7 - file;
        rank = 7 - rank;
    }
    return { x: box.x + (file + 0.5) * size, y: box.y + (7.5 - rank) * size };
}

// Plays a move on the board by clicking its two squares.
export async function clickMove(page, from, to) {
    for (const square of [from, to]) {
        const point = await squarePoint(page, square);
        await page.mouse.click(point.x, point.y);
    }
}

// The texts of the move list's moves, in order.
export function moveTexts(page) {
    return page.locator('#moves .move').allTextContents();
}

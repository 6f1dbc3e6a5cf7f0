// Headless Chromium as the tests start it: the machine's own (CHROMIUM, or the first of its
// usual names on the PATH), driven by playwright-core from web/'s libraries, with a fresh
// profile, and bounded: one that cannot start fails within its bound with its own message.
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const top = fileURLToPath(new URL('../..', import.meta.url));

export function findChromium() {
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

export function findPlaywright() {
    try {
        return createRequire(join(top, 'web/package.json'))('playwright-core');
    } catch {
        return null;
    }
}

// Why the browser tests cannot run here, or null when they can.
export function chromiumMissing() {
    if (!findChromium()) return 'no Chromium on the PATH';
    if (!findPlaywright()) return 'no playwright-core in web/node_modules (make web installs it)';
    return null;
}

// A browser context on a profile of its own; close() ends it and removes the profile.
export async function launchChromium() {
    const profile = mkdtempSync(join(tmpdir(), 'vesk-chromium-'));
    try {
        // Chromium's sandbox does not start as root; for any other user it stays on.
        const context = await findPlaywright().chromium.launchPersistentContext(profile, {
            executablePath: findChromium(),
            headless: true,
            chromiumSandbox: process.getuid?.() !== 0,
            timeout: 30000,
            args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                   '--disable-component-update', '--disable-sync'],
        });
        const page = context.pages()[0] ?? await context.newPage();
        const close = async () => {
            await context.close();
            rmSync(profile, { recursive: true, force: true });
        };
        return { page, close };
    } catch (error) {
        rmSync(profile, { recursive: true, force: true });
        throw error;
    }
}

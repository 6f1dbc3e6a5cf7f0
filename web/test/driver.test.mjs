// The page's tests end when Chromium does not start: run with a Chromium that fails at once
// (as one without a usable sandbox does) and with one that never answers, page.test.mjs
// ends well within its bound, with one failure that gives Chromium's own words.
//   node --test web/test/driver.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const pageTest = fileURLToPath(new URL('page.test.mjs', import.meta.url));
const Bound = 60000;
const Sandbox = 'No usable sandbox! Update your kernel or see https://chromium.googlesource.com/chromium/src/+/main/docs/linux/suid_sandbox_development.md for more information on developing with the SUID sandbox.';

// node --test on the page's tests with the given Chromium; its status and output, or a
// failure if it outlives the bound.
function runPageTest(chromium, env = {}) {
    // The test runner marks the processes it starts; the page's tests run as at top level.
    const { NODE_TEST_CONTEXT, ...outer } = process.env;
    return new Promise((done, fail) => {
        const child = spawn(process.execPath, ['--test', pageTest], {
            env: { ...outer, CHROMIUM: chromium, VESK_WASM_BUILD: tmpdir(), ...env },
            stdio: ['ignore', 'pipe', 'pipe'],
        });
        let output = '';
        child.stdout.on('data', (chunk) => { output += chunk; });
        child.stderr.on('data', (chunk) => { output += chunk; });
        const timer = setTimeout(() => {
            child.kill('SIGKILL');
            fail(new Error(`the page's tests still ran after ${Bound / 1000} s:\n${output}`));
        }, Bound);
        child.on('close', (status) => {
            clearTimeout(timer);
            done({ status, output });
        });
    });
}

test('a Chromium that cannot start makes one clear failure, within a bound', async (t) => {
    const folder = mkdtempSync(join(tmpdir(), 'vesk-chromium-'));
    try {
        await fakeChromiums(t, folder);
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
});

async function fakeChromiums(t, folder) {
    const fake = (name, body) => {
        const path = join(folder, name);
        writeFileSync(path, `#!/bin/sh\n${body}\n`);
        chmodSync(path, 0o755);
        return path;
    };
    const sandbox = `[1:1:0101/000000.000000:FATAL:zygote_host_impl_linux.cc(127)] ${Sandbox}`;
    const cases = [
        ['one that fails at once', fake('no-sandbox', `echo '${sandbox}' >&2\nexit 1`), {}, `cannot start: ${sandbox}`],
        ['one that never answers', fake('silent', 'exec sleep 600'), { VESK_LAUNCH_TIMEOUT: '2000' }, 'cannot start: Timeout 2000ms exceeded'],
    ];
    for (const [name, chromium, env, words] of cases) {
        const start = Date.now();
        const { status, output } = await runPageTest(chromium, env);
        t.diagnostic(`${name}: ended after ${Date.now() - start} ms`);
        assert.notEqual(status, 0, `${name}: the tests passed`);
        assert.ok(output.includes(words), `${name}: ${output}`);
        assert.match(output, /^# fail 1$/m, `${name}: ${output}`);
        assert.match(output, /^# pass 0$/m, `${name}: ${output}`);
    }
}

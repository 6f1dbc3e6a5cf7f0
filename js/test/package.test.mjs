// The npm package as a user gets it, its archive installed into an empty folder: the
// README's example runs as written and ends, require gives createEngine also on a Node that
// cannot require a module, npx vesk ends with the signals that end npm, and a missing or
// broken vesk-threads.wasm (the module of the engine Node runs) makes ready and exited reject
// with the cause and npx vesk fail. And js/
// itself, which is not the package, refuses npm pack.
//   VESK_WASM_BUILD=<wasm-build> node --test js/test/package.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import {
    closeSync, constants, mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync, writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { within } from './bounds.mjs';

const build = resolve(process.env.VESK_WASM_BUILD ?? 'build-wasm');
const js = fileURLToPath(new URL('..', import.meta.url));
const top = join(js, '..');
const archive = readdirSync(build).find((name) => /^vesk-.*\.tgz$/.test(name));
if (!archive) throw new Error(`no package archive in ${build} (make npm-package packs it)`);
const work = mkdtempSync(join(tmpdir(), 'vesk-package-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A command run to its end, at most the seconds given; one that does not end is killed and
// fails with what it printed.
function run(command, args, { seconds, ...options }) {
    const result = spawnSync(command, args, { encoding: 'utf8', timeout: seconds * 1000, killSignal: 'SIGKILL', ...options });
    if (result.error) throw new Error(`${command} ${args.join(' ')}: ${result.error.message}\n${result.stdout}${result.stderr}`);
    return result;
}

// A folder of its own with the package installed from the archive, as npm install does it.
function install(name) {
    const folder = join(work, name);
    mkdirSync(folder);
    writeFileSync(join(folder, 'package.json'), JSON.stringify({ name, private: true }));
    const npm = run('npm', ['install', '--no-audit', '--no-fund', '--loglevel=error', join(build, archive)], { cwd: folder, seconds: 120 });
    assert.equal(npm.status, 0, `npm install failed: ${npm.stderr}`);
    return folder;
}
const project = install('project');

// The first code block after a heading of a Markdown file, less its indent.
function firstBlock(file, heading) {
    const lines = readFileSync(file, 'utf8').split('\n');
    let at = lines.indexOf(heading);
    assert.ok(at >= 0, `${file} has no heading '${heading}'`);
    while (!lines[at].startsWith('    ')) at++;
    const block = [];
    for (; at < lines.length && (lines[at].startsWith('    ') || lines[at] === ''); at++) block.push(lines[at].slice(4));
    while (block.at(-1) === '') block.pop();
    return block.join('\n') + '\n';
}

test("the READMEs' example is the same, and runs as written to its end", () => {
    const example = firstBlock(join(top, 'README.md'), '### The npm package');
    assert.equal(firstBlock(join(js, 'README.md'), '## In a program'), example, 'README.md and js/README.md differ');
    writeFileSync(join(project, 'example.mjs'), example);
    const { status, stdout, stderr } = run(process.execPath, ['example.mjs'], { cwd: project, seconds: 60 });
    assert.equal(stderr, '');
    assert.equal(status, 0);
    assert.match(stdout, /^uciok$/m);
    assert.match(stdout, /^bestmove \S+/m);
    assert.match(stdout, /\nexit status 0\n$/);
});

// Node loads a module from require from 20.19 and 22.12 on; before, Node 18 among them, it
// cannot, and the flag makes this Node one of those.
test('require gives createEngine, also on a Node that cannot require a module', () => {
    const flags = process.features.require_module === undefined ? [] : ['--no-experimental-require-module'];
    const script = `const { createEngine } = require('vesk');
        const engine = createEngine();
        engine.onLine((line) => { if (line === 'uciok') engine.send('quit'); });
        engine.send('uci');
        engine.exited.then((status) => console.log('exit status ' + status));`;
    const { status, stdout, stderr } = run(process.execPath, [...flags, '-e', script], { cwd: project, seconds: 30 });
    assert.equal(stderr, '');
    assert.equal(stdout, 'exit status 0\n');
    assert.equal(status, 0);
});

for (const [fault, spoil] of [['missing', (file) => rmSync(file)], ['broken', (file) => truncateSync(file, 1000)]]) {
    test(`a ${fault} vesk-threads.wasm: ready and exited reject with the cause, npx vesk fails`, async () => {
        const folder = install(`${fault}-wasm`);
        spoil(join(folder, 'node_modules/vesk/vesk-threads.wasm'));
        const cause = { message: /^cannot load \S*vesk-threads\.wasm: ./ };
        const { createEngine } = await import(pathToFileURL(join(folder, 'node_modules/vesk/node.mjs')).href);
        const engine = createEngine();
        try {
            await assert.rejects(within(engine.ready, 10, 'ready'), cause);
            await assert.rejects(within(engine.exited, 10, 'exited'), cause);
        } finally {
            engine.terminate();
        }
        const { status, stdout, stderr } = run('npx', ['--no-install', 'vesk'], { cwd: folder, input: 'uci\nquit\n', seconds: 30 });
        assert.equal(stdout, '');
        assert.match(stderr, /^vesk: cannot load \S*vesk-threads\.wasm: ./);
        assert.equal(status, 1);
    });
}

// The processes of a process group that have not ended, as "pid (name)" (Linux's /proc).
function running(group) {
    const left = [];
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        let stat;
        try {
            stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
        } catch {
            continue;
        }
        const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        if (Number(pgrp) === group && state !== 'Z') left.push(stat.slice(0, stat.lastIndexOf(')') + 1));
    }
    return left;
}

// npm passes SIGTERM on to the shell it starts the launcher from, and dies of SIGHUP; SIGINT
// comes as a terminal's Ctrl-C sends it, to every process of the job. The input is a fifo,
// which stays open as a GUI's pipe would (the socket that Node gives a child for "pipe" ends
// for every reader once npm exits), the output a file.
for (const [signal, toJob] of [['SIGTERM', false], ['SIGHUP', false], ['SIGINT', true]]) {
    test(`npx vesk during a search: ${signal} to ${toJob ? 'the job' : 'npx'} ends every process within a second`,
         { skip: process.platform !== 'linux' && 'the processes are read from /proc' }, async (t) => {
        const fifo = join(work, `${signal}.in`), output = join(work, `${signal}.out`);
        assert.equal(run('mkfifo', [fifo], { seconds: 10 }).status, 0);
        const input = openSync(fifo, constants.O_RDWR), lines = openSync(output, 'w');
        const npx = spawn('npx', ['--no-install', 'vesk'], { cwd: project, detached: true, stdio: [input, lines, 'ignore'] });
        const group = npx.pid;
        try {
            writeSync(input, 'go infinite\n');
            const end = Date.now() + 30000;
            while (!/^info depth 8/m.test(readFileSync(output, 'utf8'))) {
                assert.ok(Date.now() < end, `no info depth 8 from npx vesk within 30 s: ${readFileSync(output, 'utf8').slice(0, 300)}`);
                await pause(50);
            }
            process.kill(toJob ? -group : group, signal);
            const sent = Date.now();
            let left = running(group);
            while (left.length && Date.now() < sent + 1000) {
                await pause(20);
                left = running(group);
            }
            assert.deepEqual(left, [], `still running a second after ${signal}`);
            t.diagnostic(`every process ended within ${Date.now() - sent} ms of ${signal}`);
        } finally {
            try {
                process.kill(-group, 'SIGKILL');
            } catch {}
            closeSync(input);
            closeSync(lines);
        }
    });
}

test('npm pack in js/ refuses, naming make npm-package, and js/ is private', () => {
    const { status, stderr } = run('npm', ['pack', '--dry-run'], { cwd: js, seconds: 60 });
    assert.notEqual(status, 0);
    assert.match(stderr, /make npm-package/);
    assert.equal(JSON.parse(readFileSync(join(js, 'package.json'), 'utf8')).private, true);
});

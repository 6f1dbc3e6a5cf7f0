// Builds the page into static files that any web server can host: <wasm-build>/web/ with
// index.html, app.js and app.css (the page with its libraries), and the engine's files (the
// threaded engine and the one-thread one), taken from the npm package laid out in
// <wasm-build>/package.
//   node web/build.mjs <wasm-build>
import { build } from 'esbuild';
import { copyFileSync, existsSync, mkdirSync, renameSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
const wasmBuild = resolve(process.argv[2] ?? 'build-wasm');
const engine = join(wasmBuild, 'package');
const out = join(wasmBuild, 'web');
if (!existsSync(join(engine, 'browser.mjs'))) {
    console.error(`build.mjs: no npm package in ${engine} (make npm-package lays it out)`);
    process.exit(1);
}

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
await build({
    entryPoints: { app: join(here, 'src/main.js'), 'app-style': join(here, 'src/style.css') },
    outdir: out,
    bundle: true,
    format: 'esm',
    target: ['chrome100', 'firefox100', 'safari15'],
    minify: true,
    alias: { vesk: join(engine, 'browser.mjs') },
    nodePaths: [join(here, 'node_modules')],
    logLevel: 'warning',
});
// esbuild names a CSS entry after itself; the page links app.css.
renameSync(join(out, 'app-style.css'), join(out, 'app.css'));
copyFileSync(join(here, 'src/index.html'), join(out, 'index.html'));
for (const file of ['vesk.js', 'vesk.wasm', 'vesk-threads.js', 'vesk-threads.wasm', 'vesk-threads.worker.js']) {
    copyFileSync(join(engine, file), join(out, file));
}

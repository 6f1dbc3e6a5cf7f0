// Serves the built page on 127.0.0.1 (make serve), cross-origin isolated so that the
// engine's input can take the shared ring; --no-isolation serves it without the two headers,
// where the engine takes its input as messages.
//   node web/serve.mjs <folder> [port] [--no-isolation]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const args = process.argv.slice(2);
const isolated = !args.includes('--no-isolation');
const [folder = 'build-wasm/web', port = '8024'] = args.filter((arg) => !arg.startsWith('--'));
const root = resolve(folder);
const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.json': 'application/json',
};

export function startServer(options = {}) {
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        const file = normalize(join(options.root ?? root, path.endsWith('/') ? path + 'index.html' : path));
        const headers = { 'Cache-Control': 'no-store' };
        if (options.isolated ?? isolated) {
            headers['Cross-Origin-Opener-Policy'] = 'same-origin';
            headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
        }
        if (!file.startsWith((options.root ?? root) + sep) || (request.method !== 'GET' && request.method !== 'HEAD')) {
            response.writeHead(404, headers).end();
            return;
        }
        try {
            const body = await readFile(file);
            headers['Content-Type'] = types[extname(file)] ?? 'application/octet-stream';
            response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
        } catch {
            response.writeHead(404, headers).end();
        }
    });
    return new Promise((ready) => server.listen(options.port ?? Number(port), '127.0.0.1', () => ready(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const server = await startServer();
    const { port: bound } = server.address();
    console.log(`Vesk's page at http://127.0.0.1:${bound}/ (${isolated ? 'cross-origin isolated' : 'not isolated'}); Ctrl-C ends it`);
}

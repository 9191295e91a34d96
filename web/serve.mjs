// Serves the built page (the files directly in one folder, nothing below it) over plain HTTP.
//   node web/serve.mjs [--dir build-web] [--host 127.0.0.1] [--port 8080]
// --port 0 takes any free port. Prints "Serving Squad Runner at http://HOST:PORT/" once listening.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { basename, extname, join, resolve } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

export function parseArguments(argv) {
  const options = { dir: 'build-web', host: '127.0.0.1', port: 8080 };
  for (let i = 0; i < argv.length; ++i) {
    const value = argv[i + 1];
    if (argv[i] === '--dir' && value) options.dir = argv[++i];
    else if (argv[i] === '--host' && value) options.host = argv[++i];
    else if (argv[i] === '--port' && /^\d+$/.test(value ?? '') && Number(value) < 65536) options.port = Number(argv[++i]);
    else throw new Error(`serve: unknown or incomplete option '${argv[i]}'`);
  }
  return options;
}

// The file a request path names: only plain names of files in `dir` with a known type.
function fileFor(dir, urlPath) {
  let name;
  try {
    name = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (name === '/') name = '/index.html';
  if (!name.startsWith('/') || name.indexOf('/', 1) !== -1 || basename(name) !== name.slice(1)) return null;
  if (!TYPES[extname(name)] || name.startsWith('/.')) return null;
  const file = join(dir, name.slice(1));
  try {
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

export function startServer({ dir, host, port }) {
  const root = resolve(dir);
  const server = createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const file = fileFor(root, request.url ?? '/');
    if (!file) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)],
      'Content-Length': statSync(file).size,
      // A rebuilt page must reach the browser at once.
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (request.method === 'HEAD') response.end();
    else createReadStream(file).pipe(response);
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolvePromise(server);
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname)) {
  try {
    const options = parseArguments(process.argv.slice(2));
    const server = await startServer(options);
    const { port } = server.address();
    const shown = options.host.includes(':') ? `[${options.host}]` : options.host;
    console.log(`Serving Squad Runner at http://${shown}:${port}/ (Ctrl+C stops)`);
    // Serving on every network: the addresses a phone on one of them would open.
    if (options.host === '0.0.0.0' || options.host === '::') {
      for (const entries of Object.values(networkInterfaces())) {
        for (const entry of entries ?? []) {
          if (!entry.internal && entry.family === 'IPv4') console.log(`  on this network: http://${entry.address}:${port}/`);
        }
      }
    }
  } catch (error) {
    if (error.code === 'EADDRINUSE') console.error(`serve: port ${error.port} is taken; pick another with --port`);
    else console.error(error.message);
    process.exit(1);
  }
}

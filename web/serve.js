#!/usr/bin/env node
// Serves the browser build with the two cross-origin isolation headers its threads need.
//   node web/serve.js [--root DIR] [--host 127.0.0.1] [--port 8080] [--cert FILE --key FILE]
// Binds 127.0.0.1 unless told otherwise; --host 0.0.0.0 serves the local network (a phone
// needs https for the threads: give --cert and --key).
'use strict';
const fs = require('fs');
const path = require('path');
const http = require('http');
const https = require('https');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.png': 'image/png', '.css': 'text/css',
};

function parse(argv) {
  const o = { root: path.join(__dirname, '..', 'build', 'web', 'site'), host: '127.0.0.1', port: 8080 };
  for (let i = 0; i < argv.length; i++) {
    const [k, v] = [argv[i], argv[i + 1]];
    if (k === '--root') o.root = v, i++;
    else if (k === '--host') o.host = v, i++;
    else if (k === '--port') o.port = Number(v), i++;
    else if (k === '--cert') o.cert = v, i++;
    else if (k === '--key') o.key = v, i++;
    else { console.error('serve: unknown option ' + k); process.exit(2); }
  }
  if (!Number.isInteger(o.port) || o.port < 0 || o.port > 65535) {
    console.error('serve: --port takes 0..65535'); process.exit(2);
  }
  return o;
}

function serve(options, ready) {
  const root = path.resolve(options.root);
  const cache = new Map();  // gzipped bodies by path and modification time
  const handler = (req, res) => {
    res.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
    res.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
    res.setHeader('Cross-Origin-Resource-Policy', 'same-origin');
    res.setHeader('Cache-Control', 'no-cache');
    if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405); res.end(); return; }
    let name;
    try { name = decodeURIComponent(new URL(req.url, 'http://x').pathname); }
    catch (e) { res.writeHead(400); res.end(); return; }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    // Nothing outside the served folder.
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404); res.end('not found'); return; }
      res.setHeader('Content-Type', TYPES[path.extname(file)] || 'application/octet-stream');
      const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      if (!gzip) { res.setHeader('Content-Length', st.size); res.writeHead(200);
                   if (req.method === 'HEAD') { res.end(); return; }
                   fs.createReadStream(file).pipe(res); return; }
      // The build's own compressed copy, when it is as new as the file.
      let pre = null;
      try { pre = fs.statSync(file + '.gz'); } catch (e) { /* none */ }
      if (pre && pre.isFile() && pre.mtimeMs >= st.mtimeMs) {
        res.setHeader('Content-Encoding', 'gzip');
        res.setHeader('Content-Length', pre.size);
        res.writeHead(200);
        if (req.method === 'HEAD') { res.end(); return; }
        fs.createReadStream(file + '.gz').pipe(res);
        return;
      }
      const key = file + ':' + st.mtimeMs;
      let body = cache.get(key);
      if (!body) { body = zlib.gzipSync(fs.readFileSync(file), { level: 6 }); cache.set(key, body); }
      res.setHeader('Content-Encoding', 'gzip');
      res.setHeader('Content-Length', body.length);
      res.writeHead(200);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  };
  const server = options.cert
    ? https.createServer({ cert: fs.readFileSync(options.cert), key: fs.readFileSync(options.key) }, handler)
    : http.createServer(handler);
  server.listen(options.port, options.host, () => ready && ready(server));
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const o = parse(process.argv.slice(2));
  if (!fs.existsSync(path.join(o.root, 'index.html'))) {
    console.error('serve: no game in ' + o.root + ' (build it with ./run web)'); process.exit(1);
  }
  serve(o, (server) => {
    const a = server.address();
    const host = a.family === 'IPv6' ? '[' + a.address + ']' : a.address;
    console.log('web: serving ' + o.root + ' at ' + (o.cert ? 'https' : 'http') + '://' + host + ':' + a.port + '/');
  });
}

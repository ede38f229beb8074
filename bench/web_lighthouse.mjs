// Lighthouse's mobile performance audit of the page as `make play` serves it (tools/serve.py, compressed), in
// this machine's Debian chromium: RUNS runs with Lighthouse's simulated slowdown and RUNS with a real 4x CPU
// slowdown (devtools throttling). Prints each run's score, total blocking time, speed index and time to
// interactive with the machine's load, and writes them to build/bench/web_lighthouse.json.
//   node bench/web_lighthouse.mjs [SITE_DIR] [--runs N] [--out FILE]
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { findChromium } = await import(path.join(here, '..', 'tests', 'web', 'harness.mjs'));
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = path.resolve(args.find((a, i) => !a.startsWith('--') && !args[i - 1]?.startsWith('--')) ||
                          path.join(here, '..', 'build', 'web', 'site'));
const runs = +option('--runs', 3);
const out = path.resolve(option('--out', path.join(here, '..', 'build', 'bench', 'web_lighthouse.json')));
const lighthouse = path.join(here, 'web', 'node_modules', '.bin', 'lighthouse');

const chromium = findChromium();
if (!chromium || !fs.existsSync(lighthouse) || !fs.existsSync(path.join(site, 'index.html'))) {
  console.log(`web lighthouse benchmark skipped: ${!chromium ? 'no chromium' : !fs.existsSync(lighthouse)
    ? 'no lighthouse (tools/setup.sh installs it in bench/web)' : 'no built page in ' + site + ' (make web)'}`);
  process.exit(0);
}

const port = await new Promise((resolve) => {
  const probe = net.createServer().listen(0, '127.0.0.1', () => { const p = probe.address().port; probe.close(() => resolve(p)); });
});
const server = spawn('python3', [path.join(here, '..', 'tools', 'serve.py'), '--host', '127.0.0.1', '--port', String(port), site],
                     { stdio: 'ignore' });
for (let i = 0; i < 100; ++i) {
  const up = await new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1', () => { s.end(); resolve(true); }).on('error', () => resolve(false));
  });
  if (up) break;
  await new Promise((r) => setTimeout(r, 100));
}

const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');

function audit(method) {
  const load = os.loadavg()[0];
  const report = path.join(os.tmpdir(), `zorv-lighthouse-${process.pid}.json`);
  const extra = method === 'devtools' ? ['--throttling-method=devtools'] : [];
  execFileSync(lighthouse, [`http://127.0.0.1:${port}/`, '--only-categories=performance', '--output=json',
                            `--output-path=${report}`, '--quiet', `--chrome-flags=${flags.join(' ')}`, ...extra],
               { env: { ...process.env, CHROME_PATH: chromium }, stdio: ['ignore', 'ignore', 'inherit'], timeout: 240000 });
  const lhr = JSON.parse(fs.readFileSync(report, 'utf8'));
  fs.rmSync(report, { force: true });
  const ms = (id) => Math.round(lhr.audits[id]?.numericValue ?? NaN);
  if (lhr.runtimeError) console.log(`lighthouse: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
  return { method, score: lhr.categories.performance.score ?? NaN, tbt_ms: ms('total-blocking-time'), si_ms: ms('speed-index'),
           tti_ms: ms('interactive'), fcp_ms: ms('first-contentful-paint'), lcp_ms: ms('largest-contentful-paint'),
           load: +load.toFixed(1) };
}

try {
  const results = [];
  for (const method of ['simulate', 'devtools']) {
    for (let i = 0; i < runs; ++i) {
      const r = audit(method);
      results.push(r);
      console.log(`lighthouse mobile, ${method.padEnd(8)} score ${(+r.score).toFixed(2)}  TBT ${r.tbt_ms} ms  SI ${r.si_ms} ms  ` +
                  `TTI ${r.tti_ms} ms  FCP ${r.fcp_ms} ms  (load ${r.load} on ${os.cpus().length} cores)`);
    }
  }
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out, JSON.stringify({ site, runs: results }, null, 2) + '\n');
} finally {
  server.kill();
}

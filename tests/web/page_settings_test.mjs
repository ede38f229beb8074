// The page's build settings (apps/web/precompress.mjs): the collector and the ad adapter's origins reach the
// page's configuration and its content security policy, and a setting that would widen the policy beyond an
// origin, or send the lines anywhere but http(s), stops the build. Run on a scratch copy of the built site.
//   node page_settings_test.mjs SITE_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Report } from './harness.mjs';

const site = path.resolve(process.argv[2] || 'build/web/site');
const source = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'apps', 'web');
if (!fs.existsSync(path.join(site, 'zorv.wasm'))) {
  console.log(`FAIL no built page in ${site}: make web`);
  process.exit(1);
}
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zorv-settings-'));
const copy = path.join(scratch, 'site');
fs.cpSync(site, copy, { recursive: true });

function build(...settings) {
  const run = spawnSync('node', [path.join(source, 'precompress.mjs'), path.join(source, 'page'), copy, ...settings],
                        { encoding: 'utf8' });
  const html = fs.readFileSync(path.join(copy, 'index.html'), 'utf8');
  const policy = html.match(/http-equiv="Content-Security-Policy"\s+content="([^"]*)"/)[1];
  const directives = Object.fromEntries(policy.split(';').map((d) => d.trim().split(/\s+/)).map(([n, ...s]) => [n, s]));
  const config = JSON.parse(html.match(/data-config='([^']*)'/)[1].replace(/&#39;/g, "'").replace(/&amp;/g, '&'));
  return { status: run.status, error: run.stderr, directives, config };
}

const report = new Report();
try {
  const plain = build();
  report.check('by default the lines go to /events and the policy allows the page\'s origin alone',
               plain.status === 0 && plain.config.collector === '/events' &&
               plain.directives['connect-src'].join(' ') === "'self'" && plain.directives['script-src'].includes("'self'") &&
               !plain.directives['frame-src'], JSON.stringify(plain.directives));

  const portal = build('--origins', 'https://sdk.portal.example https://*.ads.example', '--collector',
                       'https://collect.example:8443/events');
  const allowed = ['script-src', 'connect-src', 'img-src', 'media-src', 'frame-src']
    .every((d) => portal.directives[d] && portal.directives[d].includes('https://sdk.portal.example') &&
                  portal.directives[d].includes('https://*.ads.example') && portal.directives[d].includes("'self'"));
  report.check('an adapter\'s origins are allowed for its scripts, connections, images, media and frames, the ' +
               'collector\'s origin for connections', portal.status === 0 && allowed &&
               portal.directives['connect-src'].includes('https://collect.example:8443') &&
               !portal.directives['script-src'].includes('https://collect.example:8443') &&
               portal.config.collector === 'https://collect.example:8443/events' &&
               portal.directives['default-src'].join(' ') === "'self'", JSON.stringify(portal.directives));

  const refused = [
    { what: 'a keyword', settings: ['--origins', "'unsafe-inline'"] },
    { what: 'a second directive', settings: ['--origins', 'https://a.example;script-src'] },
    { what: 'a wildcard for everything', settings: ['--origins', '*'] },
    { what: 'a plain-http origin', settings: ['--origins', 'http://a.example'] },
    { what: 'an origin with a path', settings: ['--origins', 'https://a.example/sdk.js'] },
    { what: 'a collector that runs script', settings: ['--collector', 'javascript:alert(1)'] },
    { what: 'a collector that is no URL', settings: ['--collector', 'events here'] },
  ];
  for (const { what, settings } of refused) {
    const run = build(...settings);
    report.check(`${what} stops the build`, run.status !== 0 && /precompress:/.test(run.error), run.error.trim());
  }
} finally {
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(report.finish());

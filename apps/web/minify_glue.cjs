// Shrinks the compiler's JavaScript (zorv.js) in place with Debian's terser: its own minifier keeps every
// name (closure, which would rename them, does not run with this Emscripten), so this one renames the
// script's own names and drops what it never uses. `Module` stays: the page hands the game its canvas and
// hooks under that global, and reads the exports from it.
//   node minify_glue.cjs zorv.js
const fs = require('fs');
let terser;
try {
  terser = require('/usr/share/nodejs/terser');
} catch (e) {
  console.error('minify_glue: terser is not installed (tools/setup.sh installs it)');
  process.exit(1);
}
const file = process.argv[2];
if (!file) {
  console.error('usage: node minify_glue.cjs zorv.js');
  process.exit(1);
}
terser.minify(fs.readFileSync(file, 'utf8'), {
  compress: { passes: 2 }, mangle: { reserved: ['Module'] }, toplevel: true
}).then((result) => {
  if (!result.code) throw new Error('no output');
  fs.writeFileSync(file, result.code);
}).catch((e) => {
  console.error(`minify_glue: ${file}: ${e.message}`);
  process.exit(1);
});

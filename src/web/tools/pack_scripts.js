// Packs the page's scripts into the one that the page unpacks and runs:
// the toolchain's loader, the key table, and the page's parts in one scope
// of their own, minified, then compressed with gzip.
//   node pack_scripts.js OUT.gz LOADER KEYS PART...
'use strict';
const fs = require('fs');
const zlib = require('zlib');
const { minify } = require('terser');

(async () => {
  const [out, loader, keys, ...parts] = process.argv.slice(2);
  if (!parts.length) throw new Error('usage: pack_scripts OUT.gz LOADER KEYS PART...');
  const read = (file) => fs.readFileSync(file, 'utf8');
  const page = "(function () {\n'use strict';\n" + parts.map(read).join('\n') + '\n})();\n';
  const { code } = await minify({ loader: read(loader), keys: read(keys), page },
    { ecma: 2020, compress: { passes: 2 }, format: { comments: false } });
  fs.writeFileSync(out, zlib.gzipSync(code, { level: 9 }));
})().catch((error) => {
  console.error('pack_scripts: ' + error.message);
  process.exit(1);
});

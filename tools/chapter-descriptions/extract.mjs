// Reads the video descriptions out of get-youtube-chapters' test.js without
// running it, and writes them as JSON: [{ "name": ..., "description": ... }].
// Usage: node extract.mjs <output.json>
import { readFileSync, writeFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { dirname, join } from 'node:path'

const require = createRequire(import.meta.url)
const packageDir = dirname(require.resolve('get-youtube-chapters/package.json'))
const source = readFileSync(join(packageDir, 'test.js'), 'utf8')

// test('name', ...) or test.skip('name', ...), then its first get(`...`).
const pattern = /test(?:\.skip)?\('([^']+)'[\s\S]*?get\(`([^`]*)`/g
const out = []
for (const [, name, text] of source.matchAll(pattern)) {
  if (text.includes('${')) continue // a template with substitutions is no plain text
  out.push({ name, description: text })
}
if (out.length === 0) {
  console.error('no descriptions found in', join(packageDir, 'test.js'))
  process.exit(1)
}
writeFileSync(process.argv[2], JSON.stringify(out, null, 2))

#!/usr/bin/env bash
# Lays out the npm package in <wasm-build>/package from js/ and the built engine, then packs
# it into <wasm-build>/vesk-<version>.tgz; prints the archive's path (make npm-package).
#   bash js/pack.sh <wasm-build>
set -eu
js=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: pack.sh <wasm-build>}" && pwd)
for built in vesk.js vesk.wasm vesk-threads.js vesk-threads.wasm vesk-threads.worker.js; do
  [ -f "$build/$built" ] || { echo "pack.sh: no $build/$built (make wasm builds it)" >&2; exit 1; }
done
package=$build/package
rm -rf "$package"
mkdir -p "$package/bin"
cp "$js/README.md" "$js/index.d.ts" "$js/src/ring.js" "$js/src/engine.js" "$js/src/node.cjs" "$js/src/node.mjs" "$package/"
# js/ itself is kept from being packed or published by mistake (private, and a prepack that
# refuses); the package laid out here is the one to publish, so it drops both.
node -e 'const fs = require("fs");
  const manifest = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
  delete manifest.private;
  delete manifest.scripts;
  fs.writeFileSync(process.argv[2], JSON.stringify(manifest, null, 2) + "\n");' "$js/package.json" "$package/package.json"
cp "$js/../LICENSE" "$build/vesk.js" "$build/vesk.wasm" "$build/vesk-threads.js" "$build/vesk-threads.wasm" \
  "$build/vesk-threads.worker.js" "$package/"
cp "$js/bin/vesk.js" "$package/bin/"
# A browser may load the module without a bundler, so it carries the two plain scripts it
# needs within itself, less their lines for require.
cat "$js/src/ring.js" "$js/src/engine.js" "$js/src/browser.js" | sed '/^if (typeof module === /d' > "$package/browser.mjs"
rm -f "$build"/vesk-*.tgz
(cd "$build" && npm pack --silent ./package >/dev/null)
ls "$build"/vesk-*.tgz

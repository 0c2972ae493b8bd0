#!/usr/bin/env bash
# Completes the page in OUT after the link: the manifest, the icons from ICONS (the build's
# hicolor folder) and the service worker, its cache named after a hash of this build's files.
set -euo pipefail
out=${1:?usage: finish-page.sh OUT ICONS}
icons=${2:?usage: finish-page.sh OUT ICONS}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/icons"
for size in 192 512; do
  cp "$icons/hicolor/${size}x${size}/apps/driftyard.png" "$out/icons/icon-$size.png"
done
cp "$here/manifest.webmanifest" "$out/"
build=$(cat "$out/index.html" "$out/index.js" "$out/index.wasm" "$out/index.data" "$out/manifest.webmanifest" \
  "$out"/icons/*.png | sha256sum | cut -c1-16)
sed "s/@BUILD@/$build/" "$here/sw.js" > "$out/sw.js.tmp"
mv "$out/sw.js.tmp" "$out/sw.js"

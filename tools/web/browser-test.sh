#!/usr/bin/env bash
# The browser test as `make test` runs it: installs what the browser build and its test need when
# missing (emscripten, Chromium and fonttools from Debian; SQLite's amalgamation and the browser
# driver from npm), then builds the page and plays it (`make test-web`). Only when that install is
# impossible (no root, no network, no such package) is the test skipped, saying why; a build or a
# test that fails, or a download that does not match its pinned hash, fails `make test`.
set -uo pipefail
cd "$(dirname "$0")/../.."
make=${MAKE:-make}

skip() {
  echo
  echo "*** BROWSER TEST SKIPPED: $1."
  echo "*** ('make test-web' runs it once that is mended.)"
  exit 0
}

$make --no-print-directory ensure-web-deps || skip "the browser build's packages could not be installed"
for tool in emcc chromium npm; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (and could not be)"
done
bash tools/web/fetch-sqlite.sh build/web-deps/sqlite
case $? in
  0) ;;
  3) skip "SQLite's amalgamation could not be downloaded from npm" ;;
  *) exit 1 ;;
esac
$make --no-print-directory web-driver || skip "npm could not install the browser driver (playwright-core)"
exec $make --no-print-directory test-web

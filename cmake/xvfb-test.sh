#!/usr/bin/env bash
# xvfb-test.sh SCREEN COMMAND...: runs COMMAND under a virtual X server of its own, then stops it.
# Xvfb picks a free display number itself (-displayfd), so any number of these can start at once
# without two taking the same display (xvfb-run -a only guesses one and may lose the race).
# Access is by a fresh cookie, as with xvfb-run. -noreset: by default the server resets whenever its
# last client leaves, and a program that connects again at once (one GLFW start per test case) can
# find no display on a busy machine.
set -u
screen="$1"
shift

dir="$(mktemp -d "${TMPDIR:-/tmp}/xvfb-test.XXXXXX")" || exit 1
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The server reads every cookie in its file whatever display it names; the client looks for the
# one under its display number, added once that number is known.
cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
export XAUTHORITY="$dir/auth"
xauth -q add :0 . "$cookie" 2>/dev/null || { echo "xvfb-test: xauth failed" >&2; exit 1; }
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -auth "$XAUTHORITY" 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
# The number arrives once the server accepts connections; nothing arrives when it fails to start.
display=""
read -r display <"$dir/display"
if [ -z "$display" ]; then
  echo "xvfb-test: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
xauth -q add ":$display" . "$cookie" || { echo "xvfb-test: xauth failed" >&2; exit 1; }
export DISPLAY=":$display"
"$@"
status=$?
exit "$status"

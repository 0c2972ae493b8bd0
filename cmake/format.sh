#!/usr/bin/env bash
# format.sh [--check] [ROOT]: formats the C++ files of src/, tests/, bench/, tools/ and cmake/ under
# ROOT (the project by default) in place with the checked-in .clang-format. With --check it changes
# nothing, names every file it would change and fails if there is one.
set -euo pipefail
check=no
if [ "${1:-}" = --check ]; then
  check=yes
  shift
fi
cd "${1:-$(dirname "$0")/..}"
dirs=()
for dir in src tests bench tools cmake; do
  if [ -d "$dir" ]; then dirs+=("$dir"); fi
done
mapfile -d '' files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${#files[@]}" -eq 0 ]; then
  echo "format.sh: no C++ files under $(pwd)" >&2
  exit 1
fi
if [ "$check" = no ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
report="$(clang-format --dry-run --Werror --ferror-limit=1 "${files[@]}" 2>&1)" && exit 0
unformatted="$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)"
if [ -z "$unformatted" ]; then
  # Not a formatting verdict (a broken .clang-format, a missing file): show what clang-format said.
  printf '%s\n' "$report" >&2
  exit 1
fi
printf '%s\n' "$unformatted"
echo "format.sh: $(printf '%s\n' "$unformatted" | wc -l) file(s) not formatted; \`make format\` formats them" >&2
exit 1

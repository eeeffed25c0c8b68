#!/usr/bin/env bash
# The README's C section as a new user follows it: its example is
# docs/sollarix_client.c, and its commands, run from another folder with the
# checkout below a path with blanks, build the example against the library
# and run it, which prints what the example's comment says it prints.
# Arguments: the source folder, the folder of the built libkernova.so.
set -euo pipefail
source_dir=$1
lib_dir=$2

section=$(awk '/^## / { on = ($0 == "## Using Sollarix from C") } on' "$source_dir/README.md")
# The lines of the section's block fenced as ```NAME.
block() {
  printf '%s\n' "$section" | awk -v open='```'"$1" '$0 == "```" && on { exit } on { print } $0 == open { on = 1 }'
}
example=$(block c)
commands=$(block sh)
[ -n "$example" ] && [ -n "$commands" ] || { echo "README.md: no C example or no commands in its C section"; exit 1; }
if ! diff <(printf '%s\n' "$example") "$source_dir/docs/sollarix_client.c"; then
  echo "README.md: the C example differs from docs/sollarix_client.c"
  exit 1
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kn client XXXXXX")
trap 'rm -rf "$tmp"' EXIT
checkout="$tmp/the checkout"
mkdir -p "$checkout/docs" "$checkout/platform/kernova" "$checkout/build/lib" "$tmp/another folder"
printf '%s\n' "$example" >"$checkout/docs/sollarix_client.c"
cp "$source_dir/platform/kernova/kernova.h" "$source_dir/platform/kernova/kernova_functions.def" \
  "$checkout/platform/kernova/"
cp -r "$lib_dir/libkernova.so" "$lib_dir/kernova-worker" "$lib_dir/kernova-gnuplot" "$lib_dir/kernova-m" \
  "$checkout/build/lib/"

# The commands with S set to this checkout, less the build (done already).
if [ "$(grep -c '^S=' <<<"$commands")" != 1 ] || [ "$(grep -c 'tools/build.sh' <<<"$commands")" != 1 ]; then
  echo "README.md: the commands no longer set S once and build once:"
  printf '%s\n' "$commands"
  exit 1
fi
script=$(printf 'S=%q\n' "$checkout"; grep -v -e '^S=' -e 'tools/build.sh' <<<"$commands")
output=$(cd "$tmp/another folder" && bash -euo pipefail -c "$script" 2>&1) || {
  printf '%s\n' "$script" "--- failed:" "$output"
  exit 1
}
expected=$(awk '/it prints:$/ { on = 1; next } on && /\*\// { exit } on && /^ \*   / { print substr($0, 6) }' \
  "$source_dir/docs/sollarix_client.c")
[ -n "$expected" ] || { echo "docs/sollarix_client.c: its comment says nothing it prints"; exit 1; }
if [ "$output" != "$expected" ]; then
  printf '%s\n' "printed:" "$output" "--- the example's comment says:" "$expected"
  exit 1
fi
echo "the README's commands built and ran the example: $output"

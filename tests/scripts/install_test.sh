#!/usr/bin/env bash
# `cmake --install BUILD_DIR` into a fresh prefix: the program, its launcher and the generated
# media, and nothing else that lies in the build's media folder.
set -uo pipefail
build="$1"
prefix="$(mktemp -d)"
stray="$build/media/left-here-by-hand.txt"
trap 'rm -rf "$prefix" "$stray"' EXIT
echo "not the game's" >"$stray"
cmake --install "$build" --prefix "$prefix" >/dev/null || exit 1
list() { (cd "$1" && find . -type f ! -name "${stray##*/}" | sort); }
if ! diff <(list "$build/media") <(list "$prefix/share/tarvos") ||
    [ -e "$prefix/share/tarvos/${stray##*/}" ] || [ ! -x "$prefix/bin/tarvos" ] ||
    [ ! -x "$prefix/libexec/tarvos/tarvos" ]; then
    echo "FAILED: the install is not the program, its launcher and the generated media only"
    exit 1
fi
echo "install: the program, its launcher and $(list "$prefix/share/tarvos" | wc -l) media files"

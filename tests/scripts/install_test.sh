#!/usr/bin/env bash
# `cmake --install` of a build into a fresh prefix puts the game's own media, and nothing else
# that lies in the build's media folder, under share/tarvos, with the program and its launcher.
#
#   install_test.sh BUILD_DIR
set -uo pipefail

build="$1"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/tarvos-install.XXXXXX")"
stray="$build/media/left-here-by-hand.txt"
trap 'rm -rf "$prefix" "$stray"' EXIT
echo "not the game's" >"$stray"

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log"
    rm -f "$prefix.log"
    echo "FAILED: cmake --install"
    exit 1
fi
rm -f "$prefix.log"

failed=0
installed="$(cd "$prefix/share/tarvos" && find . -type f | sed 's|^\./||' | sort)"
generated="$(cd "$build/media" && find . -type f ! -name "$(basename "$stray")" | sed 's|^\./||' | sort)"
if [ "$installed" != "$generated" ]; then
    echo "FAILED: share/tarvos holds other files than the generated media:"
    diff <(echo "$generated") <(echo "$installed")
    failed=1
fi
for program in bin/tarvos libexec/tarvos/tarvos; do
    if [ ! -x "$prefix/$program" ]; then
        echo "FAILED: $program is not installed"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "install: the program, its launcher and $(wc -l <<<"$installed") media files"
exit "$failed"

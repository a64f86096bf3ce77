#!/usr/bin/env bash
# The packages the two README commands install, seen through stand-ins for the package tools: a
# player's scripts/play.sh asks for what building and playing need and for no test tool, and
# scripts/test.sh asks for both lists. Nothing is installed or built: the stand-in cmake stops
# each script at its first build step.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvos-packages.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
stub() { printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1" && chmod +x "$work/bin/$1"; }
stub dpkg-query 'exit 1'                               # nothing is installed yet
stub apt-get 'echo "$*" >>"$TARVOS_APT_LOG"'
stub sudo 'exec "$@"'
stub cmake 'exit 3'
stub git 'exit 0'
stub clang-format 'exit 0'

# The packages the script asked apt-get to install, one a line.
requested() {
    local log="$work/$1.log"
    : >"$log"
    TARVOS_APT_LOG="$log" PATH="$work/bin:$PATH" bash "$root/scripts/$1.sh" >/dev/null 2>&1
    sed -n 's/^install -y -qq --no-install-recommends //p' "$log" | tr ' ' '\n' | sort -u
}

failed=0
check() { # check DESCRIPTION COMMAND...
    if ! "${@:2}"; then
        echo "FAILED: $1"
        failed=1
    fi
}
has() { grep -qx -- "$2" <<<"$1"; }
has_none() {
    local pkg
    for pkg in "${@:2}"; do
        if has "$1" "$pkg"; then
            echo "  asks for $pkg"
            return 1
        fi
    done
}

play="$(requested play)"
tests="$(requested test)"
check "play.sh installs what building needs" has "$play" libsdl2-dev
check "play.sh installs what building needs" has "$play" cmake
check "play.sh installs no test tool" has_none "$play" clang clang-format libclang-rt-14-dev \
    libgtest-dev libbenchmark-dev xvfb xauth openbox xdotool

source "$root/scripts/common.sh"
expected="$(printf '%s\n' "${TARVOS_PLAY_PACKAGES[@]}" "${TARVOS_TEST_PACKAGES[@]}" | sort -u)"
check "test.sh installs both lists" test "$tests" = "$expected"
check "play.sh installs the play list" test "$play" = "$(printf '%s\n' "${TARVOS_PLAY_PACKAGES[@]}" | sort -u)"

[ "$failed" -eq 0 ] && echo "package lists: as expected"
exit "$failed"

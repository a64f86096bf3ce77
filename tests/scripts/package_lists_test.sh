#!/usr/bin/env bash
# What the two README commands ask apt-get for, through stand-ins for the package tools (the
# stand-in cmake stops each script at its first build step): play.sh no test tool, test.sh both
# lists.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for stub in 'dpkg-query:exit 1' 'apt-get:echo "$*" >>"$APT_LOG"' 'sudo:exec "$@"' 'cmake:exit 3' \
    'git:exit 0' 'clang-format:exit 0'; do
    printf '#!/bin/sh\n%s\n' "${stub#*:}" >"$work/${stub%%:*}" && chmod +x "$work/${stub%%:*}"
done
asked() { # the packages scripts/$1.sh asks to install, sorted
    APT_LOG="$work/$1.log" PATH="$work:$PATH" bash "$root/scripts/$1.sh" >/dev/null 2>&1
    sed -n 's/^install .*--no-install-recommends //p' "$work/$1.log" | tr ' ' '\n' | sort
}
play="$(asked play)"
test="$(asked test)"
if grep -xE 'clang.*|libgtest-dev|libbenchmark-dev|xvfb|xauth|openbox|xdotool' <<<"$play" ||
    ! grep -qx libsdl2-dev <<<"$play"; then
    echo "FAILED: play.sh asks for the test tools above, or not for what building needs"
    exit 1
fi
source "$root/scripts/common.sh"
if [ "$test" != "$(printf '%s\n' "${TARVOS_PLAY_PACKAGES[@]}" "${TARVOS_TEST_PACKAGES[@]}" | sort)" ]; then
    echo "FAILED: test.sh does not ask for both package lists"
    exit 1
fi
echo "package lists: as expected"

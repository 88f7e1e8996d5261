#!/bin/sh
# Installs, with apt-get, whatever Scrivlet needs for one task and is missing:
#
#   install-deps.sh [run|test|bench|package|lint]
#
# run (the default) is what building and running the programs needs; test adds the test
# frameworks (the benchmarks are built too), clang for the sanitizer and fuzzing build, the
# checker of the lint, and the tools the install test calls; bench adds
# the benchmark library; package adds what making the Debian package needs; lint the checker
# and formatter of `make lint` and `make format`.
set -eu

run="g++ cmake ninja-build qt6-base-dev fonts-dejavu-core"
package="dpkg-dev file"
case "${1:-run}" in
run) packages=$run ;;
test) packages="$run $package clang libclang-rt-dev clang-tidy libgtest-dev libbenchmark-dev libx11-dev desktop-file-utils man-db xvfb lintian appstream poppler-utils weston qt6-wayland dbus-daemon chromium" ;;
bench) packages="$run libgtest-dev libbenchmark-dev" ;;
package) packages="$run $package" ;;
lint) packages="$run clang-tidy clang-format" ;;
*)
    echo "usage: $0 [run|test|bench|package|lint]" >&2
    exit 2
    ;;
esac

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine often runs its own updates first: wait for them rather than fail at once.
# apt-get waits for dpkg's lock itself (DPkg::Lock::Timeout), but not for the lock of the
# package lists or of the download folder, which another apt-get holds while it fetches; so
# while a lock is all that stands in the way, try again, for up to ten minutes.
err=$(mktemp)
trap 'rm -f "$err"' EXIT
apt_get() {
    tries=0
    while ! $sudo env LC_ALL=C apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$err"; do
        if ! grep -q "Could not get lock" "$err" || [ $tries -ge 120 ]; then
            cat "$err" >&2
            return 1
        fi
        [ $tries -gt 0 ] || echo "Waiting for another package manager to finish ..." >&2
        tries=$((tries + 1))
        sleep 5
    done
    cat "$err" >&2
}
apt_get update -q
# shellcheck disable=SC2086
apt_get install -y -q $missing

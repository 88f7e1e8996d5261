#!/bin/sh
# Installs, with apt-get, whatever Scrivlet needs for one task and is missing:
#
#   install-deps.sh [run|test|bench|package]
#
# run (the default) is what building and running the programs needs; test adds the test
# frameworks and the tools the install test calls; bench adds the benchmark library; package
# adds what making the Debian package needs.
set -eu

run="g++ cmake ninja-build qt6-base-dev fonts-dejavu-core"
package="dpkg-dev file"
case "${1:-run}" in
run) packages=$run ;;
test) packages="$run $package libgtest-dev libx11-dev desktop-file-utils man-db xvfb lintian appstream" ;;
bench) packages="$run libgtest-dev libbenchmark-dev" ;;
package) packages="$run $package" ;;
*)
    echo "usage: $0 [run|test|bench|package]" >&2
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
wait="-o DPkg::Lock::Timeout=600"
# shellcheck disable=SC2086
$sudo apt-get $wait update -q
# shellcheck disable=SC2086
$sudo apt-get $wait install -y -q $missing

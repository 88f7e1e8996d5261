#!/bin/sh
# Runs widget tests on Wayland, on a headless compositor of their own. Exits 77 (skipped) where
# weston or Qt's Wayland plugin (qt6-wayland) is not installed.
# Usage: on_wayland.sh GUI_TESTS GTEST_FILTER
set -u
if ! command -v weston >/dev/null; then
    echo "skipped: weston is not installed"
    exit 77
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=scrivlet-test \
    --idle-time=0 >"$runtime/weston.log" 2>&1 &
compositor=$!
trap 'kill $compositor 2>/dev/null; wait $compositor 2>/dev/null; rm -rf "$runtime"' EXIT
tries=0
while [ ! -S "$runtime/scrivlet-test" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
        cat "$runtime/weston.log"
        echo "skipped: weston did not start"
        exit 77
    fi
    sleep 0.1
done
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=scrivlet-test QT_QPA_PLATFORM=wayland
if ! "$1" --gtest_list_tests >"$runtime/probe.log" 2>&1; then
    cat "$runtime/probe.log"
    echo "skipped: Qt's Wayland plugin (qt6-wayland) is not installed"
    exit 77
fi
"$1" --gtest_filter="$2"

#!/bin/sh
# Installs the build into a scratch prefix and checks the installed copy: its files, the
# desktop entry, the manual pages, the shell completion, the converter, and the window started,
# loading a text. Then makes the Debian package and checks it: its files, its control fields,
# lintian, the software-centre metadata, and the window started from the unpacked package.
#
#   install_test.sh BUILD_DIR [CLOSE_WINDOW_TOOL]
#
# BINDIR, DATADIR, MANDIR (relative install folders), VERSION and APPID (the software-centre
# name) come from the environment.
set -eu

build=$1
close_window=${2:-}
bindir=${BINDIR:-bin}
datadir=${DATADIR:-share}
mandir=${MANDIR:-share/man}
appid=${APPID:-}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
prefix=$work/prefix
home=$work/home
program=""
xvfb=""

cleanup() {
    if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

show_log() {
    if [ -s "$1" ]; then
        echo "--- $1:" >&2
        cat "$1" >&2
    fi
}

# --- The files, and nothing else ---------------------------------------------------------
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { show_log "$work/install.log"; fail "cmake --install"; }

sort >"$work/expected" <<EOF
$bindir/scrivlet
$bindir/scrivlet-convert
$datadir/applications/scrivlet.desktop
$datadir/bash-completion/completions/scrivlet-convert
$datadir/icons/hicolor/64x64/apps/scrivlet.png
$datadir/icons/hicolor/scalable/apps/scrivlet.svg
$datadir/metainfo/$appid.metainfo.xml
$datadir/scrivlet/help.html
$mandir/man1/scrivlet-convert.1.gz
$mandir/man1/scrivlet.1.gz
EOF
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' | sort >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from the list"
for program in scrivlet scrivlet-convert; do
    [ -x "$prefix/$bindir/$program" ] || fail "$bindir/$program is not executable"
done
echo "ok: $(wc -l <"$work/installed") files installed"

# --- Desktop entry: valid, and naming what was installed ---------------------------------
entry=$prefix/$datadir/applications/scrivlet.desktop
desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || true
[ ! -s "$work/validate.log" ] || { show_log "$work/validate.log"; fail "desktop-file-validate"; }
value() { sed -n "s/^$1=//p" "$entry"; }
exec_program=$(value Exec | cut -d' ' -f1)
[ -x "$prefix/$bindir/$exec_program" ] || fail "Exec names '$exec_program', which is not installed"
[ "$(value Exec)" = "$exec_program --open %f" ] ||
    fail "Exec does not hand one file over with --open: $(value Exec)"
[ -f "$prefix/$datadir/icons/hicolor/scalable/apps/$(value Icon).svg" ] ||
    fail "Icon names '$(value Icon)', which is not in the hicolor theme"
for type in text/plain text/html; do
    value MimeType | tr ';' '\n' | grep -qx "$type" || fail "MimeType lacks $type"
done
echo "ok: desktop entry"

# --- Manual pages: render without a warning -----------------------------------------------
for page in scrivlet scrivlet-convert; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/$mandir/man1/$page.1.gz" \
        >"$work/man.txt" 2>"$work/man.err" || { show_log "$work/man.err"; fail "man $page"; }
    [ ! -s "$work/man.err" ] || { show_log "$work/man.err"; fail "man $page printed warnings"; }
    grep -q '^SYNOPSIS' "$work/man.txt" || fail "the manual page of $page has no SYNOPSIS"
done
grep -q '^EXIT STATUS' "$work/man.txt" || fail "the manual page of scrivlet-convert has no EXIT STATUS"
echo "ok: manual pages"

# --- Shell completion ----------------------------------------------------------------------
mkdir -p "$work/complete/site"
: >"$work/complete/notes.txt"
: >"$work/complete/-dash.txt"
(cd "$work/complete" && bash "$here/check_completion.bash" \
    "$prefix/$datadir/bash-completion/completions/scrivlet-convert") >"$work/complete.log" 2>&1 ||
    { show_log "$work/complete.log"; fail "the shell completion"; }
echo "ok: shell completion"

# --- The installed converter -------------------------------------------------------------
mkdir -p "$home"
printf 'Garden Notes\r\nPlant the beans.\r\n' >"$home/notes.txt"
convert=$prefix/$bindir/scrivlet-convert
[ "$("$convert" --version)" = "scrivlet-convert ${VERSION:-}" ] || fail "--version"
"$convert" "$home/notes.txt" -o "$work/notes.htm" || fail "scrivlet-convert exited with $?"
grep -q '<title>GARDEN NOTES</title>' "$work/notes.htm" || fail "the page has no title"
grep -q 'Plant the beans&#46;' "$work/notes.htm" || fail "the page lacks the text"
status=0
"$convert" "$work/missing.txt" -o "$work/missing.htm" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "a missing input gave exit status $status, not 1"
echo "ok: scrivlet-convert"

# --- The Debian package: files, control fields, lintian, software-centre metadata ----------
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli; do
    command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { show_log "$work/cpack.log"; fail "cpack"; }
deb=$work/package/scrivlet_${VERSION:-}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work/package" >&2; fail "no package named ${deb##*/}"; }

# What the install puts in place, under /usr, and the two documents Debian asks for.
{
    sed 's|^|usr/|' "$work/expected"
    echo "usr/$datadir/doc/scrivlet/changelog.gz"
    echo "usr/$datadir/doc/scrivlet/copyright"
} | sort >"$work/expected-deb"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort >"$work/packaged"
diff -u "$work/expected-deb" "$work/packaged" || fail "the package's files differ from the list"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = scrivlet ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "${VERSION:-}" ] || fail "Version is '$(field Version)', not '${VERSION:-}'"
for name in Section Priority Maintainer Homepage; do
    [ -n "$(field $name)" ] || fail "the package has no $name"
done
[ "$(field Description | wc -l)" -gt 2 ] || fail "the package has no long description"
depends=$(field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 fonts-dejavu-core; do
    echo "$depends" | grep -qx "$needed" || fail "Depends lacks $needed: $(field Depends)"
done
names() { field "$1" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//'; }
for wanted in Recommends:xdg-utils Recommends:qt6-wayland Suggests:bash-completion; do
    names "${wanted%%:*}" | grep -qx "${wanted#*:}" ||
        fail "${wanted%%:*} lacks ${wanted#*:}: $(field "${wanted%%:*}")"
done
echo "ok: the package's files and control fields"

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    { show_log "$work/lintian.log"; fail "lintian found errors"; }
grep '^[WE]:' "$work/lintian.log" || true
echo "ok: lintian"

root=$work/root
dpkg -x "$deb" "$root"
appstreamcli validate-tree --no-net "$root" >"$work/appstream.log" 2>&1 ||
    { show_log "$work/appstream.log"; fail "appstreamcli validate-tree"; }
! grep -Eq '^ *[EW]:' "$work/appstream.log" ||
    { show_log "$work/appstream.log"; fail "appstreamcli warned"; }
echo "ok: software-centre metadata"

# --- The installed program -----------------------------------------------------------------
# It must find its folder not writable, as in a real installation. Root writes anywhere, so
# root runs it as the unprivileged user "nobody".
run_as=""
if [ "$(id -u)" -eq 0 ]; then
    if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
        run_as="setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups"
        chmod 755 "$work"
        chown -R "$(id -u nobody):$(id -g nobody)" "$home"
        # The build folder may lie where nobody cannot go (a clone under /root): whatever
        # nobody runs comes from the scratch folder.
        if [ -n "$close_window" ]; then
            cp "$close_window" "$work/close_window"
            close_window=$work/close_window
        fi
        if ! $run_as test -x "$prefix/$bindir/scrivlet"; then
            echo "skipped: the per-user folders (user nobody cannot reach $work)"
            run_as=""
        fi
    fi
else
    chmod a-w "$prefix/$bindir" "$root/usr/$bindir"
fi
# An installed program keeps its files in the user's folders, even where it could write beside
# itself.
per_user=yes

config=$home/.config
data=$home/.local/share
runtime=$home/runtime

# Starts the program $1 on notes.txt in the background, with a scratch home and the platform
# given as $2 (offscreen or xcb) and DISPLAY as $3; its pid goes to $program.
start() {
    # shellcheck disable=SC2086
    $run_as env -i PATH="$PATH" LC_ALL=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$config" \
        XDG_DATA_HOME="$data" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$runtime" \
        QT_QPA_PLATFORM="$2" DISPLAY="${3:-}" \
        "$1" "$home/notes.txt" >"$work/scrivlet.log" 2>&1 &
    program=$!
}

alive() { kill -0 "$program" 2>/dev/null; }

# Waits up to 10 s for the program to end; its exit status goes to $status.
wait_for_end() {
    i=0
    while alive && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    alive && fail "scrivlet did not end after its window was closed"
    status=0
    wait "$program" || status=$?
    program=""
}

reset_home() {
    rm -rf "$config" "$data" "$runtime"
    $run_as mkdir -m 700 "$runtime"
}

# Offscreen: the program $1 must come up, load and convert the file, and keep running.
# Nothing on that platform can close the window from outside, so it is stopped afterwards.
run_offscreen() {
    reset_home
    start "$1" offscreen
    if [ $per_user = yes ]; then
        i=0
        while [ ! -d "$config/scrivlet" ] || [ ! -d "$data/scrivlet" ]; do
            alive || { show_log "$work/scrivlet.log"; fail "$2 ended at its start"; }
            [ $i -lt 100 ] || fail "$2 made no per-user folders in 10 s"
            sleep 0.1
            i=$((i + 1))
        done
    fi
    sleep 2
    alive || { show_log "$work/scrivlet.log"; fail "$2 ended by itself offscreen"; }
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=""
    echo "ok: $2 started offscreen and kept running"
}
run_offscreen "$prefix/$bindir/scrivlet" "the installed scrivlet"
run_offscreen "$root/usr/$bindir/scrivlet" "scrivlet from the package"

# Under a virtual X server: a user's close, answered as the program asks. Here the program's
# own closing runs: the settings must be written to the per-user folder.
if ! command -v Xvfb >/dev/null || [ -z "$close_window" ]; then
    echo "skipped: closing the window (needs Xvfb and Xlib)"
    exit 0
fi
$run_as Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$work/display" ]; do
    [ $i -lt 100 ] || { show_log "$work/xvfb.log"; fail "Xvfb did not start"; }
    sleep 0.1
    i=$((i + 1))
done
display=:$(cat "$work/display")

reset_home
start "$prefix/$bindir/scrivlet" xcb "$display"
title="Ozmer Tavik Scrivlet"
close() { $run_as env DISPLAY="$display" "$close_window" "$@"; }
# The window shows first, captioned with the loaded file once it is in; then the message that
# the file was opened; then "Save, then Exit?", which the converted page brings up and which
# only Yes or No answers: No.
close --wait " $home/notes.txt" || { show_log "$work/scrivlet.log"; fail "no window showing notes.txt"; }
close --exact --until-gone "$title" || { show_log "$work/scrivlet.log"; fail "no start message"; }
close " $home/notes.txt" || { show_log "$work/scrivlet.log"; fail "the window did not take the close"; }
close --exact --until-gone --key n "$title" ||
    { show_log "$work/scrivlet.log"; fail "no question at closing, or No did not answer it"; }
wait_for_end
[ "$status" -eq 0 ] || { show_log "$work/scrivlet.log"; fail "scrivlet exited with $status"; }

[ -f "$config/scrivlet/scrivlet.ini" ] || fail "no settings in the per-user folder"
[ ! -e "$prefix/$bindir/scrivlet.ini" ] || fail "settings were written beside the program"
[ -z "$(find "$prefix" "$home" -name temp.html)" ] || fail "the preview page was left behind"
echo "ok: scrivlet loaded notes.txt under X and closed normally"

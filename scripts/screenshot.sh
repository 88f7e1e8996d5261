#!/bin/sh
# Takes the README's screenshot: the window under a virtual X server, a short text typed in
# and converted. Usage: scripts/screenshot.sh BUILD_DIR OUT.png [SCALE]
set -eu
build=$1
out=$2
scale=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/scrivlet" "$build/help.html" "$work/"
cat > "$work/scrivlet.ini" <<INI
[window]
left=0
top=0
width=720
height=520
INI
cat > "$work/run.sh" <<'RUN'
#!/bin/sh
cd "$1"
QT_SCALE_FACTOR=$3 ./scrivlet &
pid=$!
sleep 2
win=$(xdotool search --sync --name "Ozmer Tavik Scrivlet" | head -n 1)
xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" 40 40 click 1
xdotool type --delay 2 "My Holiday in Provence"
xdotool key Return
xdotool type --delay 2 "We stayed at the Cafe du Port.1 near the harbour. Write to me @ home."
xdotool key Return
xdotool type --delay 2 "Prices: 5.50 a night, <b>breakfast included</b> &amp; free bikes."
xdotool key alt+w
sleep 1
import -window "$win" "$2"
kill $pid
RUN
chmod +x "$work/run.sh"
w=$((760 * scale)); h=$((560 * scale))
xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$work/run.sh" "$work" "$(realpath "$out" 2>/dev/null || echo "$PWD/$out")" "$scale"

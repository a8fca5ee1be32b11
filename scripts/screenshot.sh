#!/usr/bin/env bash
# Renders docs/window.png: the built tool on a virtual X display (no window manager,
# so no frame), the screen captured and cut to the window.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build/kestrove-copy}
out=docs/window.png
mkdir -p docs
[ -x "$tool" ] || { echo "build the tool first: $tool" >&2; exit 1; }

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  unset QT_QPA_PLATFORM
  "$1" & pid=$!
  # Wait for the window to be mapped, then a moment for it to paint.
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q "Velmora Kestrove Trelvix" && break
    sleep 0.1
  done
  sleep 1
  info=$(xwininfo -name "Velmora Kestrove Trelvix - копирование информации из БД Kestrove")
  x=$(sed -n "s/.*Absolute upper-left X: *//p" <<<"$info")
  y=$(sed -n "s/.*Absolute upper-left Y: *//p" <<<"$info")
  w=$(sed -n "s/.*Width: *//p" <<<"$info")
  h=$(sed -n "s/.*Height: *//p" <<<"$info")
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
  kill -TERM "$pid"; wait "$pid"
' _ "$tool" "$out"
echo "$out"

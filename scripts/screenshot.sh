#!/usr/bin/env bash
# Renders the README's pictures of the built tool on a virtual X display (no window
# manager, so no frame), each cut to the window:
#   docs/window.png  the window as it starts;
#   docs/copied.png  after a user typed a source and a target path, pressed each
#                    "Выбрать путь" (dialog cancelled) and "Копировать".
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(realpath "${1:-build/kestrove-copy}")
mkdir -p docs
[ -x "$tool" ] || { echo "build the tool first: $tool" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "needs xdotool (apt-get install xdotool)" >&2; exit 1; }

demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
mkdir -p "$demo/source" "$demo/target"
ddl="create table PARTTREE (ID integer not null primary key, NAME varchar(60), PARENT integer, TREELEVEL integer);
create table PART (ID integer not null primary key, IDPARTTREE integer, NAME varchar(80), NUMBER varchar(20),
  UNITDIMENSION varchar(10), UNIT numeric(9,3));"
# isql drops bytes above 0x7F from its input: texts go in as hex literals of their
# code page 1251 bytes.
t() { printf "x'%s'" "$(printf '%s' "$1" | iconv -f UTF-8 -t CP1251 | od -An -tx1 | tr -d ' \n')"; }
rows="insert into PARTTREE values (1, $(t 'Двигатель'), null, 0);
insert into PARTTREE values (2, $(t 'Фильтры'), 1, 1);
insert into PARTTREE values (3, $(t 'Электрика'), null, 0);
insert into PARTTREE values (4, $(t 'Лампы'), 3, 1);
insert into PART values (1, 2, $(t 'Фильтр масляный'), 'F-101', $(t 'шт'), 1);
insert into PART values (2, 2, $(t 'Фильтр воздушный'), 'F-202', $(t 'шт'), 1);
insert into PART values (3, 4, $(t 'Лампа H4 "Люкс"'), 'L-404', $(t 'шт'), 2);
insert into PART values (4, 1, $(t 'Масло 5W-40'), 'M-540', $(t 'л'), 4.5);
insert into PART values (5, 1, $(t 'Ремень ГРМ'), null, $(t 'шт'), 1);"
make_db() {   # path, extra SQL
  printf "set sql dialect 1;\ncreate database '%s' user 'SYSDBA';\n%s\n%s\ncommit;\n" "$1" "$ddl" "$2" \
    | isql-fb -q -ch NONE >/dev/null
}
make_db "$demo/source/Tarnok.gdb" "$rows"
make_db "$demo/target/Tarnok.gdb" ""

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  unset QT_QPA_PLATFORM
  tool=$1 demo=$2
  "$tool" & pid=$!
  title="Velmora Kestrove Trelvix - копирование информации из БД Kestrove"
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q "Velmora Kestrove Trelvix" && break
    sleep 0.1
  done
  sleep 1
  info=$(xwininfo -name "$title")
  x=$(sed -n "s/.*Absolute upper-left X: *//p" <<<"$info")
  y=$(sed -n "s/.*Absolute upper-left Y: *//p" <<<"$info")
  w=$(sed -n "s/.*Width: *//p" <<<"$info")
  h=$(sed -n "s/.*Height: *//p" <<<"$info")
  shot() { import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"; }
  click() { xdotool mousemove $((x + $1)) $((y + $2)) click 1; sleep 0.5; }
  shot docs/window.png
  # Positions are those of the window description: the path boxes, the two
  # "Выбрать путь" buttons and "Копировать".
  click 100 72; xdotool key ctrl+a; xdotool type --delay 5 "$demo/source/Tarnok.gdb"
  click 290 42; sleep 1; xdotool key Escape; sleep 1
  click 490 72; xdotool type --delay 5 "$demo/target/Tarnok.gdb"
  click 675 42; sleep 1; xdotool key Escape; sleep 1
  click 60 580; sleep 2
  xdotool mousemove $((x + w / 2)) $((y + h - 40)); sleep 0.5
  shot docs/copied.png
  kill -TERM "$pid"; wait "$pid"
' _ "$tool" "$demo"
echo docs/window.png docs/copied.png

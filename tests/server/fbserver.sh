#!/usr/bin/env bash
# fbserver.sh start|stop DIR
#
# A private Firebird server on loopback for the login tests. "start" makes under DIR
# a server root (its own security database with a fresh test-only SYSDBA password,
# its own port and lock directory) and a client root whose firebird.conf sends every
# database name through that server; then it starts the server and leaves in DIR:
#   pid, port        the server process and the port it answers on
#   clientdir        the root to give the client library as FIREBIRD
#   password         the SYSDBA password (readable by the owner only)
# "stop" ends the server started there and waits for it.
set -euo pipefail

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_SERVER=/usr/sbin/firebird
FB_SECURITY=/var/lib/firebird/3.0/system/security3.fdb

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
die() { echo "fbserver: $*" >&2; exit 1; }

[ $# -eq 2 ] || usage
action=$1
dir=$2

# True while PID is a live (not zombie) firebird process; the pid file may be left
# from a run that died, and its number reused since.
is_our_server() {
    local pid=$1 state
    [ -r "/proc/$pid/stat" ] || return 1
    state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) || return 1
    [ "$state" != Z ] || return 1
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "$FB_SERVER"
}

# Waits up to N tenths of a second for the server to be gone.
wait_gone() {
    local _
    for _ in $(seq "$2"); do
        is_our_server "$1" || return 0
        sleep 0.1
    done
}

stop_server() {
    local pid
    [ -f "$dir/pid" ] || return 0
    pid=$(cat "$dir/pid")
    if is_our_server "$pid"; then
        kill -TERM "$pid" 2>/dev/null || true
        wait_gone "$pid" 100
        if is_our_server "$pid"; then
            kill -KILL "$pid" 2>/dev/null || true
            wait_gone "$pid" 50
        fi
        ! is_our_server "$pid" || die "server $pid does not stop"
    fi
    rm -f "$dir/pid"
}

# Ports with a listening TCP socket, decimal, one per line.
listening_ports() {
    cat /proc/net/tcp /proc/net/tcp6 2>/dev/null \
        | awk 'NR > 1 && $4 == "0A" { split($2, a, ":"); print a[2] }' \
        | while read -r hex; do echo $((16#$hex)); done
}

free_port() {
    local used port
    used=$(listening_ports | sort -u)
    for _ in $(seq 200); do
        port=$((20000 + RANDOM % 40000))
        grep -qx "$port" <<<"$used" || { echo "$port"; return 0; }
    done
    die "no free port found"
}

# True when PID itself holds the listening socket on PORT (and not some other program
# that took the port in the meantime).
listens_on() {
    local pid=$1 port=$2 hex inode
    hex=$(printf '%04X' "$port")
    for inode in $(awk -v p=":$hex" 'NR > 1 && $4 == "0A" && substr($2, length($2) - 4) == p { print $10 }' \
                       /proc/net/tcp 2>/dev/null); do
        ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "socket:\[$inode\]" && return 0
    done
    return 1
}

link_common() {
    local root=$1 name
    for name in plugins intl UDF firebird.msg plugins.conf; do
        ln -s "$FB_LIB/$name" "$root/$name"
    done
    ln -s "$FB_LIB/intl/fbintl.conf" "$root/fbintl.conf"
}

write_server_conf() {
    {
        echo "SecurityDatabase = $dir/server/security3.fdb"
        echo "RemoteBindAddress = 127.0.0.1"
        [ -z "$1" ] || echo "RemoteServicePort = $1"
    } >"$dir/server/firebird.conf"
}

start_server() {
    [ -x "$FB_SERVER" ] || die "$FB_SERVER is missing (package firebird3.0-server)"
    command -v isql-fb >/dev/null || die "isql-fb is missing (package firebird3.0-utils)"
    [ -r "$FB_SECURITY" ] || die "cannot read $FB_SECURITY"

    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    stop_server
    rm -rf "$dir/server" "$dir/client" "$dir/lock"
    rm -f "$dir/port" "$dir/clientdir" "$dir/password" "$dir/server.log"
    mkdir -m 700 "$dir/server" "$dir/client" "$dir/lock"
    link_common "$dir/server"
    link_common "$dir/client"
    cp "$FB_SECURITY" "$dir/server/security3.fdb"
    chmod 600 "$dir/server/security3.fdb"

    # Nothing from the caller's environment may choose the user or the password; the
    # lock files stay apart from every other engine on the machine.
    unset ISC_USER ISC_PASSWORD
    export FIREBIRD_LOCK="$dir/lock"

    local password
    password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
    (umask 077 && printf '%s\n' "$password" >"$dir/password")

    # The embedded engine changes the copy before the server holds it. The
    # configuration names the copy first, so that user management cannot reach the
    # system's own security database.
    write_server_conf ""
    FIREBIRD="$dir/server" isql-fb -q -b -user SYSDBA "$dir/server/security3.fdb" >"$dir/server.log" 2>&1 <<EOF \
        || { cat "$dir/server.log" >&2; die "cannot set the SYSDBA password"; }
create or alter user SYSDBA password '$password' using plugin Srp;
commit;
EOF

    local port pid attempt
    for attempt in 1 2 3 4 5; do
        port=$(free_port)
        write_server_conf "$port"
        # Its own output goes to a file: a test runner waits for every holder of its
        # pipes, and the server outlives this script.
        FIREBIRD="$dir/server" "$FB_SERVER" </dev/null >>"$dir/server.log" 2>&1 &
        pid=$!
        echo "$pid" >"$dir/pid"
        for _ in $(seq 150); do
            is_our_server "$pid" || break
            listens_on "$pid" "$port" && break
            sleep 0.1
        done
        if is_our_server "$pid" && listens_on "$pid" "$port"; then
            break
        fi
        echo "fbserver: attempt $attempt on port $port failed" >&2
        stop_server
        pid=
    done
    [ -n "$pid" ] || { cat "$dir/server.log" >&2; die "the server did not start"; }

    cat >"$dir/client/firebird.conf" <<EOF
Providers = Remote, Loopback
RemoteServicePort = $port
EOF
    echo "$port" >"$dir/port"
    echo "$dir/client" >"$dir/clientdir"
    echo "fbserver: pid $pid on 127.0.0.1:$port, client root $dir/client"
}

case $action in
start) start_server ;;
stop) stop_server ;;
*) usage ;;
esac

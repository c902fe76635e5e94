# Shared by the host tests: a private temporary HOME, a JACK server on the dummy backend, and clean-up
# of both by process id. Source it, then call host_test_begin NAME. KESTREL_KEEP_HOST_TEST=1 keeps the
# temporary folder for a look afterwards.

host_test_name=""
host_test_dir=""
host_test_pids=()

fail() {
    printf '%s: FAILED: %s\n' "$host_test_name" "$*" >&2
    exit 1
}

say() {
    printf '%s: %s\n' "$host_test_name" "$*"
}

need() {
    local program
    for program in "$@"; do
        command -v "$program" >/dev/null 2>&1 \
            || fail "$program is not installed; scripts/bootstrap --test installs what the host tests need"
    done
}

# Fails unless each of these files of the build is there.
need_built() {
    local file
    for file in "$@"; do
        [ -e "$file" ] || fail "$file is missing: build first"
    done
}

# Stops a process this test started: asks it to end, kills it after five seconds, and reaps it.
stop_pid() {
    local pid="$1"
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}

host_test_cleanup() {
    local i
    for ((i = ${#host_test_pids[@]} - 1; i >= 0; i--)); do
        stop_pid "${host_test_pids[i]}"
    done
    if [ -n "${KESTREL_KEEP_HOST_TEST:-}" ]; then
        printf '%s: kept %s\n' "$host_test_name" "$host_test_dir" >&2
    elif [ -n "$host_test_dir" ]; then
        rm -rf "$host_test_dir"
    fi
}

# Makes the private HOME and arranges for everything to be cleaned up however the test ends.
host_test_begin() {
    host_test_name="$1"
    host_test_dir=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-$1.XXXXXX") || fail "cannot make a temporary folder"
    trap host_test_cleanup EXIT
    trap 'exit 1' INT TERM
    export HOME="$host_test_dir/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
    mkdir -p "$HOME"
}

# Runs a command in the background, remembering its process id for the clean-up.
start_background() {
    local log="$1"
    shift
    "$@" >"$log" 2>&1 &
    host_test_pids+=("$!")
}

# Whether the JACK server of that name takes clients: jack_wait --check succeeds either way, and
# what it prints tells.
jack_running() {
    [ "$(jack_wait --server "$1" --check 2>/dev/null)" = running ]
}

# Starts a JACK server of its own name on the dummy backend (48 kHz, 512-sample periods) and waits
# until clients can reach it; JACK_DEFAULT_SERVER points the test's clients at it.
start_jack() {
    need jackd jack_wait
    local name="kestrel-$host_test_name-$$"
    local log="$host_test_dir/jackd.log"
    # Without real-time scheduling, so that it starts for any user.
    start_background "$log" jackd --no-realtime --name "$name" -d dummy -r 48000 -p 512
    local pid=${host_test_pids[-1]}
    export JACK_DEFAULT_SERVER="$name"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || fail "the JACK server did not start: $(tail -n 5 "$log")"
        jack_running "$name" && return 0
        sleep 0.1
    done
    fail "the JACK server $name did not answer within 10 s: $(tail -n 5 "$log")"
}

# Ardour reads VST3 plug-ins only from its scanner's index, and in a fresh HOME uses that index only
# once it has run there before: runs Ardour once (no audio engine, so no JACK), then its scanner on
# the bundle.
ardour_index_vst3() {
    need ardour7-lua
    local bundle="$1"
    echo 'print ("ready")' >"$host_test_dir/first-run.lua"
    ardour7-lua "$host_test_dir/first-run.lua" >"$host_test_dir/first-run.log" 2>&1 \
        || fail "Ardour's first run failed: $(tail -n 5 "$host_test_dir/first-run.log")"
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner "$bundle" >"$host_test_dir/scan.log" 2>&1 \
        || fail "Ardour's VST3 scanner failed: $(tail -n 5 "$host_test_dir/scan.log")"
}

# Starts a private X server (Xvfb picks a free display itself and says which) and points DISPLAY at it.
start_xvfb() {
    need Xvfb
    start_background "$host_test_dir/xvfb.log" Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$host_test_dir/display"
    for _ in $(seq 100); do [ -s "$host_test_dir/display" ] && break; sleep 0.1; done
    [ -s "$host_test_dir/display" ] || fail "Xvfb did not start: $(tail -n 5 "$host_test_dir/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$host_test_dir/display")"
}

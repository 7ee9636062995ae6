# The local backend for a scripted run; sourced with $backend and $dir set.

# start_backend ARGS...: the backend on a free port with ARGS (a seed, a database); its output in
# $dir/backend.out, its process in $bpid and its port in $port. Fails when it does not listen.
start_backend() {
    "$backend" --port 0 "$@" --quiet > "$dir/backend.out" 2>&1 &
    bpid=$!
    port=""
    for _ in $(seq 200); do
        port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/backend.out")"
        [ -n "$port" ] && return 0
        kill -0 "$bpid" 2>/dev/null || break
        sleep 0.05
    done
    echo "the backend did not start"
    return 1
}

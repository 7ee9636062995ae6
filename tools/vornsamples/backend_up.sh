# The local backend for a samples run; sourced with $backend_tool, $seed and $work set.
# The seed's campaigns name their creatives by the backend's own address, so the port is chosen
# first and written into a copy of the seed. Sets $port and $backend_pid; exits when it does not listen.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
sed "s|@ORIGIN@|http://127.0.0.1:$port|g" "$seed" >"$work/seed.json"
"$backend_tool" --port "$port" --db :memory: --seed "$work/seed.json" --log "$work/requests.jsonl" --quiet >"$work/backend.out" 2>&1 &
backend_pid=$!
up=""
for _ in $(seq 1 100); do
  grep -q "^listening on 127.0.0.1:$port\$" "$work/backend.out" && { up=1; break; }
  sleep 0.1
done
[ -n "$up" ] || { echo "the backend did not start"; cat "$work/backend.out"; exit 1; }

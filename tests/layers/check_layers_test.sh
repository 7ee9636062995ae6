#!/usr/bin/env bash
# The layering check on small planted trees: it passes a tree that includes only downward and fails,
# naming file and line, on each include that goes up the order.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tree"/{engine,records,foundation/services,board,shop,app}
printf '#pragma once\n' > "$tree/engine/Math.h"
printf '#include "engine/Math.h"\n#include <vector>\n' > "$tree/records/Item.h"
printf '#include "records/Item.h"\n#include "foundation/services/Seam.h"\n' > "$tree/foundation/Data.cpp"
printf '#include "foundation/Data.h"\n#include "board/Board.h"\n' > "$tree/shop/Shop.cpp"
printf '#include "shop/Shop.h"\n#include "board/Board.h"\n' > "$tree/app/Main.cpp"
"$check" "$tree" > "$tree/out" || fail "a downward-only tree was rejected: $(cat "$tree/out")"

# Planted: the foundation reaching into the board (line 3), the engine into the records (line 1).
printf '#include "records/Item.h"\n#include <string>\n  #  include "board/Board.h"\n' > "$tree/foundation/Data.cpp"
printf '#include "records/Item.h"\n' > "$tree/engine/Bad.h"
if "$check" "$tree" > "$tree/out" 2> "$tree/err"; then fail "upward includes were accepted"; fi
grep -q '^foundation/Data.cpp:3: ' "$tree/out" || fail "no foundation/Data.cpp:3 in: $(cat "$tree/out")"
grep -q '^engine/Bad.h:1: ' "$tree/out" || fail "no engine/Bad.h:1 in: $(cat "$tree/out")"
[ "$(wc -l < "$tree/out")" -eq 2 ] || fail "expected exactly two faults: $(cat "$tree/out")"

# Planted: one operation declared by two service interfaces.
printf '#include "records/Item.h"\n' > "$tree/foundation/Data.cpp"
rm "$tree/engine/Bad.h"
printf 'struct IShop {\n    virtual void OpenShop() {}\n};\n' > "$tree/foundation/services/ShopSeam.h"
printf 'struct IRoom {\n    virtual ~IRoom() = default;\n    virtual bool OpenShop(int) { return false; }\n};\n' > "$tree/foundation/services/RoomSeam.h"
if "$check" "$tree" > "$tree/out" 2> "$tree/err"; then fail "an operation declared twice was accepted"; fi
grep -q '^foundation/services/ShopSeam.h:2: IShop::OpenShop is also declared by IRoom' "$tree/out" \
  || fail "no ShopSeam.h:2 in: $(cat "$tree/out")"
echo "layering check: planted upward includes and a doubled operation found"

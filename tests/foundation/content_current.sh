#!/usr/bin/env bash
# The shipped configuration texts are what tools/content/make_pack.py makes: a text it owns that
# was edited by hand would be undone, silently, by the next run of the generator.
set -u
root="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
python3 "$root/tools/content/make_pack.py" "$dir" > /dev/null || { echo "make_pack.py failed"; exit 1; }
status=0
while IFS= read -r file; do
    name="${file#"$dir"/}"
    if ! cmp -s "$file" "$root/data/config/$name"; then
        echo "data/config/$name differs from what make_pack.py makes: edit the generator's tables and re-run it"
        status=1
    fi
done < <(find "$dir" -type f | sort)
exit $status

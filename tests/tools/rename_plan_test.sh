#!/usr/bin/env bash
# The rename plan of the README and of mp3summary(1), run as written over the samples: each
# tagged file gets its new name, the untagged one and the one whose name is shown escaped stay.
# Usage: rename_plan_test.sh README MANPAGE TOOL SAMPLES
set -u
readme=$1
manpage=$2
tool=$3
samples=$4
failures=0

# The README's block: the ```sh fence after its rename-plan marker.
readme_plan() {
  awk '/<!-- rename-plan/ { marked = 1; next }
       marked && /^```sh$/ { inside = 1; next }
       inside && /^```$/ { exit }
       inside { print }' "$readme"
}

# The man page's block: the lines after its rename-plan comment up to .fi, roff escapes undone.
manpage_plan() {
  awk '/^\.\\" rename-plan/ { inside = 1; next }
       inside && /^\.fi/ { exit }
       inside { print }' "$manpage" |
    sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g'
}

run_plan() {
  local name=$1 plan=$2
  if [ -z "$plan" ]; then
    echo "FAIL $name: no rename plan found"
    failures=$((failures + 1))
    return
  fi
  local scratch
  scratch=$(mktemp -d)
  mkdir "$scratch/Music"
  cp "$samples"/*.mp3 "$scratch/Music/"
  cp "$samples/id3v1.mp3" "$scratch/Music/back\\slash.mp3"
  (cd "$scratch" && PATH="$(dirname "$tool"):$PATH" bash -euo pipefail -c "$plan") > "$scratch/out" 2>&1
  local status=$?
  local got expected
  got=$(cd "$scratch/Music" && LC_ALL=C ls | LC_ALL=C sort)
  expected=$(LC_ALL=C sort <<'NAMES'
Ana Example - 00 - Morning Light.mp3
Chœur d'essai - 03 - Überraschung.mp3
The Quiet Ensemble - 03 - Silent Night.mp3
Zoë Beispiel - 00 - Canción del alba.mp3
Владимир Трошин - 00 - Подмосковные вечера.mp3
back\slash.mp3
no-tag.mp3
NAMES
)
  if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
    printf 'FAIL %s (status %s)\n--- plan\n%s\n--- output\n%s\n--- names\n%s\n' "$name" "$status" "$plan" \
      "$(cat "$scratch/out")" "$got"
    failures=$((failures + 1))
  fi
  rm -rf "$scratch"
}

run_plan README "$(readme_plan)"
run_plan mp3summary.1 "$(manpage_plan)"
exit $((failures > 0))

#!/usr/bin/env bash
# The bash completion of mp3summary, as bash-completion loads it: option names (every one of
# --help's among them), option values, folders for --save-pictures, files after "--".
# Usage: completion_test.sh BASH_COMPLETION_SCRIPT COMPLETION_FILE TOOL
set -u
export LC_ALL=C
# shellcheck disable=SC1090
source "$1" || exit 1
# shellcheck disable=SC1090
source "$2" || exit 1
tool=$3
failures=0

# The replies to completing the command line "$@" (its last word is the one completed).
complete_words() {
    COMP_WORDS=(mp3summary "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    # Bash splits "--opt=value" into three words, with no blanks between them in the line.
    COMP_LINE=mp3summary
    local word previous=""
    for word in "$@"; do
        if [ "$word" = "=" ] || [ "$previous" = "=" ]; then COMP_LINE+=$word; else COMP_LINE+=" $word"; fi
        previous=$word
    done
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _mp3summary mp3summary "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
    local name=$1 expected=$2 got=$3
    if [ "$expected" != "$got" ]; then
        printf 'FAIL %s\n  expected: %s\n  got:      %s\n' "$name" "${expected//$'\n'/ }" "${got//$'\n'/ }"
        failures=$((failures + 1))
    fi
}

has() {
    local name=$1 wanted=$2 got=$3
    if ! grep -qxF -- "$wanted" <<<"$got"; then
        printf 'FAIL %s: %s not among: %s\n' "$name" "$wanted" "${got//$'\n'/ }"
        failures=$((failures + 1))
    fi
}

expect "--fi" $'--fields\n--files-from' "$(complete_words --fi)"
expect "--ex" $'--exact-duration\n--exclude\n--ext' "$(complete_words --ex)"

options=$(complete_words -)
while read -r option; do
    has "an option of --help" "$option" "$options"
done < <("$tool" --help | grep -oE -- '(^|[ ,])--?[a-zA-Z0-9][a-z0-9-]*' | sed 's/^[ ,]//' | sort -u)

expect "--format placeholder" $'{artist}-{title_sort}\n{artist}-{title}' "$(complete_words --format '{artist}-{tit')"
expect "-f placeholder" $'{audio.duration_from}\n{audio.duration}' "$(complete_words -f '{audio.dur')"
expect "--format without a brace" '' "$(complete_words --format 'plain')"
expect "--fields list" $'title,artist\ntitle,artist_sort\ntitle,artist_url' "$(complete_words --fields title,art)"
expect "--fields=" $'audio.bitrate' "$(complete_words --fields = audio.bit)"
expect "--ext" 'mp3,mp2' "$(complete_words --ext mp3,mp2)"
expect "--where name" 'front_cover' "$(complete_words --where front_c)"
expect "--where negated name" '!front_cover' "$(complete_words --where '!front_c')"
expect "--where after its operator" '' "$(complete_words --where 'title=Fro')"
if command -v iconv >/dev/null; then
    has "--encoding" CP1251 "$(complete_words --encoding CP125)"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/covers"
: >"$scratch/cover.mp3"
cd "$scratch" || exit 1
expect "--save-pictures folders only" 'covers' "$(complete_words --save-pictures co)"
expect "paths" $'cover.mp3\ncovers' "$(complete_words -r co)"
expect "files after --" $'cover.mp3\ncovers' "$(complete_words -- co)"
expect "--files-from" $'-\ncover.mp3\ncovers' "$(complete_words --files-from '')"
: >"$scratch/--json-file"
expect "a dash after -- is a file" '--json-file' "$(complete_words -- --js)"

[ "$failures" -eq 0 ] && echo "completion checks passed"
exit $((failures > 0))

# mp3summary.bash -- bash completion of mp3summary, installed as "mp3summary" in
# bash-completion's folder of completions, which loads it when the command is first completed.

# The names that --fields, --where and a --format template take: the file's members, the common
# keys and the audio's properties.
_mp3summary_fields="file fileBytes ok status error codePage encoding front_cover pictures.count \
title subtitle grouping artist album_artist conductor remixer composer lyricist \
original_artist original_lyricist album original_album genre date original_date release_date \
track track_total disc disc_total comment lyrics publisher copyright encoded_by encoder_settings \
language bpm isrc media mood initial_key length compilation \
title_sort artist_sort album_sort album_artist_sort composer_sort rating play_count \
musicbrainz_trackid musicbrainz_albumid musicbrainz_artistid musicbrainz_albumartistid \
musicbrainz_releasegroupid musicbrainz_releasetrackid musicbrainz_workid acoustid_id \
replaygain_track_gain replaygain_track_peak replaygain_album_gain replaygain_album_peak \
involved_people musicians podcast podcast_description podcast_url podcast_id podcast_category \
podcast_keywords artist_url source_url file_url commercial_url copyright_url radio_url payment_url \
publisher_url \
audio.duration audio.bitrate audio.sample_rate audio.channels audio.channel_mode \
audio.mpeg_version audio.layer audio.vbr audio.frames audio.encoder audio.encoder_delay \
audio.encoder_padding audio.duration_from audio.audio_offset"

_mp3summary_options="-r --recursive --ext --exclude --files-from -0 --null --json --raw \
--exact-duration --save-pictures -j --jobs --encoding --max-tag-size --progress --no-progress \
--fields --where --csv --tsv -f --format --skip-other --index --index-full --from-index -h --help -V --version"

# Completes the last item of a comma-separated list in $cur from the words given.
_mp3summary_list_item() {
    local done="" item="$cur"
    if [[ $cur == *,* ]]; then
        done="${cur%,*},"
        item="${cur##*,}"
    fi
    local word
    COMPREPLY=()
    for word in $1; do
        [[ $word == "$item"* ]] && COMPREPLY+=("$done$word")
    done
    compopt -o nospace 2>/dev/null
}

_mp3summary() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --files-from)
            _filedir
            [[ - == "$cur"* ]] && COMPREPLY+=(-)
            return
            ;;
        --save-pictures)
            _filedir -d
            return
            ;;
        --index | --from-index)
            _filedir
            return
            ;;
        --encoding)
            # Every name iconv knows, without its "//" endings.
            mapfile -t COMPREPLY < <(compgen -W "$(iconv -l 2>/dev/null | tr ', ' '\n' | sed 's|//*$||')" -- "$cur")
            return
            ;;
        --ext)
            _mp3summary_list_item "mp3 mp2 mp1 mpga"
            return
            ;;
        --fields)
            _mp3summary_list_item "$_mp3summary_fields"
            return
            ;;
        -f | --format)
            # A template: after an open brace, the names a placeholder takes.
            if [[ $cur == *\{* && ${cur##*\{} != *\}* ]]; then
                local before="${cur%\{*}" name
                COMPREPLY=()
                for name in $_mp3summary_fields; do
                    [[ $name == "${cur##*\{}"* ]] && COMPREPLY+=("$before{$name}")
                done
                compopt -o nospace 2>/dev/null
            fi
            return
            ;;
        -j | --jobs)
            mapfile -t COMPREPLY < <(compgen -W "1 2 4 8 16 $(nproc 2>/dev/null)" -- "$cur")
            return
            ;;
        --where)
            # A condition begins with a name, or with "!" and a name.
            local negation=""
            [[ $cur == !* ]] && negation="!"
            if [[ ${cur#!} != *[=\<\>~]* ]]; then
                local name
                COMPREPLY=()
                for name in $_mp3summary_fields; do
                    [[ $name == "${cur#!}"* ]] && COMPREPLY+=("$negation$name")
                done
                compopt -o nospace 2>/dev/null
            fi
            return
            ;;
        --exclude | --max-tag-size)
            return
            ;;
    esac
    $split && return

    # After "--", only paths.
    local index
    for ((index = 1; index < cword; index++)); do
        [[ ${words[index]} == -- ]] && { _filedir; return; }
    done

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$_mp3summary_options" -- "$cur")
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
} &&
    complete -F _mp3summary mp3summary

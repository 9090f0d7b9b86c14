#!/usr/bin/env bash
# Builds the assistant's message sounds from nothing but sine and triangle tones, so the
# sounds can be changed by editing numbers here and re-running it:
#
#   data/snd/make_sounds.sh            (writes the .wav files beside this script)
#
# Every sound is 16-bit PCM, mono, 22050 Hz, below 0.8 s, normalised to a -6 dBFS peak
# and faded in and out so that it starts and stops without a click. No dither and no
# noise are used, so the same script always gives the same bytes.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

RATE=22050
PEAK=-6

# note <out> <shape> <freq> <start> <length> <ring> <level-dB> [<attack>]
# One struck tone: a quick attack, then an exponential decay that would reach -100 dB
# after <ring> seconds (so -20 dB after ring/5), cut at <length> with a short tail,
# and delayed by <start> seconds of silence.
note() {
    local out=$1 shape=$2 freq=$3 start=$4 len=$5 ring=$6 level=$7 attack=${8:-0.004}
    local fit=(trim 0 "$len")
    if [ "$(echo "$ring < $len" | bc -l)" = 1 ]; then
        fit=(pad 0 "$(echo "$len - $ring" | bc -l)")
    fi
    sox -R -D -n -r $RATE -c 1 -b 32 -e floating-point "$out" \
        synth "$ring" "$shape" "$freq" \
        fade l 0 "$ring" "$ring" \
        "${fit[@]}" \
        fade q "$attack" "$len" 0.03 \
        gain "$level" \
        pad "$start"
}

# glide <out> <from>/<to> <start> <length> <level-dB>
# A bubble: a sine gliding exponentially between two pitches over its whole <length>,
# with a 4 ms rise and an even fall, so the glide itself is what is heard.
glide() {
    local out=$1 sweep=$2 start=$3 len=$4 level=$5
    sox -R -D -n -r $RATE -c 1 -b 32 -e floating-point "$out" \
        synth "$len" sine "$sweep" \
        fade q 0.004 "$len" "$(echo "$len - 0.004" | bc -l)" \
        fade t 0 "$len" "$(echo "$len - 0.004" | bc -l)" \
        gain "$level" \
        pad "$start"
}

# bell <prefix> <freq> <start> <length> <ring> <level-dB>
# A soft music-box bell: the fundamental, a quieter octave that dies away twice as fast,
# and a faint twelfth for sparkle that is gone almost at once.
bell() {
    local p=$1 f=$2 start=$3 len=$4 ring=$5 level=$6
    note "$p-1.f32.wav" sine "$f" "$start" "$len" "$ring" "$level"
    note "$p-2.f32.wav" sine "$(echo "$f * 2" | bc -l)" "$start" "$len" \
        "$(echo "$ring / 2" | bc -l)" "$(echo "$level - 13" | bc -l)"
    note "$p-3.f32.wav" sine "$(echo "$f * 3" | bc -l)" "$start" "$len" \
        "$(echo "$ring / 4" | bc -l)" "$(echo "$level - 22" | bc -l)"
}

# finish <name> <length>: sums the parts written under $work/<name>-*, and writes the
# final file trimmed to <length>, normalised, faded at both ends.
finish() {
    local name=$1 len=$2
    local parts=("$work/$name"-*.f32.wav)
    if [ ${#parts[@]} -gt 1 ]; then
        sox -R -D -m "${parts[@]}" "$work/$name.mix.wav"
    else
        cp "${parts[0]}" "$work/$name.mix.wav"
    fi
    local fit=(trim 0 "$len") have
    have=$(soxi -D "$work/$name.mix.wav")
    if [ "$(echo "$have < $len" | bc -l)" = 1 ]; then
        fit=(pad 0 "$(echo "$len - $have" | bc -l)")
    fi
    sox -R -D "$work/$name.mix.wav" -r $RATE -c 1 -b 16 -e signed-integer "$here/$name.wav" \
        "${fit[@]}" \
        gain -n $PEAK \
        fade q 0.002 -0 0.04
}

# Note frequencies (equal temperament, A4 = 440 Hz).
C5=523.25 E5=659.26 F5=698.46 G5=783.99 A5=880.00
C6=1046.50 E6=1318.51 G6=1567.98 C7=2093.00
F4=349.23 D4=293.66 A4=440.00

# chime: greeting and time announcement, a rising C major arpeggio C6-E6-G6.
bell "$work/chime-a" $C6 0.00 0.74 2.0 0
bell "$work/chime-b" $E6 0.11 0.63 2.0 -1
bell "$work/chime-c" $G6 0.22 0.52 2.4 -1
finish chime 0.74

# pop: a window opening, a small bubble: a tone gliding up an octave and a half in
# 90 ms, and a tiny higher droplet right behind it.
glide "$work/pop-1.f32.wav" 420/1260 0.00 0.09 0
glide "$work/pop-2.f32.wav" 1100/2000 0.07 0.05 -8
finish pop 0.16

# notify: reminders and alarms, a bright "ding-dong" falling a major third E6 to C6,
# the second note left to ring.
bell "$work/notify-a" $E6 0.00 0.78 2.2 0
bell "$work/notify-b" $C6 0.30 0.48 2.6 0
note "$work/notify-c.f32.wav" sine $C7 0.00 0.25 0.5 -16 0.002
finish notify 0.78

# bye: goodbye, a soft falling fifth G5 to C5 on a rounder triangle tone.
note "$work/bye-1.f32.wav" triangle $G5 0.00 0.72 2.6 0 0.010
note "$work/bye-2.f32.wav" sine $G5 0.00 0.72 1.6 -12 0.010
note "$work/bye-3.f32.wav" triangle $C5 0.24 0.48 3.0 0 0.010
note "$work/bye-4.f32.wav" sine $C5 0.24 0.48 2.0 -12 0.010
finish bye 0.72

# warn: a caution, two low soft tones, the second a step lower (F4, D4); slow attack and
# pure sine so it stays mild rather than alarming.
note "$work/warn-1.f32.wav" sine $F4 0.00 0.20 1.2 0 0.015
note "$work/warn-2.f32.wav" sine $A4 0.00 0.20 0.8 -14 0.015
note "$work/warn-3.f32.wav" sine $D4 0.24 0.26 1.4 0 0.015
note "$work/warn-4.f32.wav" sine $F4 0.24 0.26 0.9 -14 0.015
finish warn 0.52

# ok: done, a quick rising blip G5 then C6.
note "$work/ok-1.f32.wav" sine $G5 0.00 0.08 0.6 0 0.003
note "$work/ok-2.f32.wav" sine $C6 0.07 0.20 1.0 0 0.003
note "$work/ok-3.f32.wav" sine $C7 0.07 0.12 0.4 -16 0.003
finish ok 0.27

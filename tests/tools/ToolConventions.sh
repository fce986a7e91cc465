#!/usr/bin/env bash
# The command-line tools' conventions, case by case, in four groups:
#   usage    --help and --version, usage errors on standard error with exit status 2
#   files    directories and missing files refused, each message naming its file once
#   kinds    data of the wrong kind refused with what was found, and spritepack set
#   writes   a write that fails says so with exit status 1 and leaves the old file as it was
#
#   ToolConventions.sh GROUP SPRITEPACK FORMCONV SPRITEDEMO VERSION SOURCE_DIR SCRATCH_DIR
set -u
group=$1 spritepack=$2 formconv=$3 spritedemo=$4 version=$5 source=$6 scratch=$7
rm -rf "$scratch"
mkdir -p "$scratch"
frames=$source/resources/pictures/framelist.data
form=$source/resources/forms/Tavistelmain.txt
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# expect NAME EXIT STDOUT STDERR COMMAND...: runs COMMAND and checks its exit status and that
# its output and error output match the extended regular expressions (an empty one: nothing
# may be printed there).
expect() {
    local name=$1 wanted=$2 out_pattern=$3 err_pattern=$4
    shift 4
    "$@" >"$scratch/out" 2>"$scratch/err"
    local status=$?
    [ "$status" -eq "$wanted" ] || fail "$name: exit status $status, wanted $wanted ($(head -c 300 "$scratch/err"))"
    check_output "$name" "$scratch/out" "$out_pattern" "output"
    check_output "$name" "$scratch/err" "$err_pattern" "error output"
}

check_output() {
    local name=$1 file=$2 pattern=$3 what=$4
    if [ -z "$pattern" ]; then
        [ ! -s "$file" ] || fail "$name: unexpected $what: $(head -c 300 "$file")"
    elif ! grep -Eq -- "$pattern" "$file"; then
        fail "$name: $what '$(head -c 300 "$file")' does not match '$pattern'"
    fi
}

# The last error output names FILE exactly once.
names_once() {
    local name=$1 file=$2
    local count
    count=$(grep -oF -- "$file" "$scratch/err" | wc -l)
    [ "$count" -eq 1 ] || fail "$name: $file named $count times: $(cat "$scratch/err")"
}

# No temporary file was left in the folder.
no_leftovers() {
    local name=$1 folder=$2
    local left
    left=$(find "$folder" -maxdepth 1 -name '.*.tmp' | head -n 3)
    [ -z "$left" ] || fail "$name: left behind: $left"
}

case $group in
usage)
    for tool in spritepack formconv spritedemo; do
        path=${!tool}
        expect "$tool --help" 0 "^usage: $tool" "" "$path" --help
        expect "$tool --version" 0 "^$tool $version\$" "" "$path" --version
    done
    expect "spritepack without a command" 2 "" "^usage: spritepack pack" "$spritepack"
    expect "spritepack unknown command" 2 "" "^spritepack: unknown command frob$" \
        "$spritepack" frob
    expect "spritepack pack without pictures" 2 "" "^spritepack: expected OUT and at least one" \
        "$spritepack" pack "$scratch/out.data"
    expect "spritepack unknown option" 2 "" "^spritepack: frames knows no option --fast$" \
        "$spritepack" frames --fast "$frames"
    expect "spritepack option without its value" 2 "" "^spritepack: --about needs a value" \
        "$spritepack" sequences "$frames" --about
    expect "spritepack set of another property" 2 "" "set puts FrameList.Data, .*not spriteText.Tag" \
        "$spritepack" set "$form" spriteText.Tag "$frames"
    expect "spritepack help after a command" 0 "^usage: spritepack" "" "$spritepack" frames --help
    expect "formconv without arguments" 2 "" "^usage: formconv" "$formconv"
    expect "formconv unknown mode" 2 "" "^formconv: unknown mode --to-pdf" \
        "$formconv" --to-pdf a b
    expect "spritedemo with an argument" 2 "" "^spritedemo: unexpected /s" "$spritedemo" /s
    ;;
files)
    mkdir -p "$scratch/folder" "$scratch/folder.bmp"
    dir=$scratch/folder
    expect "spritepack frames DIR" 1 "" "^spritepack: $dir: Cannot open file: Is a directory$" \
        "$spritepack" frames "$dir"
    expect "spritepack unpack DIR" 1 "" "^spritepack: $dir: Cannot open file: Is a directory$" \
        "$spritepack" unpack "$dir" "$scratch/pictures"
    expect "spritepack pack DIR.bmp" 1 "" \
        "^spritepack: $dir.bmp: Cannot open file: Is a directory$" \
        "$spritepack" pack "$scratch/out.data" "$dir.bmp"
    expect "spritepack form DIR" 1 "" "Is a directory$" "$spritepack" form "$dir"
    expect "formconv --to-binary DIR" 1 "" "^formconv: $dir: Cannot open file: Is a directory$" \
        "$formconv" --to-binary "$dir" "$scratch/out.bin"
    expect "formconv into DIR" 1 "" "^formconv: $dir: Cannot create file: Is a directory$" \
        "$formconv" --to-binary "$form" "$dir"
    expect "missing data" 1 "" "^spritepack: $scratch/none.data: Cannot open file: No such file" \
        "$spritepack" frames "$scratch/none.data"
    names_once "missing data" "$scratch/none.data"
    # A picture cut inside its header.
    head -c 30 "$source/tools/spritedemo/pictures/fish1.bmp" >"$scratch/trunc.bmp"
    expect "truncated picture" 1 "" "^spritepack: $scratch/trunc.bmp: Stream read error$" \
        "$spritepack" pack "$scratch/out.data" "$scratch/trunc.bmp"
    names_once "truncated picture" "$scratch/trunc.bmp"
    : >"$scratch/empty.bmp"
    expect "empty picture" 1 "" "empty.bmp: an empty file, not a BMP picture$" \
        "$spritepack" pack "$scratch/out.data" "$scratch/empty.bmp"
    head -c 40 "$source/tests/fixtures/forms/basic.txt" >"$scratch/cut.png"
    expect "text as a PNG" 1 "" "^spritepack: $scratch/cut.png: neither a BMP nor a PNG picture$" \
        "$spritepack" pack "$scratch/out.data" "$scratch/cut.png"
    names_once "text as a PNG" "$scratch/cut.png"
    [ ! -e "$scratch/out.data" ] || fail "a failed pack wrote its output"
    ;;
kinds)
    "$spritepack" compile /dev/stdin "$scratch/walk.data" <<<'sequence "Walk"
  step "TEKST01" 3 -2 0 0.25' || fail "compiling the walk"
    expect "frame list as sequences" 1 "" \
        "^spritepack: $frames: not a sequence list: sequence 12 of 12 claims 21323 steps of 93 bytes, but 253670 bytes follow$" \
        "$spritepack" sequences "$frames"
    expect "sequences as a frame list" 1 "" \
        "^spritepack: $scratch/walk.data: not a frame list: frame record 1 of 1 starts with 4 where a frame record has 0$" \
        "$spritepack" frames "$scratch/walk.data"
    printf '\377\377\377\377\377\377\377\377' >"$scratch/ff.data"
    expect "all 0xFF" 1 "" "not a frame list: the frame count is -1$" \
        "$spritepack" frames "$scratch/ff.data"
    expect "all 0xFF as sequences" 1 "" "not a sequence list: the sequence count is -1$" \
        "$spritepack" sequences "$scratch/ff.data"
    { cat "$frames"; printf 'xy'; } >"$scratch/longer.data"
    expect "frame list with bytes after it" 1 "" \
        "not a frame list: 12 frames and their strip end at byte 254668 of 254670$" \
        "$spritepack" frames "$scratch/longer.data"
    expect "older steps read as current ones" 1 "" \
        "not a sequence list: 1 sequence ends at byte 176 of 178$" \
        "$spritepack" sequences "$scratch/walk.data" --about 1.1a
    expect "an empty frame list" 0 "^0 frames over a 0 x 0 strip" "" \
        "$spritepack" frames <(printf '\0\0\0\0\0\0')
    "$formconv" --to-binary "$source/tests/fixtures/forms/basic.txt" "$scratch/basic.bin" ||
        fail "converting the fixture"
    { cat "$scratch/basic.bin"; printf 'tail'; } >"$scratch/longer.bin"
    expect "binary form with bytes after it" 1 "" \
        "not a binary form file: the form ends at byte [0-9]+ of [0-9]+$" \
        "$formconv" --to-text "$scratch/longer.bin" "$scratch/out.txt"
    expect "binary form to binary" 1 "" "a binary form file already" \
        "$formconv" --to-binary "$scratch/basic.bin" "$scratch/out.bin"
    # spritepack set: into a text and a binary form, each kept in its kind.
    cp "$form" "$scratch/form.txt"
    "$formconv" --to-binary "$form" "$scratch/form.bin" || fail "converting the form"
    for copy in form.txt form.bin; do
        expect "set sequences in $copy" 0 "" "" \
            "$spritepack" set "$scratch/$copy" spriteText.SequenceList.Data "$scratch/walk.data"
        expect "form with the set sequences ($copy)" 0 \
            "sequences: 1" "" "$spritepack" form "$scratch/$copy"
        grep -q '"TEKST01" 3 -2 0 0.25' "$scratch/out" || fail "$copy: the step is not there"
        cp "$scratch/$copy" "$scratch/before"
        expect "set frames from sequences ($copy)" 1 "" \
            "^spritepack: $scratch/walk.data: not a frame list" \
            "$spritepack" set "$scratch/$copy" spriteText.FrameList.Data "$scratch/walk.data"
        expect "set into a missing component ($copy)" 1 "" "no component named spriteNone$" \
            "$spritepack" set "$scratch/$copy" spriteNone.FrameList.Data "$frames"
        cmp -s "$scratch/before" "$scratch/$copy" || fail "$copy changed by a refused set"
    done
    head -c 4 "$scratch/form.bin" | grep -q TPF0 || fail "the binary form is no longer binary"
    ;;
writes)
    expect "pack onto a full device" 1 "" \
        "^spritepack: /dev/full: Cannot write file: No space left on device$" \
        "$spritepack" pack /dev/full "$source/tools/spritedemo/pictures/fish1.bmp"
    expect "formconv onto a full device" 1 "" \
        "^formconv: /dev/full: Cannot write file: No space left on device$" \
        "$formconv" --to-binary "$form" /dev/full
    expect "formconv into a pipe" 0 "^object MainForm: TFixForm" "" \
        "$formconv" --to-text "$source/tests/fixtures/forms/basic.bin" /dev/stdout
    # A FIFO waits for its reader at open, as the shell's > does, and the reader gets it all.
    "$formconv" --to-binary "$form" "$scratch/direct.bin" || fail "formconv into a file"
    mkfifo "$scratch/fifo"
    "$formconv" --to-binary "$form" "$scratch/fifo" 2>"$scratch/fifo.err" &
    writer=$!
    cat "$scratch/fifo" >"$scratch/from-fifo"
    wait "$writer" || fail "formconv into a FIFO: exit status $? ($(cat "$scratch/fifo.err"))"
    cmp -s "$scratch/direct.bin" "$scratch/from-fifo" || fail "the FIFO's reader missed bytes"
    rm -f "$scratch/fifo" "$scratch/direct.bin" "$scratch/from-fifo" "$scratch/fifo.err"
    # A reader that leaves early ends the tool with a message, never a wait: 400 KB of text
    # cannot fit the pipe.
    { printf 'object A: TB\n  Data = {\n'; head -c 200000 /dev/zero | od -An -v -tx1 |
        tr -d ' \n'; printf '}\nend\n'; } >"$scratch/big.txt"
    "$formconv" --to-binary "$scratch/big.txt" "$scratch/big.bin" || fail "a large form"
    "$formconv" --to-text "$scratch/big.bin" /dev/stdout 2>"$scratch/err" | head -c 10 >/dev/null
    status=${PIPESTATUS[0]}
    [ "$status" -eq 1 ] || fail "formconv into a pipe that closed: exit status $status"
    check_output "formconv into a pipe that closed" "$scratch/err" \
        "^formconv: /dev/stdout: Cannot write file: Broken pipe$" "error output"
    rm -f "$scratch/big.txt" "$scratch/big.bin"
    # A file that the user may not write is refused, as the shell refuses it; root may write
    # any, so the case runs as nobody.
    as_user() { if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; else "$@"; fi; }
    mkdir "$scratch/shared" && chmod 0777 "$scratch/shared"
    printf 'good' >"$scratch/shared/read-only.bin"
    chmod 0444 "$scratch/shared/read-only.bin"
    expect "formconv over a read-only file" 1 "" \
        "^formconv: $scratch/shared/read-only.bin: Cannot create file: Permission denied$" \
        as_user "$formconv" --to-binary "$form" "$scratch/shared/read-only.bin"
    [ "$(cat "$scratch/shared/read-only.bin")" = good ] || fail "a read-only file was replaced"
    rm -rf "$scratch/shared"
    # Outputs larger than the file-size limit (100 KiB) over good files that must survive.
    printf 'good' >"$scratch/out.bin"
    printf 'good' >"$scratch/out.data"
    "$spritepack" unpack "$frames" "$scratch/pictures" >/dev/null || fail "unpacking"
    limited() { (ulimit -f 100 && "$@"); }
    expect "formconv over the file-size limit" 1 "" \
        "^formconv: $scratch/out.bin: Cannot write file: File too large$" \
        limited "$formconv" --to-binary "$form" "$scratch/out.bin"
    expect "spritepack over the file-size limit" 1 "" \
        "^spritepack: $scratch/out.data: Cannot write file: File too large$" \
        limited "$spritepack" pack "$scratch/out.data" "$scratch"/pictures/TEKST*.bmp
    [ "$(cat "$scratch/out.bin")" = good ] || fail "formconv's failed write changed its output"
    [ "$(cat "$scratch/out.data")" = good ] || fail "spritepack's failed write changed its output"
    no_leftovers "failed writes" "$scratch"
    expect "a write that fits" 0 "^12 frames" "" \
        "$spritepack" pack "$scratch/out.data" "$scratch"/pictures/TEKST*.bmp
    no_leftovers "a write that fits" "$scratch"
    ;;
*)
    echo "unknown group $group"
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "$group: every case as expected"

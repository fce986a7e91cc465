#!/usr/bin/env bash
# The demo's stored form is what tools/spritedemo/make_form.sh makes with spritepack: a copy
# whose every Data is first replaced by something else comes back byte for byte the same.
#
#   DemoForm.sh SPRITEPACK SOURCE_DIR SCRATCH_DIR
set -euo pipefail
spritepack=$1 source=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
form=$source/tools/spritedemo/Spritedemo.txt
cp "$form" "$scratch/Spritedemo.txt"
printf '\0\0\0\0\0\0' >"$scratch/no-frames.data"
printf '\0\0' >"$scratch/no-sequences.data"
for sprite in spriteFish spriteJelly spriteBubble; do
    "$spritepack" set "$scratch/Spritedemo.txt" $sprite.FrameList.Data "$scratch/no-frames.data"
    "$spritepack" set "$scratch/Spritedemo.txt" $sprite.SequenceList.Data \
        "$scratch/no-sequences.data"
done
"$spritepack" set "$scratch/Spritedemo.txt" sbStage.Picture.Data \
    "$source/tools/spritedemo/pictures/pop1.bmp"
if cmp -s "$form" "$scratch/Spritedemo.txt"; then
    echo "replacing the Data changed nothing"
    exit 1
fi
bash "$source/tools/spritedemo/make_form.sh" "$spritepack" "$scratch/Spritedemo.txt"
if ! cmp "$form" "$scratch/Spritedemo.txt"; then
    echo "make_form.sh does not make tools/spritedemo/Spritedemo.txt"
    exit 1
fi
echo "the demo's form is made by spritepack"

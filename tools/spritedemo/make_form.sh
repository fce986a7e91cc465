#!/usr/bin/env bash
# Puts the demo's pictures and sequences into its stored form, Spritedemo.txt, with spritepack
# alone: each kind's frames (pictures/, drawn by draw_pictures.py) packed into its template
# sprite's FrameList.Data, its sequences/KIND.txt compiled into its SequenceList.Data, and the
# stage's picture into sbStage's Picture.Data. Everything else in the form (the sprites'
# settings, the stage's 3D settings, the handlers) is edited in Spritedemo.txt by hand.
#
#   tools/spritedemo/make_form.sh [SPRITEPACK [FORM]]
#       (default build/linux/tools/spritepack/spritepack and tools/spritedemo/Spritedemo.txt)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
spritepack=${1:-$here/../../build/linux/tools/spritepack/spritepack}
form=${2:-$here/Spritedemo.txt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# KIND SPRITE FRAME...: the frames in their order in the sprite's frame list.
put_kind() {
    local kind=$1 sprite=$2
    shift 2
    local pictures=()
    for frame in "$@"; do pictures+=("$here/pictures/$frame.bmp"); done
    "$spritepack" pack "$work/$kind.data" "${pictures[@]}" >/dev/null
    "$spritepack" compile "$here/sequences/$kind.txt" "$work/$kind-sequences.data"
    "$spritepack" set "$form" "$sprite.FrameList.Data" "$work/$kind.data"
    "$spritepack" set "$form" "$sprite.SequenceList.Data" "$work/$kind-sequences.data"
}

put_kind fish spriteFish fish1 fish2 fish3 fishhit
put_kind jelly spriteJelly jelly1 jelly2
put_kind bubble spriteBubble bubble1 bubble2 pop1 pop2
"$spritepack" set "$form" sbStage.Picture.Data "$here/pictures/stage.bmp"

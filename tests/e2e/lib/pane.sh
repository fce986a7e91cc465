# The stand-in for the display settings' preview pane (tests/e2e/about/preview_pane.cpp) under
# wine, for scripts that have sourced session.sh and set preview_pane to the program:
#   start_pane [leave]   starts it in the background (its pid in other_pid) and sets $pane to its
#                        window's handle; with "leave" it ends without destroying its window
#   pane_holds TEXT      true once it says that it holds TEXT ("child 152 112 child visible ...")
#   pane_says TEXT       true when it says that its window takes input as TEXT says
#   end_pane TEXT        ends its input and waits until it has said TEXT ("gone", "left") and ended

start_pane() {
    coproc PANE { exec wine "$preview_pane" "$@" 2>/dev/null; }
    other_pid=$PANE_PID
    pane=""
    read -r -t "$limit" pane <&"${PANE[0]}" || fail "the pane program did not start"
    pane=${pane%$'\r'}
}
# Asks the pane program one question; true when it answers $2 (the answer is kept in $work/$1.txt).
pane_answers() {
    local answer=""
    echo "$1" >&"${PANE[1]}"
    read -r -t 5 answer <&"${PANE[0]}" || return 1
    echo "${answer%$'\r'}" >"$work/$1.txt"
    [ "${answer%$'\r'}" = "$2" ]
}
pane_says() { pane_answers enabled "$1"; }
pane_holds() {
    saver_ended && fail "the program ended early"
    pane_answers child "$1"
}
end_pane() {
    exec {PANE[1]}>&-
    local line=""
    read -r -t "$limit" line <&"${PANE[0]}" || fail "the pane program did not report"
    [ "${line%$'\r'}" = "$1" ] || fail "the pane program said \"$line\", not \"$1\""
    wait "$other_pid" || true
    other_pid=""
}

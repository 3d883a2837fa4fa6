# X queries for the end-to-end driver (tests/e2e/window_manager.cpp), which
# sources this file in its host commands. Window ids are X's, 0x...

# The window that the window manager framed X window $1 in: its ancestor
# just below the root.
frame_of() {
    local window="$1" parent root
    root="$(xwininfo -root | awk '/Window id:/ { print $4 }')"
    while parent="$(xwininfo -children -id "$window" | awk '/Parent window id:/ { print $4 }')" &&
        [ -n "$parent" ] && [ "$parent" != "$root" ]; do
        window="$parent"
    done
    echo "$window"
}

# The viewable windows in the title bar of the frame around X window $1,
# left to right, one a line as "x y width height" on the screen: the
# window manager's buttons among them.
title_bar_windows() {
    local frame top bottom
    frame="$(frame_of "$1")"
    top="$(xwininfo -id "$frame" | awk '/Absolute upper-left Y:/ { print $4 }')"
    bottom=$((top + $(xprop -id "$1" _NET_FRAME_EXTENTS | awk -F '[=,]' '{ print $4 + 0 }')))
    for window in $(xwininfo -tree -id "$frame" | awk '/^ +0x/ { print $1 }'); do
        xwininfo -id "$window" | awk -v bottom="$bottom" '
            /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
            /Width:/ { w = $2 } /Height:/ { h = $2 } /Map State:/ { m = $3 }
            END { if (m == "IsViewable" && y + h <= bottom) print x, y, w, h }'
    done | sort -n -k1,1
}

# The ICCCM state of X window $1 (Normal, Iconic or Withdrawn) and whether
# it is mapped (IsViewable, IsUnMapped), on one line.
window_state() {
    local state
    state="$(xprop -id "$1" WM_STATE | awk '/window state:/ { print $3 }')"
    echo "${state:-Withdrawn} $(xwininfo -id "$1" | awk '/Map State:/ { print $3 }')"
}

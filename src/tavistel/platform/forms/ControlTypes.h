// The small types that controls and forms share: modifier and button states, mouse buttons,
// alignment, and the event signatures of mouse, keyboard and closing.
#pragma once

#include "tavistel/platform/classes/Event.h"
#include "tavistel/platform/classes/Set.h"

#include <cstdint>

namespace tav {

// The modifier keys and mouse buttons held during an input event.
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
// A set of keys and buttons held.
using TShiftState = TSet<TShiftStateItem>;

// The mouse's buttons.
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// How a control places itself in its parent: not at all, along one edge, or over all the
// space that the edge-aligned controls leave.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A point in pixels.
struct TPoint {
    // The horizontal coordinate.
    std::int32_t X = 0;
    // The vertical coordinate, downwards.
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A virtual-key code, passed by reference so that a handler can swallow it by setting 0.
using TKeyCode = std::uint16_t;

// A mouse button's event: the control, the button, the keys held, and X and Y in the control's
// client coordinates.
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
// A mouse move: the control, the keys and buttons held, and X and Y.
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
// A key's event: the control, the virtual-key code (0 swallows the key), and the modifier keys.
using TKeyEvent = TEvent<TObject*, TKeyCode&, TShiftState>;
// A character typed: the control, and the character (0 swallows it).
using TKeyPressEvent = TEvent<TObject*, char&>;

} // namespace tav

// The small types that controls and forms share: modifier and button states, mouse buttons,
// alignment, and the event signatures of mouse, keyboard and closing.
#pragma once

#include "tavistel/platform/classes/Event.h"
#include "tavistel/platform/classes/Set.h"

#include <cstdint>

namespace tav {

enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// How a control places itself in its parent: not at all, along one edge, or over all the
// space that the edge-aligned controls leave.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A virtual-key code, passed by reference so that a handler can swallow it by setting 0.
using TKeyCode = std::uint16_t;

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TKeyEvent = TEvent<TObject*, TKeyCode&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;

} // namespace tav

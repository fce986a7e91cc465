// Conversion between the binary form format and the text form format, directly and without
// the component classes, so that binary -> text -> binary gives the same bytes:
//
//   object MainForm: TFixForm
//     Caption = 'It''s'#9'tab'#233
//     Sides = [bsLeft, bsRight]
//     ThreeD.XDis = -2
//     Data = {
//       00017F80FEFF
//     }
//     object Widget1: TFixWidget
//     end
//   end
//
// Strings are quoted with ' and doubled quotes, characters outside printable ASCII written as
// #nnn; a text may also split a string into pieces joined by +. Binary data is hexadecimal in
// braces, 32 bytes a line; lists are items in parentheses. True, False and nil are the
// Boolean and empty values; other words are identifiers.
#pragma once

#include "tavistel/platform/classes/Streams.h"

namespace tav {

// Both write as they read, holding little beside the input (the text parser: the text), so
// that a failure may leave part of the output written.
//
// Fails with EReadError as form reading does (naming the offset).
void ObjectBinaryToText(TStream& Input, TStream& Output);
// Fails with EParserError naming the line.
void ObjectTextToBinary(TStream& Input, TStream& Output);

} // namespace tav

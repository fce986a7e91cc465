/*
 * These tests feed damaged or ill-fitting forms to the binary reader and to the two converters,
 * and compare the whole error message with its byte offset or line number. Binary input is patched
 * from a reference form, built byte by byte or converted from text, then passed to ReadError,
 * which also checks that the form is left empty, or to ConvertError. Errors in the text itself
 * arise earlier, in FromText, as EParserError, which neither helper catches. Input meant for the
 * reader must therefore parse first.
 */
#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/Reader.h"
#include "tavistel/platform/classes/Writer.h"
#include "tests/platform/classes/FixtureClasses.h"
#include "tests/platform/classes/FixtureFiles.h"

#include <functional>
#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace fixture;
using TBytes = std::vector<std::uint8_t>;

// EParserError passes through to the caller. The tests of text errors rely on that; the others use
// this as a short way to write a binary form.
TBytes FromText(std::string_view Text) {
    TReadOnlyMemoryStream in(Text.data(), Text.size());
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    return out.Bytes();
}

// basic.bin with Text written over the bytes at Offset (offsets from its walk).
TBytes Patched(std::size_t Offset, std::string_view Text) {
    // The length stays the same, so Offset plus the size of Text must not pass the end of the
    // form. No length prefix is adjusted for a patched name.
    TBytes bytes = ReferenceForm("basic.bin");
    std::copy(Text.begin(), Text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(Offset));
    return bytes;
}

// A form of components nested Depth deep, or with a property holding lists nested Depth deep.
TBytes Nested(int Depth, bool Lists) {
    // The root's header takes 15 bytes: 4 of signature, 1 + 8 for the class name and 1 + 1 for F.
    // With lists, Caption takes the next 8, so the tags start at offset 23 and the 33rd lies at 23
    // + 32 = 55.
    TMemoryStream s;
    WriteSignature(s);
    WriteShortString(s, "TFixForm");
    WriteShortString(s, "F");
    if (Lists) {
        WriteShortString(s, "Caption");
        // All lists are opened before the first is closed, so each holds the next one and the
        // innermost is empty.
        for (int i = 0; i < Depth; ++i) s.WriteLE(static_cast<std::uint8_t>(TValueType::vaList));
        for (int i = 0; i < Depth; ++i) WriteEndOfList(s);
    }
    // Ends the root's properties. It is needed even when there are none, since child components
    // follow it.
    WriteEndOfList(s);
    // Each panel lies inside the one before, as no child list has been ended yet. The root's part
    // takes 16 bytes, P0 to P9 take 14 each and later panels 15, so the 33rd, P32, starts at 16 +
    // 10 * 14 + 22 * 15 = 486.
    for (int i = 0; i < (Lists ? 0 : Depth); ++i) {
        WriteShortString(s, "TFixPanel");
        WriteShortString(s, "P" + std::to_string(i));
        WriteEndOfList(s);
    }
    // One end for the children of the root and one for those of each panel, hence <= and not <.
    for (int i = 0; i <= (Lists ? 0 : Depth); ++i) WriteEndOfList(s);
    return s.Bytes();
}

// The message of the exception that reading Bytes into a fresh form raises; checks that the
// failed read left no component behind.
std::string ReadError(const TBytes& Bytes) {
    RegisterFixtureClasses();
    TFixForm form;
    // Counted once the form exists, because the form counts itself and is still alive at the
    // comparison below.
    int live = LiveComponents();
    TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
    std::string message = "no error";
    try {
        ReadRootComponent(in, form);
    } catch (const EReadError& e) {
        message = e.Message();
    }
    // These checks suit a read that fails: components read successfully would trip the first two.
    // Widget1 must be null again, or it would point at a destroyed component.
    EXPECT_EQ(form.ComponentCount(), 0) << message;
    EXPECT_EQ(LiveComponents(), live) << message;
    EXPECT_EQ(form.Widget1, nullptr);
    EXPECT_FALSE(form.ComponentState().Contains(TComponentStateItem::csLoading));
    return message;
}

// No form is created here, so there is nothing to check for leftovers, and text written before the
// failure is dropped.
std::string ConvertError(const TBytes& Bytes) {
    TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
    TMemoryStream out;
    try {
        ObjectBinaryToText(in, out);
    } catch (const EReadError& e) {
        return e.Message();
    }
    return "no error";
}

TEST(BadForm, EveryTruncationFailsWithReadError) {
    const TBytes full = ReferenceForm("basic.bin");
    // Runs from empty input to one byte short of the form; at the full length nothing would be
    // cut.
    for (std::size_t length = 0; length < full.size(); ++length) {
        const TBytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(ReadError(cut), "Stream read error") << length;
        EXPECT_EQ(ConvertError(cut), "Stream read error") << length;
    }
}

TEST(BadForm, DamagedBytesNameWhatAndWhere) {
    // An unknown tag is reported where it stands, a bad value at the start of its property, a bad
    // component at the start of its class name. For Buddy, the name starts at 279 with its length
    // byte and ends at 284, a tag and a length byte follow, and the target's 7 letters fill 287 to
    // 293, so patching 293 gives Widget9. The length at 373 is little-endian: FF FF FF 7F is
    // 2147483647, more than the stream holds, and FF FF FF FF is -1.
    const std::vector<std::pair<TBytes, std::string>> cases = {
        {Patched(0, "TPF1"), "Invalid stream format: no TPF0 signature at offset 0"},
        {Patched(12, "k"), "A form of class TFixFork cannot be read into a TFixForm at offset 4"},
        {Patched(50, "\x05"), "Unknown value tag $05 at offset 50"},
        {Patched(50, "\xF0"), "Unknown value tag $F0 at offset 50"},
        {Patched(97, "x"), "Class TFixWidgex not found at offset 87"},
        {Patched(119, "x"), "Unknown property Widget1.Captiox of class TFixWidget at offset 112"},
        {Patched(129, "\x08"), "Invalid value for property Widget1.X at offset 127"},
        {Patched(151, "x"), "Invalid value for property Widget1.HitTest at offset 135"},
        {Patched(160, "x"), "Invalid value for property Widget1.Sides at offset 152"},
        {Patched(187, "x"), "Invalid value for property Widget1.Color at offset 175"},
        {Patched(293, "9"),
         "Unresolved reference to Widget9 in property Widget1.Buddy at offset 279"},
        {Patched(314, "x"), "Method WidgetClicx not found in class TFixForm at offset 294"},
        {Patched(373, "\xFF\xFF\xFF\x7F"), "Stream read error"},
        {Patched(373, "\xFF\xFF\xFF\xFF"), "Negative length -1 of binary data at offset 373"},
        {Patched(413, "1"), "A component named Widget1 already exists at offset 395"},
        {Nested(33, false), "Components nested deeper than 32 levels at offset 486"},
        {Nested(33, true), "Lists nested deeper than 32 levels at offset 55"},
    };
    for (const auto& [bytes, message] : cases) EXPECT_EQ(ReadError(bytes), message);
    // The deepest nesting allowed must still read. The form owns all 32 panels, however deep they
    // lie, so they all count. The ReadError calls above have already registered TFixPanel.
    TFixForm deepest;
    TBytes limit = Nested(32, false);
    TReadOnlyMemoryStream in(limit.data(), limit.size());
    ReadRootComponent(in, deepest);
    EXPECT_EQ(deepest.ComponentCount(), 32);
    EXPECT_EQ(ConvertError(Nested(33, true)), "Lists nested deeper than 32 levels at offset 55");
    EXPECT_EQ(ConvertError(Patched(50, "\x05")), "Unknown value tag $05 at offset 50");
}

TEST(BadForm, ValuesThatDoNotFitTheirProperty) {
    // Body becomes the properties of W. Before it lie 15 bytes of root header, 1 that ends the
    // root's properties, 11 for TFixWidget and 2 for W, so the first property starts at 29.
    auto form = [](std::string_view Body) {
        return FromText("object F: TFixForm\n"
                        "  object W: TFixWidget\n" +
                        std::string(Body) +
                        "\n  end\n"
                        "  object B: TFixBlob\n"
                        "  end\n"
                        "end\n");
    };
    // All of these parse as text; the reader refuses them once it knows the property. Resized is a
    // published method of the form but takes an extra int, so it is found and then rejected. Data
    // belongs to TFixBlob, so a widget does not know it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ThreeD = 5", "Property W.ThreeD cannot hold a value at offset 29"},
        {"ThreeD.Depth = 5", "Unknown property W.ThreeD.Depth of class TFixWidget at offset 29"},
        {"Caption.Length = 5",
         "Unknown property W.Caption.Length of class TFixWidget at offset 29"},
        {"Caption = {00}", "Invalid value for property W.Caption at offset 29"},
        {"X = 'ten'", "Invalid value for property W.X at offset 29"},
        {"Visible = 1", "Invalid value for property W.Visible at offset 29"},
        {"Color = clNope", "Invalid value for property W.Color at offset 29"},
        {"Sides = [bsTop]", "Invalid value for property W.Sides at offset 29"},
        {"Buddy = 5", "Invalid value for property W.Buddy at offset 29"},
        {"OnClick = 5", "Invalid value for property W.OnClick at offset 29"},
        {"OnClick = Resized", "Method Resized does not fit event W.OnClick at offset 29"},
        {"Data = {00}", "Unknown property W.Data of class TFixWidget at offset 29"},
    };
    for (const auto& [body, message] : cases) EXPECT_EQ(ReadError(form(body)), message) << body;
    // TFixBlob is two letters shorter than TFixWidget, which moves the property to 27. Size is
    // published without a setter.
    EXPECT_EQ(ReadError(FromText("object F: TFixForm\n"
                                 "  object B: TFixBlob\n    Size = 5\n  end\n"
                                 "end\n")),
              "Property B.Size is read-only at offset 27");
    EXPECT_EQ(ReadError(FromText("object F: TFixForm\n"
                                 "  object B: TFixBlob\n    Data = 'bytes'\n  end\n"
                                 "end\n")),
              "Invalid value for property B.Data at offset 27");
    // The form's field Blob1 is typed for a TFixBlob. The error names the start of the component,
    // right after the root's empty property list.
    EXPECT_EQ(ReadError(FromText("object F: TFixForm\n"
                                 "  object Blob1: TFixWidget\n  end\n"
                                 "end\n")),
              "Field Blob1 of TFixForm cannot hold a TFixWidget at offset 16");
}

TEST(BadForm, AComponentThatItsHolderWouldNotWriteBackIsRefused) {
    // A widget does not store children: Widget2 would vanish at the next write, and the
    // reference to it would no longer resolve.
    EXPECT_EQ(ReadError(FromText("object F: TFixForm\n"
                                 "  object Widget1: TFixWidget\n"
                                 "    Buddy = Widget2\n"
                                 "    object Widget2: TFixWidget\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n")),
              "Component Widget2 cannot be a child of Widget1 at offset 51");
    // The panel may hold B, so the refusal comes one level further in: B starts at 29 and takes 9
    // + 2 + 1 bytes, which puts W at 41.
    EXPECT_EQ(ReadError(FromText("object F: TFixForm\n"
                                 "  object P: TFixPanel\n"
                                 "    object B: TFixBlob\n"
                                 "      object W: TFixWidget\n"
                                 "      end\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n")),
              "Component W cannot be a child of B at offset 41");
    // Held by a panel, the same widget reads, writes and reads back.
    RegisterFixtureClasses();
    // Widget1 refers to Widget2 before that component has been read, so this also covers a forward
    // reference.
    const TBytes held = FromText("object F: TFixForm\n"
                                 "  object Widget1: TFixWidget\n"
                                 "    Buddy = Widget2\n"
                                 "  end\n"
                                 "  object P: TFixPanel\n"
                                 "    object Widget2: TFixWidget\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n");
    TFixForm form;
    TReadOnlyMemoryStream in(held.data(), held.size());
    ReadRootComponent(in, form);
    TMemoryStream written;
    WriteRootComponent(written, form);
    // A second form, so that its fields and references can come from the written bytes alone.
    TFixForm again;
    // Writing leaves the position at the end, and reading has to begin at the signature.
    written.SetPosition(0);
    ReadRootComponent(written, again);
    ASSERT_NE(again.Widget1, nullptr);
    EXPECT_EQ(again.Widget1->Buddy, again.Widget2);
    EXPECT_EQ(again.Widget2->GetParentComponent(), again.FindComponent("P"));
}

TEST(BadForm, TextErrorsNameTheLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"object F: TFixForm\n  Caption 'x'\nend\n", "Line 2: expected = after property Caption"},
        {"object F: TFixForm\n  Caption = 'x\nend\n", "Line 2: unterminated string"},
        {"object F: TFixForm\n  Caption = 'x' +\nend\n", "Line 3: a string expected after +"},
        {"object F: TFixForm\n  Caption = #256\nend\n", "Line 2: character code #256 above 255"},
        {"object F: TFixForm\n  X = 1.5\nend\n", "Line 2: floating-point values are not supported"},
        {"object F: TFixForm\n  X = 2147483648\nend\n", "Line 2: integer out of range"},
        {"object F: TFixForm\n  X = 99999999999\nend\n", "Line 2: number out of range"},
        {"object F: TFixForm\n  X = -\nend\n", "Line 2: digits expected"},
        {"object F: TFixForm\n  Data = {0A0}\nend\n",
         "Line 2: hexadecimal digit pairs expected in binary data"},
        {"object F: TFixForm\n  Sides = [a b]\nend\n", "Line 2: expected , or ] in a set"},
        {"object F: TFixForm\n  Sides = [a,]\nend\n", "Line 2: identifier expected"},
        {"object F: TFixForm\n  X = <item end>\nend\n", "Line 2: unexpected character '<'"},
        {"object F: TFixForm\n  X = \n", "Line 3: unexpected end of text, a value expected"},
        {"object F: TFixForm\n  object W: TFixWidget\n  end\n  X = 1\nend\n",
         "Line 4: property X after a child object"},
        {"object F: TFixForm\n", "Line 2: identifier expected"},
        {"object F: TFixForm\nend\nend\n", "Line 3: text after the final end"},
        {"inherited F: TFixForm\nend\n", "Line 1: inherited and inline objects are not supported"},
        {"object 9F: TFixForm\nend\n", "Line 1: invalid identifier '9F'"},
        {"object F: TFixForm\n  X = " + std::string(40, '(') + "\nend\n",
         "Line 2: lists nested deeper than 32 levels"},
        {"object F: TFixForm\n  " + std::string(256, 'P') + " = 1\nend\n",
         "Line 2: identifier longer than 255 characters"},
    };
    for (const auto& [text, message] : cases) {
        try {
            FromText(text);
            ADD_FAILURE() << text;
        } catch (const EParserError& e) {
            EXPECT_EQ(e.Message(), message) << text;
        }
    }
    std::string deep;
    for (int i = 0; i < 34; ++i) deep += "object P: TFixPanel\n";
    try {
        FromText(deep);
        ADD_FAILURE();
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message(), "Line 34: objects nested deeper than 32 levels");
    }
}

// Objects and lists count together against one limit of nesting below the root: a list in a
// property of an object at depth d is at depth d + 1. Both converters and the reader agree.
TEST(BadForm, ObjectsAndListsShareOneNestingLimit) {
    // A sum of 32 is accepted and one of 33 refused, however it is split: 16 + 16 passes, 16 + 17
    // does not.
    const struct {
        int Objects, Lists;
        bool Accepted;
    } cases[] = {
        {32, 0, true}, {33, 0, false}, {0, 32, true},  {0, 33, false},
        {31, 1, true}, {31, 2, false}, {16, 16, true}, {16, 17, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Objects) + " objects, " + std::to_string(c.Lists) + " lists");
        // The text, and the same form in binary, written by hand since the text may be refused.
        std::string text = "object F: TFixForm\n";
        TMemoryStream binary;
        WriteSignature(binary);
        WriteShortString(binary, "TFixForm");
        WriteShortString(binary, "F");
        // Each pass ends the properties of the enclosing object and opens the next one inside it,
        // so that X lands in the deepest.
        for (int i = 0; i < c.Objects; ++i) {
            text += "object P" + std::to_string(i) + ": TFixPanel\n";
            WriteEndOfList(binary); // no properties
            WriteShortString(binary, "TFixPanel");
            WriteShortString(binary, "P" + std::to_string(i));
        }
        const std::string lists(static_cast<std::size_t>(c.Lists), '(');
        // Two lists give (()). Without lists X gets a plain 1, so that the property still has a
        // value.
        text += "X = " + (c.Lists == 0 ? "1" : lists + std::string(lists.size(), ')')) + "\n";
        WriteShortString(binary, "X");
        for (int i = 0; i < c.Lists; ++i)
            binary.WriteLE(static_cast<std::uint8_t>(TValueType::vaList));
        for (int i = 0; i < c.Lists; ++i) WriteEndOfList(binary);
        if (c.Lists == 0) WriteValue(binary, TFormValue::OfInteger(1));
        WriteEndOfList(binary); // properties of the deepest
        for (int i = 0; i <= c.Objects; ++i) {
            WriteEndOfList(binary); // children
            text += "end\n";
        }
        bool textAccepted = true;
        try {
            // If the parser throws, the comparison does not take place and the handler clears the
            // flag instead.
            EXPECT_EQ(FromText(text), binary.Bytes());
        } catch (const EParserError& e) {
            textAccepted = false;
            EXPECT_NE(e.Message().find("nested deeper than 32 levels"), std::string::npos)
                << e.Message();
        }
        EXPECT_EQ(textAccepted, c.Accepted);
        // Refused depths are tried here too, as the binary was built without the parser.
        const std::string converted = ConvertError(binary.Bytes());
        if (c.Accepted)
            EXPECT_EQ(converted, "no error");
        else
            EXPECT_NE(converted.find("nested deeper than 32 levels"), std::string::npos)
                << converted;
    }
}

} // namespace
} // namespace tav

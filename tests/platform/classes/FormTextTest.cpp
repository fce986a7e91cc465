/*
 * Converts forms between their binary and text shapes and compares the results with stored files
 * or literal text. ToText and ToBinary each run one direction through memory streams, and chaining
 * them shows which canonical spelling an input ends up with. The conversions work on bytes alone;
 * the nested test also registers the fixture classes, because it goes on to build real components
 * from the binary and write them out again.
 */
#include "tavistel/platform/classes/FormText.h"

#include "tavistel/platform/classes/Reader.h"
#include "tavistel/platform/classes/Writer.h"
#include "tests/platform/classes/FixtureClasses.h"
#include "tests/platform/classes/FixtureFiles.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace fixture;

std::vector<std::uint8_t> ToText(const std::vector<std::uint8_t>& Binary) {
    TReadOnlyMemoryStream in(Binary.data(), Binary.size());
    TMemoryStream out;
    ObjectBinaryToText(in, out);
    return out.Bytes();
}

std::vector<std::uint8_t> ToBinary(const std::vector<std::uint8_t>& Text) {
    TReadOnlyMemoryStream in(Text.data(), Text.size());
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    return out.Bytes();
}

std::vector<std::uint8_t> Bytes(std::string_view Text) {
    return {Text.begin(), Text.end()};
}

// Each direction is compared with its stored file and not just with the other, so two matching
// mistakes could not cancel out.
TEST(FormText, SharedFixturesConvertBothWaysExactly) {
    for (const std::string name : {"basic", "edges"}) {
        std::vector<std::uint8_t> binary = ReferenceForm(name + ".bin");
        std::vector<std::uint8_t> text = ReferenceForm(name + ".txt");
        EXPECT_EQ(AsText(ToText(binary)), AsText(text)) << name;
        EXPECT_EQ(ToBinary(text), binary) << name;
    }
}

TEST(FormText, NestedComponentsAndBinaryDataRoundTrip) {
    RegisterFixtureClasses();
    std::vector<std::uint8_t> text = OwnForm("nested.txt");
    std::vector<std::uint8_t> binary = ToBinary(text);
    EXPECT_EQ(ToText(binary), text);

    TFixForm form;
    TReadOnlyMemoryStream in(binary.data(), binary.size());
    ReadRootComponent(in, form);
    // The expected nesting is Panel1 in the form, Panel2 and Widget1 in Panel1, and Blob1 in
    // Panel2. Lookup still goes through the form for all four, so GetParentComponent is what shows
    // the nesting.
    auto* panel1 = form.FindComponent("Panel1");
    auto* panel2 = form.FindComponent("Panel2");
    auto* blob = dynamic_cast<TFixBlob*>(form.FindComponent("Blob1"));
    auto* widget = dynamic_cast<TFixWidget*>(form.FindComponent("Widget1"));
    // Stops the test before a null pointer is used below.
    ASSERT_TRUE(panel1 && panel2 && blob && widget);
    EXPECT_EQ(panel1->GetParentComponent(), &form);
    EXPECT_EQ(panel2->GetParentComponent(), panel1);
    EXPECT_EQ(blob->GetParentComponent(), panel2);
    EXPECT_EQ(widget->GetParentComponent(), panel1);
    EXPECT_EQ(widget->Buddy, blob);
    EXPECT_EQ(blob->Caption, "Inner \x80 blob");
    EXPECT_EQ(blob->Size(), 40);
    EXPECT_EQ(blob->Data[39], 0x27);

    // Closes the circle from text to objects and back: the writer must reproduce nesting, binary
    // data and the reference to Blob1 exactly.
    TMemoryStream out;
    WriteRootComponent(out, form);
    EXPECT_EQ(out.Bytes(), binary);
}

// What people write by hand reads the same as the canonical text.
TEST(FormText, AcceptsTheOtherSpellingsOfValues) {
    // A hexadecimal number wraps to a signed 32-bit value: $80000005 is 2147483653, less
    // 4294967296 gives -2147483643. Adjacent quoted and numbered characters join into one string,
    // as #$41#66'c' does to give 'ABc'.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'ab' +\n      'cd'#65", "'abcdA'"},
        {"#$41#66'c'", "'ABc'"},
        {"''", "''"},
        {"$7F", "127"},
        {"$80000005", "-2147483643"},
        {"+12", "12"},
        {"-2147483648", "-2147483648"},
        {"true", "True"},
        {"NIL", "nil"},
        {"Form2.Button1", "Form2.Button1"},
        {"[ bsLeft ,bsRight ]", "[bsLeft, bsRight]"},
        {"{ 0a 0B\n 0c }", "{\n    0A0B0C\n  }"},
        {"{}", "{\n  }"},
        {"( 1 'x' ( ) )", "(\n    1\n    'x'\n    ())"},
    };
    for (const auto& [written, canonical] : cases) {
        // The frame is irregular as well: capitals in the keywords, an extra blank line and the
        // value on a line of its own must all disappear from the result.
        std::string text = "OBJECT Root: TFixForm\n\n  Value =\n    " + written + "\nEnd\n";
        EXPECT_EQ(AsText(ToText(ToBinary(Bytes(text)))),
                  "object Root: TFixForm\n  Value = " + canonical + "\nend\n")
            << written;
    }
}

TEST(FormText, UnnamedComponentsAndOddPropertyNames) {
    // What follows the word decides its meaning: "object = 2" is a property, while "object
    // TFixWidget" opens a child. In the same way "end = 1" does not close the component.
    const std::string text = "object TFixForm\n"
                             "  end = 1\n"
                             "  object = 2\n"
                             "  object TFixWidget\n"
                             "  end\n"
                             "end\n";
    EXPECT_EQ(AsText(ToText(ToBinary(Bytes(text)))), text);
}

} // namespace
} // namespace tav

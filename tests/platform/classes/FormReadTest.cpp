/*
 * Streams reference binary forms into fixture components and compares the objects that result with
 * expected values, setter logs and event bindings. A test loads bytes, wraps them in a read-only
 * stream and hands that to ReadRootComponent, which fills a root that already exists; children are
 * then looked up by name. Expected property values stand in tables whose cells V turns into one
 * variant type. The expected setter order is derived from a walk file that belongs to the form.
 * The setter and loaded logs outlive a single test, so they are cleared before a read.
 */
#include "tavistel/platform/classes/Reader.h"
#include "tests/platform/classes/FixtureClasses.h"
#include "tests/platform/classes/FixtureFiles.h"

#include <concepts>
#include <gtest/gtest.h>
#include <sstream>
#include <variant>

namespace tav {
namespace {

using namespace fixture;

using TValue = std::variant<std::int64_t, std::string>;

// One comparison: What is printed when Actual and Wanted differ. Both values are taken when the
// table is built, so a form must be read before its rows are made.
struct TRow {
    std::string What;
    TValue Actual;
    TValue Wanted;
};

// Puts integers of different widths, and bool, into the same alternative, so a Visible of true
// equals V(1). Variants compare equal only if their alternatives match too: V(0) never equals
// V("").
template <std::integral T>
TValue V(T Value) {
    return static_cast<std::int64_t>(Value);
}
TValue V(const std::string& Value) {
    return Value;
}
// Reads up to the first NUL. Text with embedded zeros has to come in as a std::string with an
// explicit length, as the Blob1.Data row does.
TValue V(const char* Value) {
    return std::string(Value);
}
// Compares sets by their bits. The braces refuse a narrowing conversion, so this compiles only
// while the type of Bits() fits in a signed 64-bit integer.
TValue V(TBorderSides Value) {
    return std::int64_t{Value.Bits()};
}
TValue V(THitTest Value) {
    return static_cast<std::int64_t>(Value);
}
// References are compared by the name of the component they point to, and a null pointer becomes
// "nil", which the Plain.Buddy row expects.
TValue V(const TComponent* Value) {
    return Value ? Value->Name() : "nil";
}

class FormRead : public ::testing::Test {
protected:
    // Runs after the form member has been constructed, so the clearing also drops whatever earlier
    // tests or that construction put into the logs.
    void SetUp() override {
        RegisterFixtureClasses();
        SetterLog().clear();
        TFixComponent::LoadedLog().clear();
    }

    // Fills the existing form instead of creating a root. The stream gets a bare pointer and a
    // size, so bytes has to stay alive until the read returns.
    void Read(const std::string& Fixture) {
        std::vector<std::uint8_t> bytes = ReferenceForm(Fixture);
        TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
        ReadRootComponent(stream, form);
    }

    // Throws instead of asserting because ASSERT macros need a function that returns void. A
    // component of another type than T fails like a missing one, since the cast gives null in both
    // cases.
    template <typename T>
    T& Child(const std::string& Name) {
        auto* c = dynamic_cast<T*>(form.FindComponent(Name));
        if (!c) throw std::runtime_error("no " + Name);
        return *c;
    }

    // The root that Read fills and Child searches. GoogleTest builds a new fixture object for each
    // test, so no values carry over from one test to the next.
    TFixForm form;
};

// "Widget1.Caption", ... in the order in which the fixture's walk lists the properties.
std::vector<std::string> WalkedProperties(const std::string& Fixture) {
    // Rows are split at tabs, and a PROP row with "Widget1" in cell 5 and "Caption" in cell 6
    // gives "Widget1.Caption". An empty last cell is not produced by getline, so a row that ends
    // right after its sixth tab has six cells and is skipped.
    std::istringstream walk(AsText(ReferenceForm(Fixture + ".walk.tsv")));
    std::vector<std::string> properties;
    for (std::string line; std::getline(walk, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
        if (cells.size() > 6 && cells[3] == "PROP") properties.push_back(cells[5] + "." + cells[6]);
    }
    return properties;
}

TEST_F(FormRead, BasicGivesEveryValueOfItsText) {
    Read("basic.bin");
    ASSERT_EQ(form.ComponentCount(), 4);
    auto& w1 = Child<TFixWidget>("Widget1");
    auto& w2 = Child<TFixWidget>("Widget2");
    auto& w3 = Child<TFixWidget>("Widget3");
    auto& blob = Child<TFixBlob>("Blob1");
    // 0x8000000F alone is an unsigned literal worth 2147483663; the cast makes the wanted
    // BackColor -2147483633. The Blob1.Data text has zeros inside, so its length of 16 is passed
    // along: 6 raw bytes, 4 letters, 2 zeros and 4 more characters.
    const std::vector<TRow> rows = {
        {"MainForm.Name", V(form.Name()), V("MainForm")},
        {"MainForm.Caption", V(form.Caption), V("Main form")},
        {"MainForm.Interval", V(form.Interval), V(250)},
        {"MainForm.Active", V(form.Active), V(1)},
        {"Widget1.Tag", V(w1.Tag()), V(5)},
        {"Widget1.Caption", V(w1.Caption), V("First")},
        {"Widget1.X", V(w1.X), V(10)},
        {"Widget1.Y", V(w1.Y), V(-20)},
        {"Widget1.Visible", V(w1.Visible), V(1)},
        {"Widget1.HitTest", V(w1.HitTest), V(THitTest::htPixel)},
        {"Widget1.Sides", V(w1.Sides), V(TBorderSides{TBorderSide::bsLeft, TBorderSide::bsRight})},
        {"Widget1.Color", V(w1.Color), V(0x0000FF)},
        {"Widget1.BackColor", V(w1.BackColor), V(1193046)},
        {"Widget1.ThreeD.Enabled", V(w1.ThreeD->Enabled), V(1)},
        {"Widget1.ThreeD.XDis", V(w1.ThreeD->XDis), V(1)},
        {"Widget1.ThreeD.YDis", V(w1.ThreeD->YDis), V(-2)},
        {"Widget1.ThreeD.ZDis", V(w1.ThreeD->ZDis), V(300)},
        {"Widget1.ThreeD.DiaF", V(w1.ThreeD->DiaF), V(70000)},
        {"Widget1.Buddy", V(w1.Buddy), V("Widget3")},
        {"Blob1.Caption", V(blob.Caption), V("Blob")},
        {"Blob1.Data", V(std::string(blob.Data.begin(), blob.Data.end())),
         V(std::string("\x00\x01\x7F\x80\xFE\xFF"
                       "TPF0\x00\x00\r\n\tA",
                       16))},
        {"Widget2.Tag", V(w2.Tag()), V(0)},
        {"Widget2.Caption", V(w2.Caption), V("It's\ttab\xE9")},
        {"Widget2.X", V(w2.X), V(0)},
        {"Widget2.Visible", V(w2.Visible), V(0)},
        {"Widget2.HitTest", V(w2.HitTest), V(THitTest::htNone)},
        {"Widget2.Sides", V(w2.Sides), V(TBorderSides{})},
        {"Widget2.Color", V(w2.Color), V(0)},
        {"Widget2.BackColor", V(w2.BackColor), V(static_cast<std::int32_t>(0x8000000F))},
        {"Widget2.ThreeD.Enabled", V(w2.ThreeD->Enabled), V(0)},
        {"Widget2.Buddy", V(w2.Buddy), V("Widget1")},
        {"Widget3.Caption", V(w3.Caption), V("")},
        {"Widget3.X", V(w3.X), V(32767)},
        {"Widget3.Y", V(w3.Y), V(-32768)},
        {"Widget3.Visible", V(w3.Visible), V(1)},
        {"Widget3.HitTest", V(w3.HitTest), V(THitTest::htRect)},
        {"Widget3.Sides", V(w3.Sides), V(TBorderSides{TBorderSide::bsRight})},
        {"Widget3.Color", V(w3.Color), V(200)},
        {"Widget3.BackColor", V(w3.BackColor), V(-1)},
        {"Widget3.ThreeD.XDis", V(w3.ThreeD->XDis), V(-128)},
        {"Widget3.ThreeD.YDis", V(w3.ThreeD->YDis), V(127)},
        {"Widget3.ThreeD.ZDis", V(w3.ThreeD->ZDis), V(-129)},
        {"Widget3.ThreeD.DiaF", V(w3.ThreeD->DiaF), V(128)},
        {"Widget3.Buddy", V(w3.Buddy), V("Blob1")},
    };
    for (const TRow& row : rows) EXPECT_EQ(row.Actual, row.Wanted) << row.What;
}

TEST_F(FormRead, EdgesGivesEveryValueOfItsTextAndKeepsDefaults) {
    Read("edges.bin");
    auto& a = Child<TFixEdge>("EdgeA");
    auto& b = Child<TFixEdge>("EdgeB");
    auto& plain = Child<TFixWidget>("Plain");
    // Repeats the alphabet up to the wanted length: cycle("0123456789", 256) ends in '5', because
    // 255 % 10 is 5. The alphabet must not be empty, since its size is the divisor.
    auto cycle = [](std::string_view Alphabet, std::size_t Length) {
        std::string s;
        for (std::size_t i = 0; i < Length; ++i) s += Alphabet[i % Alphabet.size()];
        return s;
    };
    // Rows marked (default) expect the value the object holds without the form setting it. EdgeA
    // and EdgeB swap roles: IntDef42 stays 42 in one and becomes -42 in the other, while IntDef42b
    // goes from 42 to 0, so a zero must be stored like any other value. The integers lie on both
    // sides of the one-byte and two-byte limits, such as -128 and -129.
    const std::vector<TRow> rows = {
        {"EdgeForm.Interval (default)", V(form.Interval), V(100)},
        {"EdgeForm.Caption", V(form.Caption), V("")},
        {"EdgeA.Str255", V(a.Str255), V(cycle("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 255))},
        {"EdgeA.Str256", V(a.Str256), V(cycle("0123456789", 256))},
        {"EdgeA.Str300", V(a.Str300), V(cycle("abcdefghijklmnopqrstuvwxyz", 300))},
        {"EdgeA.IntM1", V(a.IntM1), V(-1)},
        {"EdgeA.IntM128", V(a.IntM128), V(-128)},
        {"EdgeA.IntM129", V(a.IntM129), V(-129)},
        {"EdgeA.IntM32768", V(a.IntM32768), V(-32768)},
        {"EdgeA.IntM32769", V(a.IntM32769), V(-32769)},
        {"EdgeA.IntMin", V(a.IntMin), V(INT32_MIN)},
        {"EdgeA.IntMax", V(a.IntMax), V(INT32_MAX)},
        {"EdgeA.Int127", V(a.Int127), V(127)},
        {"EdgeA.Int128", V(a.Int128), V(128)},
        {"EdgeA.Int32767", V(a.Int32767), V(32767)},
        {"EdgeA.Int32768", V(a.Int32768), V(32768)},
        {"EdgeA.BoolTrue", V(a.BoolTrue), V(1)},
        {"EdgeA.SetOne", V(a.SetOne), V(TBorderSides{TBorderSide::bsRight})},
        {"EdgeA.SetBoth", V(a.SetBoth), V(TBorderSides{TBorderSide::bsLeft, TBorderSide::bsRight})},
        {"EdgeA.SetDefEmpty (default)", V(a.SetDefEmpty), V(TBorderSides{})},
        {"EdgeA.IntDef42 (default)", V(a.IntDef42), V(42)},
        {"EdgeA.IntDef42b", V(a.IntDef42b), V(0)},
        {"EdgeA.EnumDef (default)", V(a.EnumDef), V(THitTest::htRect)},
        {"EdgeA.BoolDefFalse (default)", V(a.BoolDefFalse), V(0)},
        {"EdgeA.BoolDefTrue", V(a.BoolDefTrue), V(0)},
        {"EdgeB.IntMin", V(b.IntMin), V(0)},
        {"EdgeB.BoolTrue", V(b.BoolTrue), V(0)},
        {"EdgeB.SetBoth", V(b.SetBoth), V(TBorderSides{})},
        {"EdgeB.SetDefEmpty", V(b.SetDefEmpty), V(TBorderSides{TBorderSide::bsLeft})},
        {"EdgeB.IntDef42", V(b.IntDef42), V(-42)},
        {"EdgeB.IntDef42b (default)", V(b.IntDef42b), V(42)},
        {"EdgeB.EnumDef", V(b.EnumDef), V(THitTest::htNone)},
        {"EdgeB.BoolDefFalse", V(b.BoolDefFalse), V(1)},
        {"EdgeB.BoolDefTrue (default)", V(b.BoolDefTrue), V(1)},
        {"Plain.Visible (default)", V(plain.Visible), V(1)},
        {"Plain.Color (default)", V(plain.Color), V(0xFFFFFF)},
        {"Plain.BackColor", V(plain.BackColor), V(0)},
        {"Plain.Buddy", V(plain.Buddy), V("nil")},
    };
    for (const TRow& row : rows) EXPECT_EQ(row.Actual, row.Wanted) << row.What;
}

TEST_F(FormRead, SettersRunInStreamOrderAndReferencesLast) {
    for (const std::string fixture : {"basic", "edges"}) {
        // Without clearing here, the entries of "basic" would stand before those of "edges" in the
        // second round. Each round also has its own root.
        SetterLog().clear();
        TFixForm root;
        std::vector<std::uint8_t> bytes = ReferenceForm(fixture + ".bin");
        TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
        ReadRootComponent(stream, root);
        // Buddy entries are held back and appended in walk order: A.Buddy, A.X, B.Buddy becomes
        // A.X, A.Buddy, B.Buddy. A reference may name a component that comes later, as Widget1
        // does with Widget3, so it can be set only once that one exists.
        std::vector<std::string> expected, references;
        // Tag is the component's own field and records nothing.
        for (const std::string& p : WalkedProperties(fixture))
            if (!p.ends_with(".Tag")) (p.ends_with(".Buddy") ? references : expected).push_back(p);
        expected.insert(expected.end(), references.begin(), references.end());
        EXPECT_EQ(SetterLog(), expected) << fixture;
    }
}

TEST_F(FormRead, ComponentsLandInRootFieldsAndGetLoadedInReadingOrder) {
    Read("basic.bin");
    EXPECT_EQ(form.Widget1, form.FindComponent("Widget1"));
    EXPECT_EQ(form.Widget2, form.FindComponent("Widget2"));
    EXPECT_EQ(form.Widget3, form.FindComponent("Widget3"));
    EXPECT_EQ(form.Blob1, form.FindComponent("Blob1"));
    // The root comes first, then the children; Blob1 between the widgets shows that the order
    // follows neither type nor name.
    EXPECT_EQ(TFixComponent::LoadedLog(),
              (std::vector<std::string>{"MainForm", "Widget1", "Blob1", "Widget2", "Widget3"}));
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (TComponent* c : {static_cast<TComponent*>(&form), form.FindComponent("Blob1")})
        EXPECT_FALSE(c->ComponentState().Contains(TComponentStateItem::csLoading));
}

TEST_F(FormRead, EventsAreBoundToTheRootsMethodsByName) {
    Read("basic.bin");
    // The handlers are called directly and record their name and sender in Calls. Two widgets
    // share WidgetClick, so the sender is what tells their entries apart.
    form.OnActivate(&form);
    form.Widget1->OnClick(form.Widget1);
    form.Widget3->OnClick(form.Widget3);
    form.Widget2->OnClick(form.Widget2); // unassigned: nothing happens
    form.Blob1->OnChange(form.Blob1);
    EXPECT_EQ(form.Calls,
              (std::vector<std::string>{"FormActivate(MainForm)", "WidgetClick(Widget1)",
                                        "WidgetClick(Widget3)", "BlobChange(Blob1)"}));
    // An event that the form leaves unset tests as false, and a bound one keeps both the method's
    // name and the object it runs on, here the root.
    EXPECT_FALSE(form.Widget2->OnClick);
    EXPECT_EQ(form.Widget1->OnClick.Method().Name, "WidgetClick");
    EXPECT_EQ(form.Widget1->OnClick.Method().Data, &form);
}

} // namespace
} // namespace tav

/*
 * Writes components to the binary form and checks which properties, references and events end up
 * in it. Written produces the bytes, AsFormText turns them into text where a readable expectation
 * helps, and ReadInto fills a root from stored bytes for the round trip. TRuled is a small
 * component whose single property is written or left out depending on the object's own state.
 */
#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/Reader.h"
#include "tavistel/platform/classes/Writer.h"
#include "tests/platform/classes/FixtureClasses.h"
#include "tests/platform/classes/FixtureFiles.h"

#include <any>
#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace fixture;

std::vector<std::uint8_t> Written(TComponent& Root) {
    TMemoryStream out;
    WriteRootComponent(out, Root);
    return out.Bytes();
}

std::string AsFormText(const std::vector<std::uint8_t>& Binary) {
    TReadOnlyMemoryStream in(Binary.data(), Binary.size());
    TMemoryStream out;
    ObjectBinaryToText(in, out);
    return AsText(out.Bytes());
}

void ReadInto(TComponent& Root, const std::vector<std::uint8_t>& Binary) {
    TReadOnlyMemoryStream in(Binary.data(), Binary.size());
    ReadRootComponent(in, Root);
}

// A property whose stored rule asks the object.
class TRuled : public TComponent {
public:
    // Has no owner, and the name it sets is the R in the expected "object R: TRuled".
    TRuled() : TComponent(nullptr) { SetName("R"); }
    std::string_view ClassName() const override { return "TRuled"; }
    std::int32_t Value = 5;
    bool Keep = false;
    // Asked about the object being written, so changing Keep between two writes changes the
    // output.
    bool IsValueStored() const { return Keep; }
    const TPropList& PublishedProperties() const override {
        using P = TPublish<TRuled>;
        // The list is built once and shared by all objects of the class. It can therefore hold
        // only the pointer to the rule, not its answer.
        static const TPropList list{
            P::Integer("Value", &TRuled::Value, &TRuled::Value).Stored(&TRuled::IsValueStored)};
        return list;
    }
};

TEST(FormWrite, StoredRuleDecidesPerObject) {
    TRuled ruled;
    EXPECT_EQ(AsFormText(Written(ruled)), "object R: TRuled\nend\n");
    // Value is 5 in both writes; Keep alone makes the line appear.
    ruled.Keep = true;
    EXPECT_EQ(AsFormText(Written(ruled)), "object R: TRuled\n  Value = 5\nend\n");
}

TEST(FormWrite, WritesTheFixturesBackByteForByte) {
    // The reader has to create the children from class names in the stream, so registration comes
    // before the first read.
    RegisterFixtureClasses();
    for (const char* name : {"basic.bin", "edges.bin"}) {
        std::vector<std::uint8_t> original = ReferenceForm(name);
        TFixForm form;
        ReadInto(form, original);
        // Properties that are not stored stay out whatever their value.
        for (int i = 0; i < form.ComponentCount(); ++i) {
            // These values are set after the read, so a writer that ignored the stored setting
            // would add bytes and the comparison with the original would fail.
            if (auto* w = dynamic_cast<TFixWidget*>(form.Components(i))) w->Secret = 99;
            if (auto* e = dynamic_cast<TFixEdge*>(form.Components(i))) {
                e->IntNotStored = 7;
                e->StrNotStored = "kept out";
            }
        }
        EXPECT_EQ(Written(form), original) << name;
    }
}

TEST(FormWrite, WritesOnlyReferencesAndEventsThatCanBeFoundAgain) {
    // The second root supplies a component and a method that belong to another form, which a
    // reader of this form could not find by name.
    TFixForm form, other;
    form.SetName("Form");
    auto* stranger = new TFixBlob(&other);
    stranger->SetName("Stranger");
    auto* w = new TFixWidget(&form);
    w->SetName("W");
    w->Buddy = stranger;          // owned by another root
    w->OnClick = [](TObject*) {}; // not a published method
    auto* w2 = new TFixWidget(&form);
    w2->SetName("W2");
    w2->Buddy = &form; // the root itself
    // Form has a WidgetClick too, so writing the bare name would bind the event to the wrong
    // object when read back. The any_cast throws if Bind does not hold exactly a TNotifyEvent.
    w2->OnClick = std::any_cast<TNotifyEvent>(
        other.PublishedMethods().Find("WidgetClick")->Bind(other)); // another root's method
    // Both widgets print the same values. The difference is the Buddy line of W2, which names the
    // root; W has none, and neither has an OnClick line.
    const std::string body = "    X = 0\n"
                             "    Y = 0\n"
                             "    Sides = []\n"
                             "    BackColor = clBlack\n"
                             "    ThreeD.Enabled = False\n"
                             "    ThreeD.XDis = 0\n"
                             "    ThreeD.YDis = 0\n"
                             "    ThreeD.ZDis = 0\n"
                             "    ThreeD.DiaF = 0\n";
    EXPECT_EQ(AsFormText(Written(form)), "object Form: TFixForm\n"
                                         "  object W: TFixWidget\n" +
                                             body +
                                             "  end\n"
                                             "  object W2: TFixWidget\n" +
                                             body +
                                             "    Buddy = Form\n"
                                             "  end\n"
                                             "end\n");
}

} // namespace
} // namespace tav

// The small component classes of the reference forms (tests/fixtures/forms), with their
// published properties in declaration order, plus a panel that holds child components. Every setter
// records its call in SetterLog(), so that tests can compare the order of the calls with the
// stream.
#pragma once

#include "tavistel/platform/classes/ClassRegistry.h"
#include "tavistel/platform/classes/Filer.h"
#include "tavistel/platform/classes/Published.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tav::fixture {

// The static vector is shared by all source files that include this header and keeps its entries
// from one test to the next, so a test that compares the log has to start from a cleared one.
inline std::vector<std::string>& SetterLog() {
    static std::vector<std::string> log;
    return log;
}

// Live fixture components; a failed read must leave none behind.
inline int& LiveComponents() {
    // Raised and lowered by the constructor and destructor of TFixComponent. Forms count as well,
    // so compare it with an earlier reading and not with 0.
    static int count = 0;
    return count;
}

enum class THitTest { htNone, htRect, htPixel };
// In the order of THitTest, so that a name's index equals its value: htRect is 1 and the name at
// index 1 is "htRect". A new enumerator needs its name at the same place.
inline constexpr std::string_view kHitTestNames[] = {"htNone", "htRect", "htPixel"};
enum class TBorderSide { bsLeft, bsRight };
using TBorderSides = TSet<TBorderSide>;
// Indexed by TBorderSide in the same way.
inline constexpr std::string_view kBorderSideNames[] = {"bsLeft", "bsRight"};
using TColor = std::int32_t;
inline constexpr TColor clWhite = 0xFFFFFF;

// A setter that records "<path><property>" and stores the value in Field.
template <typename C, typename M>
auto Recorded(M C::*Field, std::string_view Prop) {
    // Prop is kept as a view, not as a copy, and the setter lives on in a static property list, so
    // the characters must last as long; the callers pass string literals. C needs a Path() that
    // ends in a dot: for a widget named Widget1, the setter of X records "Widget1.X".
    return [Field, Prop](C& Instance, const M& Value) {
        SetterLog().push_back(Instance.Path() + std::string(Prop));
        Instance.*Field = Value;
    };
}

// Base of the fixture components: it counts the living ones, keeps the parent that a component is
// shown in apart from its owner, and records calls of Loaded.
class TFixComponent : public TComponent {
public:
    explicit TFixComponent(TComponent* AOwner) : TComponent(AOwner) { ++LiveComponents(); }
    ~TFixComponent() override { --LiveComponents(); }
    std::string Path() const { return Name() + "."; }
    TComponent* GetParentComponent() const override { return parent_; }
    // A holder other than the owner may be freed first: it says so, as one that this
    // component refers to. Hearing of every sibling instead would make a form of many
    // children cost their number squared.
    void SetParentComponent(TComponent* Parent) override {
        // Null simply detaches. The owner needs no link, as it destroys its components itself. A
        // former parent stays linked, but its removal changes nothing, because Notification
        // compares with the current parent_.
        parent_ = Parent;
        if (Parent && Parent != Owner()) Parent->FreeNotification(this);
    }

    // What Loaded saw: the component's name, and whether it was still loading.
    static std::vector<std::string>& LoadedLog() {
        static std::vector<std::string> log;
        return log;
    }

protected:
    // The state is read at the moment of the call, so the log shows "Widget1 loading" if csLoading
    // is still set and plain "Widget1" if it is not.
    void Loaded() override {
        bool loading = ComponentState().Contains(TComponentStateItem::csLoading);
        LoadedLog().push_back(Name() + (loading ? " loading" : ""));
    }
    // The base class comes first, since it passes the news on to owned components. AComponent may
    // already be partly destroyed, so it is compared by address and not used otherwise.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove && AComponent == parent_) parent_ = nullptr;
    }

private:
    // Not owned. It is reset by Notification when the parent goes.
    TComponent* parent_ = nullptr;
};

// A group of properties inside a widget. It is no component and has no name, so its log entries
// borrow the widget's name, as in "Widget1.ThreeD.XDis".
class TThreeD : public TPersistent {
public:
    // Keeps a reference, so the owner must outlive this object. The widget ensures that by holding
    // it in a unique_ptr.
    explicit TThreeD(const TComponent& Owner) : owner_(Owner) {}
    std::string_view ClassName() const override { return "TThreeD"; }
    // Built anew on each call, so it follows a change of the owner's name.
    std::string Path() const { return owner_.Name() + ".ThreeD."; }

    bool Enabled = false;
    std::int32_t XDis = 0, YDis = 0, ZDis = 0, DiaF = 0;

    const TPropList& PublishedProperties() const override {
        using P = TPublish<TThreeD>;
        // Built on the first call and shared by all instances, which works because the entries
        // hold pointers to members and not to one object's data.
        static const TPropList list{
            P::Boolean("Enabled", &TThreeD::Enabled, Recorded(&TThreeD::Enabled, "Enabled")),
            P::Integer("XDis", &TThreeD::XDis, Recorded(&TThreeD::XDis, "XDis")),
            P::Integer("YDis", &TThreeD::YDis, Recorded(&TThreeD::YDis, "YDis")),
            P::Integer("ZDis", &TThreeD::ZDis, Recorded(&TThreeD::ZDis, "ZDis")),
            P::Integer("DiaF", &TThreeD::DiaF, Recorded(&TThreeD::DiaF, "DiaF")),
        };
        return list;
    }

private:
    const TComponent& owner_;
};

class TFixWidget : public TFixComponent {
public:
    using TFixComponent::TFixComponent;
    std::string_view ClassName() const override { return "TFixWidget"; }

    std::string Caption;
    std::int32_t X = 0, Y = 0;
    // The starting values of Visible, HitTest and Color match the defaults declared in
    // PublishedProperties. Change both together, or a new widget would not start at its declared
    // default.
    bool Visible = true;
    THitTest HitTest = THitTest::htRect;
    TBorderSides Sides;
    TColor Color = clWhite;
    TColor BackColor = 0;
    // The widget is still under construction here, but TThreeD just binds the reference and asks
    // for the name later.
    std::unique_ptr<TThreeD> ThreeD = std::make_unique<TThreeD>(*this);
    TComponent* Buddy = nullptr;
    // Buddy, cleared again when Value is freed.
    void SetBuddy(TComponent* Value) {
        // Null clears the reference. The link to an earlier buddy is not removed; when that one
        // goes, Notification finds that it is no longer Buddy and leaves the field alone.
        Buddy = Value;
        if (Value) Value->FreeNotification(this);
    }
    std::int32_t Secret = 0;
    TNotifyEvent OnClick;

    const TPropList& PublishedProperties() const override {
        using P = TPublish<TFixWidget>;
        using W = TFixWidget;
        // The qualified call takes the inherited list without virtual dispatch; an unqualified one
        // would come back to this method while its static list is still being built.
        static const TPropList list{
            TComponent::PublishedProperties(),
            {
                P::String("Caption", &W::Caption, Recorded(&W::Caption, "Caption")),
                P::Integer("X", &W::X, Recorded(&W::X, "X")),
                P::Integer("Y", &W::Y, Recorded(&W::Y, "Y")),
                P::Boolean("Visible", &W::Visible, Recorded(&W::Visible, "Visible")).Default(true),
                P::Enumeration("HitTest", &W::HitTest, Recorded(&W::HitTest, "HitTest"),
                               kHitTestNames)
                    .Default(THitTest::htRect),
                P::SetOf("Sides", &W::Sides, Recorded(&W::Sides, "Sides"), kBorderSideNames),
                P::Color("Color", &W::Color, Recorded(&W::Color, "Color")).Default(clWhite),
                P::Color("BackColor", &W::BackColor, Recorded(&W::BackColor, "BackColor")),
                P::Object("ThreeD", &W::ThreeD),
                P::Reference("Buddy", &W::Buddy,
                             [](W& Widget, TComponent* const& Value) {
                                 // Recorded would assign the field directly. Going through
                                 // SetBuddy also sets up the notification, without which Buddy
                                 // would dangle once its target is freed.
                                 SetterLog().push_back(Widget.Path() + "Buddy");
                                 Widget.SetBuddy(Value);
                             }),
                P::Integer("Secret", &W::Secret, Recorded(&W::Secret, "Secret")).Stored(false),
                P::Event("OnClick", &W::OnClick, Recorded(&W::OnClick, "OnClick")),
            }};
        return list;
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        // Lets the base class clear the parent as well, since one component may be both parent and
        // buddy.
        TFixComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove && AComponent == Buddy) Buddy = nullptr;
    }
};

class TFixBlob : public TFixComponent {
public:
    using TFixComponent::TFixComponent;
    std::string_view ClassName() const override { return "TFixBlob"; }

    std::string Caption;
    std::vector<std::uint8_t> Data;
    TNotifyEvent OnChange;
    // Derived from Data and published without a setter, so a stream that tries to set it is
    // refused.
    std::int32_t Size() const { return static_cast<std::int32_t>(Data.size()); }

    const TPropList& PublishedProperties() const override {
        using P = TPublish<TFixBlob>;
        using B = TFixBlob;
        // Data is absent here because it is not an ordinary property; DefineProperties handles it.
        static const TPropList list{
            TComponent::PublishedProperties(),
            {
                P::String("Caption", &B::Caption, Recorded(&B::Caption, "Caption")),
                P::Integer("Size", &B::Size),
                P::Event("OnChange", &B::OnChange, Recorded(&B::OnChange, "OnChange")),
            }};
        return list;
    }
    // Reading resizes Data to the whole stream before filling it, so old content is replaced and
    // the buffer is large enough. The last argument is false while Data is empty. Both lambdas
    // capture this and must not be called after the blob is gone.
    void DefineProperties(TFiler& Filer) override {
        Filer.DefineBinaryProperty(
            "Data",
            [this](TStream& s) {
                SetterLog().push_back(Path() + "Data");
                Data.resize(static_cast<std::size_t>(s.Size()));
                s.ReadBuffer(Data.data(), s.Size());
            },
            [this](TStream& s) { s.WriteBuffer(Data.data(), Size()); }, !Data.empty());
    }
};

// Holds the components read inside its object as its children.
class TFixPanel : public TFixComponent {
public:
    using TFixComponent::TFixComponent;
    std::string_view ClassName() const override { return "TFixPanel"; }

    std::string Caption;

    const TPropList& PublishedProperties() const override {
        using P = TPublish<TFixPanel>;
        static const TPropList list{
            TComponent::PublishedProperties(),
            {P::String("Caption", &TFixPanel::Caption, Recorded(&TFixPanel::Caption, "Caption"))}};
        return list;
    }
    // The panel keeps no list of children but searches the components that Root owns, so Root must
    // not be null and children come in the order of ownership. A component inside an inner panel
    // has that panel as its parent and is not passed to Proc here. Proc must not add or remove
    // components of Root, as the loop runs by index.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
        for (int i = 0; i < Root->ComponentCount(); ++i)
            if (Root->Components(i)->GetParentComponent() == this) Proc(Root->Components(i));
    }
};

// Covers edge cases of stored values. Names such as Str255 or IntM1 do not describe the starting
// values, which are empty or 0; those contents have to be set by a test or a stream.
class TFixEdge : public TFixComponent {
public:
    using TFixComponent::TFixComponent;
    std::string_view ClassName() const override { return "TFixEdge"; }

    std::string StrEmpty, Str255, Str256, Str300, StrNotStored;
    std::int32_t IntZero = 0, IntM1 = 0, IntM128 = 0, IntM129 = 0, IntM32768 = 0, IntM32769 = 0,
                 IntMin = 0, IntMax = 0, Int127 = 0, Int128 = 0, Int32767 = 0, Int32768 = 0;
    bool BoolFalse = false, BoolTrue = false, BoolDefFalse = false, BoolDefTrue = true;
    TBorderSides SetEmpty, SetOne, SetBoth, SetDefEmpty;
    // The first two start at 42 to match their declared default.
    std::int32_t IntDef42 = 42, IntDef42b = 42, IntNotStored = 0;
    THitTest EnumDef = THitTest::htRect;

    const TPropList& PublishedProperties() const override {
        using P = TPublish<TFixEdge>;
        using E = TFixEdge;
        // This helper and the three below hand one name to both the property and its recorder, so
        // the log cannot disagree with the list.
        auto str = [](auto field, std::string_view name) {
            return P::String(name, field, Recorded(field, name));
        };
        auto num = [](auto field, std::string_view name) {
            return P::Integer(name, field, Recorded(field, name));
        };
        auto boolean = [](auto field, std::string_view name) {
            return P::Boolean(name, field, Recorded(field, name));
        };
        auto set = [](auto field, std::string_view name) {
            return P::SetOf(name, field, Recorded(field, name), kBorderSideNames);
        };
        static const TPropList list{
            TComponent::PublishedProperties(),
            {
                str(&E::StrEmpty, "StrEmpty"),
                str(&E::Str255, "Str255"),
                str(&E::Str256, "Str256"),
                str(&E::Str300, "Str300"),
                num(&E::IntZero, "IntZero"),
                num(&E::IntM1, "IntM1"),
                num(&E::IntM128, "IntM128"),
                num(&E::IntM129, "IntM129"),
                num(&E::IntM32768, "IntM32768"),
                num(&E::IntM32769, "IntM32769"),
                num(&E::IntMin, "IntMin"),
                num(&E::IntMax, "IntMax"),
                num(&E::Int127, "Int127"),
                num(&E::Int128, "Int128"),
                num(&E::Int32767, "Int32767"),
                num(&E::Int32768, "Int32768"),
                boolean(&E::BoolFalse, "BoolFalse"),
                boolean(&E::BoolTrue, "BoolTrue"),
                set(&E::SetEmpty, "SetEmpty"),
                set(&E::SetOne, "SetOne"),
                set(&E::SetBoth, "SetBoth"),
                set(&E::SetDefEmpty, "SetDefEmpty").Default(TBorderSides{}),
                num(&E::IntDef42, "IntDef42").Default(42),
                num(&E::IntDef42b, "IntDef42b").Default(42),
                P::Enumeration("EnumDef", &E::EnumDef, Recorded(&E::EnumDef, "EnumDef"),
                               kHitTestNames)
                    .Default(THitTest::htRect),
                boolean(&E::BoolDefFalse, "BoolDefFalse").Default(false),
                boolean(&E::BoolDefTrue, "BoolDefTrue").Default(true),
                num(&E::IntNotStored, "IntNotStored").Stored(false),
                str(&E::StrNotStored, "StrNotStored").Stored(false),
            }};
        return list;
    }
};

// The root. Its fields point at the components of the same names.
class TFixForm : public TFixComponent {
public:
    using TFixComponent::TFixComponent;
    // Inherited constructors do not include a default one, so this allows a root to be declared
    // without an owner.
    TFixForm() : TFixComponent(nullptr) {}
    std::string_view ClassName() const override { return "TFixForm"; }

    std::string Caption;
    std::int32_t Interval = 100;
    bool Active = false;
    TNotifyEvent OnActivate;

    // Not owned. Naming an owned component Widget1 fills the field of that name; renaming or
    // freeing the component sets it back to null.
    TFixWidget* Widget1 = nullptr;
    TFixWidget* Widget2 = nullptr;
    TFixWidget* Widget3 = nullptr;
    TFixBlob* Blob1 = nullptr;

    // The handlers called, as "Method(Sender)".
    std::vector<std::string> Calls;
    void FormActivate(TObject* Sender) { Record("FormActivate", Sender); }
    void WidgetClick(TObject* Sender) { Record("WidgetClick", Sender); }
    void BlobChange(TObject* Sender) { Record("BlobChange", Sender); }
    // Fits no event of the fixtures: a handler of another type.
    void Resized(TObject*, int) {}

    const TPropList& PublishedProperties() const override {
        using P = TPublish<TFixForm>;
        using F = TFixForm;
        static const TPropList list{
            TComponent::PublishedProperties(),
            {
                P::String("Caption", &F::Caption, Recorded(&F::Caption, "Caption")),
                P::Integer("Interval", &F::Interval, Recorded(&F::Interval, "Interval"))
                    .Default(100),
                P::Boolean("Active", &F::Active, Recorded(&F::Active, "Active")).Default(false),
                P::Event("OnActivate", &F::OnActivate, Recorded(&F::OnActivate, "OnActivate")),
            }};
        return list;
    }
    const TMethodList& PublishedMethods() const override {
        using P = TPublish<TFixForm>;
        // Resized is listed although it fits no event, so that a reference to it fails for its
        // type and not as an unknown method.
        static const TMethodList list{
            P::Method("FormActivate", &TFixForm::FormActivate),
            P::Method("WidgetClick", &TFixForm::WidgetClick),
            P::Method("BlobChange", &TFixForm::BlobChange),
            P::Method("Resized", &TFixForm::Resized),
        };
        return list;
    }
    const TFieldList& PublishedFields() const override {
        using P = TPublish<TFixForm>;
        // The type of each field limits what it takes: a TFixWidget named Blob1 is refused.
        static const TFieldList list{
            P::Field("Widget1", &TFixForm::Widget1),
            P::Field("Widget2", &TFixForm::Widget2),
            P::Field("Widget3", &TFixForm::Widget3),
            P::Field("Blob1", &TFixForm::Blob1),
        };
        return list;
    }

private:
    void Record(const char* Method, TObject* Sender) {
        // The cast gives null both for a null Sender and for one that is no component, and either
        // is recorded as "?". A click from Widget1 gives "WidgetClick(Widget1)".
        auto* c = dynamic_cast<TComponent*>(Sender);
        Calls.push_back(std::string(Method) + "(" + (c ? c->Name() : "?") + ")");
    }
};

// TFixForm is not registered, since the caller supplies the root and only components below it are
// created by class name. Tests call this repeatedly in one process, so registering a class again
// must remain allowed.
inline void RegisterFixtureClasses() {
    RegisterClass<TFixWidget>("TFixWidget");
    RegisterClass<TFixBlob>("TFixBlob");
    RegisterClass<TFixEdge>("TFixEdge");
    RegisterClass<TFixPanel>("TFixPanel");
}

} // namespace tav::fixture

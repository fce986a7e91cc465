/*
 * Rebuilds a component tree from a binary form into a root that already exists. ReadBody recurses
 * through properties and children, setting values as they come, while references to components
 * wait in references_ until the whole tree stands. loaded_ lists the root and the children in
 * stream order for the closing Loaded calls; created_ lists only what the reader made, to be
 * deleted on failure. These lists are not emptied at the end, so a reader serves one form.
 */
#include "tavistel/platform/classes/Reader.h"

#include "tavistel/platform/classes/ClassRegistry.h"
#include "tavistel/platform/classes/ColorIdents.h"

#include <set>

namespace tav {

namespace {

int IndexOfName(std::span<const std::string_view> Names, std::string_view Name) {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (SameText(Names[i], Name)) return static_cast<int>(i);
    return -1;
}

// A component as messages name it: its name, or its class when it has none.
std::string Named(const TComponent& Component) {
    return Component.Name().empty() ? std::string(Component.ClassName()) : Component.Name();
}

// The property as messages name it: "Widget1.ThreeD.XDis".
std::string Where(const TComponent& Component, std::string_view Path) {
    return Named(Component) + "." + std::string(Path);
}

} // namespace

void ReadRootComponent(TStream& Stream, TComponent& Root) {
    TReader(Stream).ReadRootComponent(Root);
}

void TReader::ReadRootComponent(TComponent& Root) {
    input_.ReadSignature();
    std::int64_t at = input_.Offset();
    std::string className = input_.ReadShortString();
    std::string name = input_.ReadShortString();
    if (!SameText(className, Root.ClassName()))
        input_.Fail("A form of class " + className + " cannot be read into a " +
                        std::string(Root.ClassName()),
                    at);
    root_ = &Root;
    Root.state_.Include(TComponentStateItem::csLoading);
    loaded_.push_back(&Root);
    try {
        try {
            Root.SetName(name);
        } catch (const EComponentError& e) {
            input_.Fail(e.Message(), at);
        }
        ReadBody(Root, 0);
        CheckEveryComponentIsStored();
        ResolveReferences();
    } catch (...) {
        // Last created goes first, so a child is deleted before the parent it was read under.
        // Properties already set on Root keep their new values.
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete it->Component;
        Root.state_.Exclude(TComponentStateItem::csLoading);
        throw;
    }
    // Outside the try block: an exception from Loaded no longer deletes the tree.
    CallLoaded();
}

// Both lists end with a zero byte, so a component with neither properties nor children closes with
// two. Recursion is bounded by the depth check in ReadChild.
void TReader::ReadBody(TComponent& Component, int Depth) {
    while (!input_.EndOfList()) ReadProperty(Component, Depth);
    while (!input_.EndOfList()) ReadChild(Component, Depth + 1);
}

void TReader::ReadChild(TComponent& Parent, int Depth) {
    std::int64_t at = input_.Offset();
    if (Depth > kMaxFormNesting)
        input_.Fail("Components nested deeper than " + std::to_string(kMaxFormNesting) + " levels",
                    at);
    std::string className = input_.ReadShortString();
    std::string name = input_.ReadShortString();
    const TComponentFactory* factory = FindClass(className);
    if (!factory) input_.Fail("Class " + className + " not found", at);
    TComponent* child = (*factory)(root_);
    // Recorded at once, so that a failure in a later step still deletes the child.
    created_.push_back({child, &Parent, at});
    child->state_.Include(TComponentStateItem::csLoading);
    try {
        child->SetName(name);
    } catch (const EComponentError& e) {
        input_.Fail(e.Message(), at);
    } catch (const EInvalidCast&) {
        input_.Fail("Field " + name + " of " + std::string(root_->ClassName()) + " cannot hold a " +
                        className,
                    at);
    }
    child->SetParentComponent(&Parent);
    loaded_.push_back(child);
    ReadBody(*child, Depth);
}

void TReader::ReadProperty(TComponent& Component, int Depth) {
    std::int64_t at = input_.Offset();
    std::string path = input_.ReadShortString();
    std::string where = Where(Component, path);
    auto unknown = [&] {
        input_.Fail("Unknown property " + where + " of class " + std::string(Component.ClassName()),
                    at);
    };
    TPersistent* instance = &Component;
    std::string_view name = path;
    // For "ThreeD.XDis" one pass finds the object property ThreeD, moves instance to that object
    // and leaves XDis as name; a plain name skips the loop.
    for (std::size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.')) {
        const TPropInfo* outer = instance->PublishedProperties().Find(name.substr(0, dot));
        if (!outer || outer->Kind != TPropKind::Object) unknown();
        instance = std::get<TObjectAccess>(outer->Access).Get(*instance);
        if (!instance) unknown();
        name = name.substr(dot + 1);
    }
    if (const TPropInfo* prop = instance->PublishedProperties().Find(name)) {
        SetProperty(*instance, *prop, input_.ReadValue(Depth), where, at);
        return;
    }
    // Not a published property, so it may be a binary one. DefineProperties calls back into
    // DefineBinaryProperty, which compares the name offered with pending_ and reads the value on a
    // match; resetting pending_ afterwards makes calls outside such a lookup do nothing.
    pending_ = {name, where, at, Depth, false};
    instance->DefineProperties(*this);
    bool found = pending_.Found;
    pending_ = {};
    if (!found) unknown();
}

void TReader::DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData,
                                   const TStreamProc&, bool) {
    // Once a match is found its value is consumed, so a second read would eat the next property's
    // bytes.
    if (pending_.Found || pending_.Name.empty() || !SameText(Name, pending_.Name)) return;
    pending_.Found = true;
    TFormValue value = input_.ReadValue(pending_.Depth);
    if (value.Type != TValueType::vaBinary)
        input_.Fail("Invalid value for property " + pending_.Where, pending_.At);
    // ReadData gets a stream over these bytes alone: it cannot run into the next property, and
    // bytes it leaves unread do not matter because input_ is already past them.
    TReadOnlyMemoryStream data(value.Text.data(), value.Text.size());
    ReadData(data);
}

// Prop.Kind decides which value types are accepted and which alternative of Prop.Access is used,
// so the two must agree, as they do in what TPublish builds.
void TReader::SetProperty(TPersistent& Instance, const TPropInfo& Prop, const TFormValue& Value,
                          const std::string& Where, std::int64_t At) {
    auto invalid = [&] { input_.Fail("Invalid value for property " + Where, At); };
    if (Prop.Kind == TPropKind::Object)
        input_.Fail("Property " + Where + " cannot hold a value", At);
    if (!Prop.Writable()) input_.Fail("Property " + Where + " is read-only", At);
    auto setOrdinal = [&](std::int64_t ordinal) {
        std::get<TOrdinalAccess>(Prop.Access).Set(Instance, ordinal);
    };
    switch (Prop.Kind) {
    case TPropKind::Integer:
        if (!Value.IsInteger()) invalid();
        setOrdinal(Value.Integer);
        break;
    case TPropKind::Boolean:
        if (Value.Type != TValueType::vaTrue && Value.Type != TValueType::vaFalse) invalid();
        setOrdinal(Value.Type == TValueType::vaTrue);
        break;
    case TPropKind::Enumeration: {
        int index =
            Value.Type == TValueType::vaIdent ? IndexOfName(Prop.ValueNames, Value.Text) : -1;
        if (index < 0) invalid();
        setOrdinal(index);
        break;
    }
    case TPropKind::Set: {
        if (Value.Type != TValueType::vaSet) invalid();
        std::uint32_t bits = 0;
        for (const std::string& element : Value.Elements) {
            int index = IndexOfName(Prop.ValueNames, element);
            if (index < 0) invalid();
            // Members at index 0 and 2 give 1 | 4 = 5; a repeated element changes nothing and an
            // empty set gives 0.
            bits |= std::uint32_t{1} << index;
        }
        setOrdinal(bits);
        break;
    }
    case TPropKind::Color: {
        std::optional<std::int32_t> color;
        if (Value.IsInteger())
            color = Value.Integer;
        else if (Value.Type == TValueType::vaIdent)
            color = IdentToColor(Value.Text);
        if (!color) invalid();
        setOrdinal(*color);
        break;
    }
    case TPropKind::String:
        if (!Value.IsString()) invalid();
        std::get<TStringAccess>(Prop.Access).Set(Instance, Value.Text);
        break;
    // Nil clears the property now, but a name may belong to a component further on in the stream,
    // so it is queued. The entry points at Instance and Prop, which must both live until
    // ResolveReferences.
    case TPropKind::Component:
        if (Value.Type == TValueType::vaNil)
            std::get<TComponentAccess>(Prop.Access).Set(Instance, nullptr);
        else if (Value.Type == TValueType::vaIdent && !Value.Text.empty())
            references_.push_back({&Instance, &Prop, Value.Text, Where, At});
        else
            invalid();
        break;
    case TPropKind::Event:
        BindEvent(Instance, Prop, Value, Where, At);
        break;
    case TPropKind::Object:
        break;
    }
}

void TReader::BindEvent(TPersistent& Instance, const TPropInfo& Prop, const TFormValue& Value,
                        const std::string& Where, std::int64_t At) {
    const TEventAccess& access = std::get<TEventAccess>(Prop.Access);
    if (Value.Type == TValueType::vaNil) {
        access.Set(Instance, std::any());
        return;
    }
    if (Value.Type != TValueType::vaIdent) input_.Fail("Invalid value for property " + Where, At);
    const TMethodInfo* method = root_->PublishedMethods().Find(Value.Text);
    if (!method)
        input_.Fail(
            "Method " + Value.Text + " not found in class " + std::string(root_->ClassName()), At);
    // Setters made by TPublish::Event cast the handler to exactly this type; comparing first gives
    // a message with an offset instead of std::bad_any_cast.
    if (method->Type != access.Type)
        input_.Fail("Method " + Value.Text + " does not fit event " + Where, At);
    access.Set(Instance, method->Bind(*root_));
}

// A created component that GetChildren does not reach would be missing when the form is written
// again, so reading fails instead.
void TReader::CheckEveryComponentIsStored() {
    // The writer's walk: the root's children, then each child's own, as far as they reach.
    std::set<const TComponent*> stored;
    std::vector<TComponent*> walk{root_};
    while (!walk.empty()) {
        TComponent* holder = walk.back();
        walk.pop_back();
        holder->GetChildren(
            [&](TComponent* child) {
                // Only a first visit is queued, so a child reported twice or a cycle cannot loop
                // forever.
                if (stored.insert(child).second) walk.push_back(child);
            },
            root_);
    }
    for (const TCreated& created : created_)
        if (!stored.count(created.Component))
            input_.Fail("Component " + Named(*created.Component) + " cannot be a child of " +
                            Named(*created.Parent),
                        created.At);
}

// Runs before the Loaded calls, so these already find their references set. The setter returns
// false when the target is of the wrong type.
void TReader::ResolveReferences() {
    for (const TReference& ref : references_) {
        TComponent* target =
            SameText(ref.Target, root_->Name()) ? root_ : root_->FindComponent(ref.Target);
        if (!target)
            input_.Fail("Unresolved reference to " + ref.Target + " in property " + ref.Where,
                        ref.At);
        if (!std::get<TComponentAccess>(ref.Prop->Access).Set(*ref.Instance, target))
            input_.Fail("Component " + ref.Target + " does not fit property " + ref.Where, ref.At);
    }
}

void TReader::CallLoaded() {
    std::size_t next = 0;
    try {
        for (; next < loaded_.size(); ++next) {
            // Cleared just before its own Loaded, while later components are still marked as
            // loading.
            loaded_[next]->state_.Exclude(TComponentStateItem::csLoading);
            loaded_[next]->Loaded();
        }
    } catch (...) {
        // The failing component has its flag cleared already. If index 1 of 4 throws, 2 and 3 lose
        // the flag here but get no Loaded call.
        for (++next; next < loaded_.size(); ++next)
            loaded_[next]->state_.Exclude(TComponentStateItem::csLoading);
        throw;
    }
}

} // namespace tav

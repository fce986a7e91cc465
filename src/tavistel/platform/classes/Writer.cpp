#include "tavistel/platform/classes/Writer.h"

#include "tavistel/platform/classes/ColorIdents.h"
#include "tavistel/platform/classes/FormValue.h"

namespace tav {

namespace {

TFormValue OrdinalValue(const TPropInfo& Prop, std::int64_t Ordinal) {
    switch (Prop.Kind) {
    case TPropKind::Boolean:
        return TFormValue::OfBoolean(Ordinal != 0);
    case TPropKind::Enumeration:
        if (Ordinal < 0 || static_cast<std::size_t>(Ordinal) >= Prop.ValueNames.size())
            throw EStreamError("Invalid value " + std::to_string(Ordinal) + " of property " +
                               std::string(Prop.Name));
        return TFormValue::OfIdent(std::string(Prop.ValueNames[static_cast<std::size_t>(Ordinal)]));
    case TPropKind::Set: {
        std::vector<std::string> members;
        for (std::size_t i = 0; i < Prop.ValueNames.size(); ++i)
            if (Ordinal & (std::int64_t{1} << i)) members.emplace_back(Prop.ValueNames[i]);
        return TFormValue::OfSet(std::move(members));
    }
    case TPropKind::Color:
        if (auto ident = ColorToIdent(static_cast<std::int32_t>(Ordinal)))
            return TFormValue::OfIdent(std::string(*ident));
        return TFormValue::OfInteger(static_cast<std::int32_t>(Ordinal));
    default:
        return TFormValue::OfInteger(static_cast<std::int32_t>(Ordinal));
    }
}

void WriteNamedValue(TStream& Stream, const std::string& Name, const TFormValue& Value) {
    WriteShortString(Stream, Name);
    WriteValue(Stream, Value);
}

} // namespace

void WriteRootComponent(TStream& Stream, TComponent& Root) {
    TWriter(Stream).WriteRootComponent(Root);
}

void TWriter::WriteRootComponent(TComponent& Root) {
    root_ = &Root;
    WriteSignature(stream_);
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent& Component) {
    WriteShortString(stream_, Component.ClassName());
    WriteShortString(stream_, Component.Name());
    WriteProperties(Component, "");
    WriteEndOfList(stream_);
    Component.GetChildren([this](TComponent* child) { WriteComponent(*child); }, root_);
    WriteEndOfList(stream_);
}

void TWriter::WriteProperties(TPersistent& Instance, const std::string& Prefix) {
    for (const TPropInfo& prop : Instance.PublishedProperties())
        WriteProperty(Instance, prop, Prefix);
    std::string outer = std::move(prefix_);
    prefix_ = Prefix;
    Instance.DefineProperties(*this);
    prefix_ = std::move(outer);
}

void TWriter::WriteProperty(TPersistent& Instance, const TPropInfo& Prop,
                            const std::string& Prefix) {
    if (!Prop.IsStored(Instance) || !Prop.Writable()) return;
    std::string name = Prefix + std::string(Prop.Name);
    switch (Prop.Kind) {
    case TPropKind::Object:
        if (TPersistent* nested = std::get<TObjectAccess>(Prop.Access).Get(Instance))
            WriteProperties(*nested, name + ".");
        break;
    case TPropKind::String: {
        std::string text = std::get<TStringAccess>(Prop.Access).Get(Instance);
        if (!text.empty()) WriteNamedValue(stream_, name, TFormValue::OfString(std::move(text)));
        break;
    }
    case TPropKind::Component: {
        std::string target = ReferenceName(std::get<TComponentAccess>(Prop.Access).Get(Instance));
        if (!target.empty()) WriteNamedValue(stream_, name, TFormValue::OfIdent(std::move(target)));
        break;
    }
    case TPropKind::Event: {
        TMethodName method = std::get<TEventAccess>(Prop.Access).Get(Instance);
        if (!method.Name.empty() && method.Data == root_)
            WriteNamedValue(stream_, name, TFormValue::OfIdent(std::move(method.Name)));
        break;
    }
    default: {
        std::int64_t ordinal = std::get<TOrdinalAccess>(Prop.Access).Get(Instance);
        if (Prop.DefaultValue != ordinal)
            WriteNamedValue(stream_, name, OrdinalValue(Prop, ordinal));
    }
    }
}

// Only the root and the components it owns can be found again by name when the form is read.
std::string TWriter::ReferenceName(const TComponent* Target) const {
    if (!Target || (Target != root_ && Target->Owner() != root_)) return {};
    return Target->Name();
}

void TWriter::DefineBinaryProperty(std::string_view Name, const TStreamProc&,
                                   const TStreamProc& WriteData, bool HasData) {
    if (!HasData) return;
    TMemoryStream data;
    WriteData(data);
    const std::vector<std::uint8_t>& bytes = data.Bytes();
    WriteNamedValue(stream_, prefix_ + std::string(Name),
                    TFormValue::OfBinary(std::string(bytes.begin(), bytes.end())));
}

} // namespace tav

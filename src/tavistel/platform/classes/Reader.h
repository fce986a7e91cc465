// TReader: reads a binary form into an existing root component. The form's components are
// created by their registered class names, owned by the root (which points its published
// fields of the same names at them), and their properties are set through their setters in
// stream order. Events are bound to the root's published methods by name as they come;
// component references are resolved after the whole form has been read, so they may name
// components before or after their own. Then every component read gets Loaded, in reading
// order, root first.
//
// A form holds only what a writer stores again: a component read inside another that does
// not give it as one of its children (GetChildren) would be lost by the next write, and every
// reference to it with it, so such a form is refused.
//
// Bad input fails with EReadError naming what is wrong and its offset ("Stream read error"
// where the bytes run out); the components created by the failed read are freed again. The
// root keeps the properties that were set before the failure.
#pragma once

#include "tavistel/platform/classes/Component.h"
#include "tavistel/platform/classes/Filer.h"
#include "tavistel/platform/classes/FormValue.h"
#include "tavistel/platform/classes/TypeInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

class TReader : public TFiler {
public:
    explicit TReader(TStream& Stream) : input_(Stream) {}

    // The form's root class must be Root's class.
    void ReadRootComponent(TComponent& Root);

    void DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

private:
    struct TCreated {
        TComponent* Component;
        TComponent* Parent; // the component whose object held it
        std::int64_t At;
    };
    struct TReference {
        TPersistent* Instance;
        const TPropInfo* Prop;
        std::string Target;
        std::string Where;
        std::int64_t At;
    };
    // The "Data" property DefineProperties is asked for, while it is asked.
    struct TPendingProperty {
        std::string_view Name;
        std::string Where;
        std::int64_t At = 0;
        int Depth = 0; // of the component
        bool Found = false;
    };

    void ReadBody(TComponent& Component, int Depth);
    void ReadChild(TComponent& Parent, int Depth);
    void ReadProperty(TComponent& Component, int Depth);
    void SetProperty(TPersistent& Instance, const TPropInfo& Prop, const TFormValue& Value,
                     const std::string& Where, std::int64_t At);
    void BindEvent(TPersistent& Instance, const TPropInfo& Prop, const TFormValue& Value,
                   const std::string& Where, std::int64_t At);
    void CheckEveryComponentIsStored();
    void ResolveReferences();
    void CallLoaded();

    TFormInput input_;
    TComponent* root_ = nullptr;
    std::vector<TComponent*> loaded_;
    std::vector<TCreated> created_;
    std::vector<TReference> references_;
    TPendingProperty pending_;
};

void ReadRootComponent(TStream& Stream, TComponent& Root);

} // namespace tav

#include "tavistel/platform/forms/FormData.h"

#include "tavistel/platform/classes/Identifiers.h"

#include <string>

namespace tav {

namespace {

struct TStoredForm {
    std::string ClassName;
    std::vector<std::uint8_t> Bytes;
};

std::vector<TStoredForm>& StoredForms() {
    static std::vector<TStoredForm> forms;
    return forms;
}

} // namespace

void RegisterFormData(std::string_view ClassName, std::span<const std::uint8_t> Bytes) {
    for (TStoredForm& form : StoredForms())
        if (SameText(form.ClassName, ClassName)) {
            form.Bytes.assign(Bytes.begin(), Bytes.end());
            return;
        }
    StoredForms().push_back({std::string(ClassName), {Bytes.begin(), Bytes.end()}});
}

const std::vector<std::uint8_t>* FindFormData(std::string_view ClassName) {
    for (const TStoredForm& form : StoredForms())
        if (SameText(form.ClassName, ClassName)) return &form.Bytes;
    return nullptr;
}

} // namespace tav

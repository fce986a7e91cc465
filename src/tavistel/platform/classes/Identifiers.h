// Identifiers of the platform: property, component, class and method names. They compare
// without regard to the case of the letters a to z.
#pragma once

#include <string>
#include <string_view>

namespace tav {

constexpr bool SameText(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        char a = A[i] >= 'a' && A[i] <= 'z' ? static_cast<char>(A[i] - 32) : A[i];
        char b = B[i] >= 'a' && B[i] <= 'z' ? static_cast<char>(B[i] - 32) : B[i];
        if (a != b) return false;
    }
    return true;
}

// Text with the letters A to Z made lower case, for names and keywords compared or stored
// without regard to case; other bytes stay as they are.
inline std::string Lower(std::string_view Text) {
    std::string lower(Text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return lower;
}

// A letter or underscore, then letters, digits and underscores; with AllowDots, several such
// parts joined by dots ("ThreeD.XDis").
constexpr bool IsValidIdent(std::string_view Text, bool AllowDots = false) {
    bool partStart = true;
    for (char c : Text) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (AllowDots && c == '.' && !partStart)
            partStart = true;
        else if (letter || (!partStart && c >= '0' && c <= '9'))
            partStart = false;
        else
            return false;
    }
    return !partStart;
}

} // namespace tav

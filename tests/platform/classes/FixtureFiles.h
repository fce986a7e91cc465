// The form fixtures as bytes: the reference forms that Free Pascal's form writer made
// (tests/fixtures/forms) and this folder's own.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tav::fixture {

inline std::vector<std::uint8_t> LoadFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + Path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "basic.bin", "edges.txt", ... of the reference forms.
inline std::vector<std::uint8_t> ReferenceForm(const std::string& Name) {
    return LoadFile(std::string(TAVISTEL_SOURCE_DIR) + "/tests/fixtures/forms/" + Name);
}

inline std::vector<std::uint8_t> OwnForm(const std::string& Name) {
    return LoadFile(std::string(TAVISTEL_SOURCE_DIR) + "/tests/platform/classes/fixtures/" + Name);
}

inline std::string AsText(const std::vector<std::uint8_t>& Bytes) {
    return {Bytes.begin(), Bytes.end()};
}

} // namespace tav::fixture

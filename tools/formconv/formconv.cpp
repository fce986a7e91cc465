// formconv: converts a form file between the binary form format and the text form format.
//
//   formconv --to-text IN OUT
//   formconv --to-binary IN OUT
//
// Errors name the file and what is wrong in it; the exit code is 1, or 2 for bad usage.
#include "platform/classes/Exceptions.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"

#include <cstdio>
#include <string_view>

namespace {

int Fail(const char* File, const char* Message) {
    std::fprintf(stderr, "formconv: %s: %s\n", File, Message);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string_view mode = argc == 4 ? argv[1] : "";
    if (mode != "--to-text" && mode != "--to-binary") {
        std::fprintf(stderr, "usage: formconv --to-text IN OUT\n"
                             "       formconv --to-binary IN OUT\n");
        return 2;
    }
    const char* input = argv[2];
    const char* output = argv[3];
    tav::TMemoryStream converted;
    try {
        tav::TFileStream in(input, tav::TFileMode::fmOpenRead);
        if (mode == "--to-text")
            tav::ObjectBinaryToText(in, converted);
        else
            tav::ObjectTextToBinary(in, converted);
    } catch (const tav::Exception& e) {
        return Fail(input, e.what());
    }
    try {
        tav::TFileStream out(output, tav::TFileMode::fmCreate);
        const auto& bytes = converted.Bytes();
        out.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    } catch (const tav::Exception& e) {
        return Fail(output, e.what());
    }
    return 0;
}

// formconv: converts a form file between the binary form format and the text form format.
//
//   formconv --to-text IN OUT
//   formconv --to-binary IN OUT
//
// The input is read whole first: the converters ask for their position at every value, which
// costs a system call a time on a file and nothing in memory. tools/common/ToolMain.h gives
// the conventions of messages and exit statuses.
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/Streams.h"
#include "tools/common/ToolFiles.h"
#include "tools/common/ToolMain.h"

#include <string>
#include <vector>

namespace {

using tav::tools::EFileError;
using tav::tools::EUsage;

constexpr const char* Usage = "usage: formconv --to-text IN OUT\n"
                              "       formconv --to-binary IN OUT\n"
                              "       formconv --help | --version\n"
                              "Converts a binary form file (starting with TPF0) to the text form "
                              "format, or back.\n";

int Convert(const std::vector<std::string>& Args) {
    if (Args.size() != 3) throw EUsage{Args.empty() ? "" : "expected a mode, IN and OUT"};
    const std::string& mode = Args[0];
    const bool toText = mode == "--to-text";
    if (!toText && mode != "--to-binary") throw EUsage{"unknown mode " + mode};
    const std::string& input = Args[1];
    const std::string bytes = tav::tools::ReadFileBytes(input);
    tav::TReadOnlyMemoryStream in(bytes.data(), bytes.size());
    tav::TMemoryStream converted;
    try {
        if (toText) {
            tav::ObjectBinaryToText(in, converted);
            // The format has no length of its own: a form that ends early is another file.
            if (in.Remaining() > 0)
                throw EFileError{input, "not a binary form file: the form ends at byte " +
                                            std::to_string(in.Position()) + " of " +
                                            std::to_string(bytes.size())};
        } else {
            if (bytes.rfind("TPF0", 0) == 0)
                throw EFileError{input, "a binary form file already (it starts with TPF0)"};
            tav::ObjectTextToBinary(in, converted);
        }
    } catch (const tav::Exception& e) {
        throw EFileError{input, e.Message()};
    }
    const auto& out = converted.Bytes();
    tav::tools::WriteFileBytes(
        Args[2], std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return tav::tools::RunTool({"formconv", Usage}, argc, argv, Convert);
}

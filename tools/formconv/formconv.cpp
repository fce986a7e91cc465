// formconv: converts a form file between the binary form format and the text form format.
//
//   formconv --to-text IN OUT
//   formconv --to-binary IN OUT
//
// The input is read whole first: the converters ask for their position at every value, which
// costs a system call a time on a file and nothing in memory. The output is never held: it is
// converted twice, once to check the input and once into the file. tools/common/ToolMain.h gives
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

// Takes bytes and keeps only their count: a first conversion checks the input whole before
// the output is touched, and the second writes into the file as it goes, so that neither holds
// the output in memory.
class TCountingStream : public tav::TStream {
public:
    std::int64_t Read(void*, std::int64_t) override { return 0; }
    std::int64_t Write(const void*, std::int64_t count) override {
        if (count <= 0) return 0;
        size_ += count;
        return count;
    }
    std::int64_t Seek(std::int64_t, tav::TSeekOrigin) override { return size_; }

private:
    std::int64_t size_ = 0;
};

int Convert(const std::vector<std::string>& Args) {
    if (Args.size() != 3) throw EUsage{Args.empty() ? "" : "expected a mode, IN and OUT"};
    const std::string& mode = Args[0];
    const bool toText = mode == "--to-text";
    if (!toText && mode != "--to-binary") throw EUsage{"unknown mode " + mode};
    const std::string& input = Args[1];
    const std::string bytes = tav::tools::ReadFileBytes(input);
    auto convert = [&](tav::TStream& Output) {
        tav::TReadOnlyMemoryStream in(bytes.data(), bytes.size());
        if (toText)
            tav::ObjectBinaryToText(in, Output);
        else
            tav::ObjectTextToBinary(in, Output);
        return in.Position();
    };
    try {
        if (!toText && bytes.rfind("TPF0", 0) == 0)
            throw EFileError{input, "a binary form file already (it starts with TPF0)"};
        TCountingStream checked;
        const std::int64_t end = convert(checked);
        // The format has no length of its own: a form that ends early is another file.
        if (toText && end < static_cast<std::int64_t>(bytes.size()))
            throw EFileError{input, "not a binary form file: the form ends at byte " +
                                        std::to_string(end) + " of " +
                                        std::to_string(bytes.size())};
    } catch (const tav::Exception& e) {
        throw EFileError{input, e.Message()};
    }
    tav::tools::WriteFileWith(Args[2], [&](tav::TStream& File) { convert(File); });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return tav::tools::RunTool({"formconv", Usage}, argc, argv, Convert);
}

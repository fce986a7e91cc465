// Binary forms from outside: the reader into the fixture test classes, and the conversion to
// text. Either may refuse the input with the platform's exception, nothing else. What the
// reader accepts must write back and read again; what converts to text must convert back and
// settle at once (a second round trip changes nothing).
#include "fuzz/FormConvert.h"
#include "tavistel/platform/classes/Reader.h"
#include "tavistel/platform/classes/Writer.h"
#include "tests/platform/classes/FixtureClasses.h"

#include <cstdint>
#include <vector>

namespace {

using tav::fixture::TFixForm;
using tav::fuzz::Convert;

void ReadIntoFixtureForm(const std::uint8_t* Data, std::size_t Size) {
    int live = tav::fixture::LiveComponents();
    {
        TFixForm form;
        tav::TReadOnlyMemoryStream in(Data, Size);
        try {
            tav::ReadRootComponent(in, form);
        } catch (const tav::Exception&) {
            if (form.ComponentCount() != 0) __builtin_trap();
            return;
        }
        tav::TMemoryStream written;
        tav::WriteRootComponent(written, form);
        TFixForm again;
        tav::TReadOnlyMemoryStream back(written.Bytes().data(), written.Bytes().size());
        tav::ReadRootComponent(back, again);
    }
    if (tav::fixture::LiveComponents() != live) __builtin_trap();
}

void ConvertToText(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::uint8_t> text;
    try {
        text = Convert({Data, Data + Size}, true);
    } catch (const tav::EReadError&) {
        return;
    }
    std::vector<std::uint8_t> binary = Convert(text, false);
    if (Convert(Convert(binary, true), false) != binary) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const bool registered = (tav::fixture::RegisterFixtureClasses(), true);
    (void)registered;
    tav::fixture::SetterLog().clear();
    tav::fixture::TFixComponent::LoadedLog().clear();
    ReadIntoFixtureForm(Data, Size);
    ConvertToText(Data, Size);
    return 0;
}

// Reading a stored form of many child components and freeing it again: each child costs about
// the same whatever the number of its siblings. Eight forms of 2,000 children (alternately
// sprites and images on the form) against one form of 16,000: the same work when reading and
// freeing are linear, eight times more for the large form when each child pays for every
// sibling.
#include "bench/RatioReporter.h"
#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/Reader.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/toolkit/ToolkitClasses.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace tav {
namespace {

class TBenchForm : public TForm {
public:
    using TForm::TForm;
    std::string_view ClassName() const override { return "TBenchForm"; }
};

// The binary form of a TBenchForm holding Children components.
std::vector<std::uint8_t> FormOfChildren(int Children) {
    std::string text = "object BenchForm: TBenchForm\n";
    for (int i = 0; i < Children; ++i)
        text += i % 2 == 0 ? "  object Sprite" + std::to_string(i) + ": TSprite\n  end\n"
                           : "  object Image" + std::to_string(i) + ": TImage\n  end\n";
    text += "end\n";
    TReadOnlyMemoryStream in(text.data(), text.size());
    TMemoryStream binary;
    ObjectTextToBinary(in, binary);
    return binary.Bytes();
}

void BM_ReadChildren(benchmark::State& state) {
    const int forms = static_cast<int>(state.range(0));
    const int children = static_cast<int>(state.range(1));
    HeadlessBackend system;
    TApplication app{system};
    app.Initialize();
    RegisterToolkitClasses();
    const std::vector<std::uint8_t> bytes = FormOfChildren(children);
    for (auto _ : state) {
        for (int f = 0; f < forms; ++f) {
            auto* form = new TBenchForm(&app);
            TReadOnlyMemoryStream in(bytes.data(), bytes.size());
            ReadRootComponent(in, *form);
            form->Free();
        }
    }
    state.SetItemsProcessed(state.iterations() * forms * children);
}
BENCHMARK(BM_ReadChildren)
    ->ArgNames({"Forms", "Children"})
    ->Args({8, 2000})
    ->Args({1, 16000})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tav

int main(int argc, char** argv) {
    // Linear reading and freeing. The large form's components (tens of megabytes) outgrow the
    // caches where a small form's fit, which alone halves the ratio here; a cost per sibling
    // would put it under 1/8.
    return tav::RunWithRatios(argc, argv,
                              {
                                  {"BM_ReadChildren/Forms:1/Children:16000",
                                   "BM_ReadChildren/Forms:8/Children:2000", 0.35},
                              });
}

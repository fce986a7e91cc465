// Animation from a sprite sheet: the frames of a wheel cut from one picture, a sequence that
// rolls it along, played a few times, and the sprite's word when the sequence has finished.
#include <cstdio>
#include <memory>
#include <string>
#include <tavistel/toolkit.h>

using namespace tav;

namespace {

constexpr int StageWidth = 320;
constexpr int StageHeight = 120;
constexpr int Cell = 24;  // the sheet's cells are 24 x 24 pixels, side by side
constexpr int Passes = 3; // the sequence plays three times
constexpr int StepDX = 4; // each step rolls the wheel 4 pixels to the right

// A sequence whose steps show the frames Name0, Name1, ... in turn, each moving the sprite
// by StepDX and staying Seconds.
void AddRolling(TSprite& Sprite, const std::string& Name, int Frames, double Seconds) {
    auto sequence = std::make_unique<TSequence>(&Sprite);
    sequence->SetName("Roll");
    for (int i = 0; i < Frames; ++i) {
        auto step = std::make_unique<TFrameRef>(&Sprite);
        step->SetFrameName(Name + std::to_string(i));
        step->SetDX(StepDX);
        step->SetDelay(Real6::FromExtended(Seconds));
        sequence->Add(std::move(step));
    }
    Sprite.SequenceList()->Add(std::move(sequence));
}

} // namespace

int main(int argc, char** argv) {
    return RunOnChosenBackend(argc, argv, "sprite-sheet", [](Backend& System) {
        TApplication application(System);
        application.Initialize();
        TForm* form = nullptr;
        application.CreateForm(form);
        form->SetCaption("Sprite sheet");
        form->SetClientWidth(StageWidth);
        form->SetClientHeight(StageHeight);

        auto* stage = new TSpriteBox(form);
        stage->SetParent(form);
        stage->SetBounds(0, 0, StageWidth, StageHeight);
        TBitmap& ground = stage->Picture().Bitmap();
        ground.SetSize(StageWidth, StageHeight);
        ground.Canvas().Brush.Color = clSilver;
        ground.Canvas().FillRect(Rect(0, 0, StageWidth, StageHeight));
        ground.Canvas().Brush.Color = clGray;
        ground.Canvas().FillRect(Rect(0, 84, StageWidth, StageHeight));

        // The sheet: four cells of a wheel turning, a PNG whose transparent pixels become the
        // frames' transparent ones.
        TBitmap sheet;
        sheet.LoadFromFile(WHEEL_SHEET);

        auto* wheel = new TSprite(form);
        // One frame a cell, left to right: wheel0 to wheel3.
        const int frames = wheel->FrameList()->AddSheet("wheel", sheet, Cell, Cell);
        AddRolling(*wheel, "wheel", frames, 0.1);
        wheel->SetSpriteBox(stage);
        wheel->Place(16, 60, 0, 0, true);

        // Called at the end of every pass with the passes still to play; 0 after the last.
        wheel->OnFinishSequence = [form](TObject* Sender, int& PassesLeft) {
            auto* sprite = static_cast<TSprite*>(Sender);
            if (PassesLeft > 0) return;
            std::printf("Roll finished at x = %d\n", sprite->GetX());
            form->Close();
        };
        // Play shows the first step where the wheel stands; each of the eleven steps after it
        // rolls it 4 pixels on: it stops at x = 16 + 44 = 60.
        wheel->Play("Roll", Passes);

        application.Run();
        return 0;
    });
}

/*
 * Builds the headless stage that the tests run on, and turns pictures into rows of letters and
 * back. One table of letters and colours serves both directions: PictureOf paints letters as
 * pixels, and LetterAt reads pixels back as letters, so expected drawings can be written as text.
 * The constructor starts the application first; forms, boxes and sprites are then made on it, and
 * pending messages are handled after a form or box is made, so that tests start from a painted
 * screen.
 */
#include "tests/toolkit/StageFixture.h"

#include "tavistel/toolkit/ToolkitClasses.h"

namespace tav::stagetest {

namespace {

struct TLetter {
    char Letter;
    TColor Color;
};

// The colours must differ from each other, since LetterAt returns the first entry that matches.
constexpr TLetter Letters[] = {{'.', clBlack}, {'r', clRed},    {'g', clLime},
                               {'b', clBlue},  {'y', clYellow}, {'w', clWhite}};

TColor ColorOf(char Letter) {
    for (const TLetter& l : Letters)
        if (l.Letter == Letter) return l.Color;
    // Fails the test without stopping it; black is returned so that the picture can still be
    // completed.
    ADD_FAILURE() << "no colour for '" << Letter << "'";
    return clBlack;
}

HeadlessOptions SmallScreen() {
    HeadlessOptions options;
    options.Screen = {320, 240};
    options.Ticks = TickMode::ExactMs;
    options.DesktopColour = 0x000000;
    return options;
}

} // namespace

std::unique_ptr<TBitmap> PictureOf(std::initializer_list<std::string_view> Rows) {
    auto picture = std::make_unique<TBitmap>();
    const int height = static_cast<int>(Rows.size());
    // The first row sets the width: a shorter later row would be read past its end, and a longer
    // one is cut.
    const int width = height ? static_cast<int>(Rows.begin()->size()) : 0;
    picture->SetSize(width, height);
    int y = 0;
    for (std::string_view row : Rows) {
        for (int x = 0; x < width; ++x)
            picture->Canvas().SetPixel(x, y, ColorOf(row[static_cast<std::size_t>(x)]));
        ++y;
    }
    return picture;
}

std::unique_ptr<TBitmap> Filled(int Width, int Height, TColor Color) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Width, Height);
    picture->Canvas().Brush.Color = Color;
    picture->Canvas().FillRect(Rect(0, 0, Width, Height));
    return picture;
}

char LetterAt(TCanvas& Canvas, int X, int Y) {
    const TColor color = Canvas.Pixel(X, Y);
    for (const TLetter& l : Letters)
        if (l.Color == color) return l.Letter;
    return '?';
}

std::vector<std::string> LettersOf(TCanvas& Canvas, const TRect& Area) {
    std::vector<std::string> rows;
    for (int y = Area.Top; y < Area.Bottom; ++y) {
        std::string row;
        for (int x = Area.Left; x < Area.Right; ++x) row += LetterAt(Canvas, x, y);
        rows.push_back(row);
    }
    return rows;
}

StageTest::StageTest() : System(SmallScreen()) {
    App.Initialize();
    RegisterToolkitClasses();
}

TForm* StageTest::MakeForm(int Width, int Height) {
    auto* form = new TForm(&App);
    form->SetBorderStyle(TBorderStyle::bsNone);
    form->SetBounds(0, 0, Width, Height);
    form->SetColor(clWhite);
    form->Show();
    Pump();
    return form;
}

TSpriteBox* StageTest::MakeBox(TForm* Form, const TRect& Bounds, TColor Background) {
    auto* box = new TSpriteBox(Form);
    box->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    // The filled bitmap is destroyed at the end of this statement, so its pointer must not be
    // needed later.
    box->Picture().SetGraphic(Filled(Bounds.Width(), Bounds.Height(), Background).get());
    box->SetParent(Form);
    Pump();
    return box;
}

TSprite* StageTest::MakeSprite(TComponent* Owner, std::initializer_list<const TBitmap*> Frames,
                               bool Visible) {
    auto* sprite = new TSprite(Owner);
    char name = 'a';
    for (const TBitmap* frame : Frames)
        sprite->FrameList()->AddPicture(std::string(1, name++), *frame);
    if (Visible) sprite->Place(0, 0, 0, 0, true);
    return sprite;
}

void StageTest::RunFor(std::uint32_t Ms) {
    const std::uint32_t end = NowMs() + Ms;
    // Waits only when no message was handled, and then for no more than the time left.
    while (NowMs() < end)
        if (!App.ProcessMessage()) System.WaitMsg(end - NowMs());
    // Handles what has come due just as the time ran out.
    Pump();
}

} // namespace tav::stagetest

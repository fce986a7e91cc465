#include "FormsFixture.h"
#include "tavistel/platform/forms/Image.h"
#include "tavistel/platform/forms/Label.h"

namespace tav::formtest {
namespace {

// Pixel values as the screen holds them, with red in the high byte; kGreen is what clLime comes
// out as.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;

// Answers WM_ERASEBKGND without drawing.
class TNoEraseForm : public TForm {
public:
    explicit TNoEraseForm(TComponent* AOwner) : TForm(AOwner) {
        SetMessageHandler(WM_ERASEBKGND, [](TMessage& Message) { Message.Result = 0; });
    }
};

// An image that also draws a 4 x 4 red spot on its form's canvas, as sprites are drawn.
class TStage : public TImage {
public:
    using TImage::TImage;
    TPoint Spot;
    void Paint() override {
        TImage::Paint();
        // The form's canvas uses client coordinates, so the image's own position has to be added
        // to the spot.
        TCanvas& canvas = ParentForm()->Canvas();
        canvas.Brush.Color = clRed;
        canvas.FillRect(
            Rect(Left() + Spot.X, Top() + Spot.Y, Left() + Spot.X + 4, Top() + Spot.Y + 4));
    }
};

// A borderless white form of 100 x 80 at screen (20, 10); the screen behind is black.
class FormPaintTest : public FormsTest {
protected:
    template <typename F = TForm>
    F* MakeShownForm() {
        // Owned by the application, which frees it. The form is returned unshown in spite of the
        // method's name; ShowAndPaint does the showing.
        F* form = new F(&App);
        form->SetBorderStyle(TBorderStyle::bsNone);
        form->SetBounds(20, 10, 100, 80);
        form->SetColor(clWhite);
        return form;
    }
    void ShowAndPaint(TForm* Form) {
        Form->Show();
        Pump();
    }
    // The screen at a point of the form's client area.
    std::uint32_t At(std::int32_t X, std::int32_t Y) const { return ScreenPixel(20 + X, 10 + Y); }
    TLabel* Swatch(TForm* Form, TRect Bounds, TColor Color) {
        auto* label = new TLabel(Form);
        // Otherwise the label could fit itself to its text and lose the bounds given next.
        label->SetAutoSize(false);
        label->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        label->SetColor(Color);
        label->SetParent(Form);
        return label;
    }
};

TEST_F(FormPaintTest, EachDrawingOnTheFormCanvasReachesTheScreenAsOneUpdate) {
    TForm* form = MakeShownForm();
    ShowAndPaint(form);
    TCanvas& canvas = form->Canvas();
    // Showing the form has already caused updates, so the tests count from here.
    const std::uint64_t before = System.Screen().Updates();

    canvas.Brush.Color = clRed;
    // Right and bottom edges are exclusive: columns 5 to 24 and rows 5 to 14 turn red, so (24, 14)
    // is the last red pixel and (25, 14) stays white.
    canvas.FillRect(Rect(5, 5, 25, 15));
    EXPECT_EQ(System.Screen().Updates(), before + 1);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(24, 14), kRed);
    EXPECT_EQ(At(25, 14), kWhite);
    EXPECT_EQ(At(4, 5), kWhite);

    TBitmap blue;
    blue.SetSize(3, 3);
    blue.Canvas().Brush.Color = clBlue;
    blue.Canvas().FillRect(Rect(0, 0, 3, 3));
    canvas.Draw(50, 40, blue);
    EXPECT_EQ(System.Screen().Updates(), before + 2);
    EXPECT_EQ(At(52, 42), kBlue);

    // A clip region limits what is drawn and what is shown.
    canvas.SelectClipRect(Rect(0, 0, 10, 10));
    canvas.Brush.Color = clLime;
    // Asks for the whole form, but the clip region lets through only pixels 0 to 9 each way, so
    // (10, 10) keeps its earlier red.
    canvas.FillRect(Rect(0, 0, 100, 80));
    EXPECT_EQ(System.Screen().Updates(), before + 3);
    EXPECT_EQ(At(9, 9), kGreen);
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(52, 42), kBlue);
}

TEST_F(FormPaintTest, TheFormDrawsStraightIntoItsWindowsStoreWhoseRowsAreLaidOutForDrawing) {
    TForm* form = MakeShownForm();
    // Before the window, the form's own store has the same layout.
    EXPECT_EQ(form->Canvas().Target().PixelStride(), DrawingStride(100));

    ShowAndPaint(form);
    TCanvas& canvas = form->Canvas();
    canvas.Brush.Color = clRed;
    canvas.FillRect(Rect(95, 75, 100, 80));
    const PixelView store = System.BackingStore(form->Handle());
    EXPECT_EQ(store.Stride, DrawingStride(100));
    // The same address, not just equal contents: the canvas writes into the window's store without
    // a copy in between.
    EXPECT_EQ(canvas.Target().PixelRow(0), store.Pixels);
    EXPECT_EQ(canvas.Target().PixelStride(), store.Stride);
    // The last pixel of the last row, which would be missed if the two sides disagreed about the
    // stride.
    EXPECT_EQ(store.Row(79)[99], kRed);
    EXPECT_EQ(At(99, 79), kRed);
    EXPECT_EQ(At(94, 79), kWhite);
}

TEST_F(FormPaintTest, DrawingsUnderAnUpdateBatchReachTheScreenTogetherAtItsEnd) {
    TForm* form = MakeShownForm();
    ShowAndPaint(form);
    TCanvas& canvas = form->Canvas();
    const std::uint64_t before = System.Screen().Updates();
    {
        TForm::TUpdateBatch outer(*form);
        {
            TForm::TUpdateBatch inner(*form);
            canvas.Brush.Color = clRed;
            canvas.FillRect(Rect(5, 5, 10, 10));
        }
        canvas.Brush.Color = clBlue;
        canvas.FillRect(Rect(30, 20, 35, 25));
        // The inner batch has ended, yet nothing is shown: only the end of the outermost one
        // updates the screen.
        EXPECT_EQ(System.Screen().Updates(), before);
        EXPECT_EQ(At(5, 5), kWhite);
    }
    EXPECT_EQ(System.Screen().Updates(), before + 1);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(34, 24), kBlue);
    // Nothing drawn, nothing shown; and drawing afterwards is shown at once again.
    { TForm::TUpdateBatch empty(*form); }
    EXPECT_EQ(System.Screen().Updates(), before + 1);
    canvas.FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(System.Screen().Updates(), before + 2);
}

// A batch's update is the list of areas drawn, so that what lies between them is not copied
// again, or their bounding rectangle when the areas cover as many pixels as it. A pixel changed
// in the store without telling anyone shows which of the two went to the screen.
TEST_F(FormPaintTest, ABatchShowsTheAreasDrawnOrTheirBoundsWhenTheyCoverAsMuch) {
    struct TCase {
        std::vector<TRect> Areas;
        TPoint Between; // in the areas' bounding rectangle, in none of them
        bool BoundsShown;
    } cases[] = {
        {{Rect(5, 5, 10, 10), Rect(30, 20, 35, 25)}, {20, 15}, false},
        {{Rect(0, 0, 20, 20), Rect(10, 10, 30, 30)}, {25, 5}, false},
        {{Rect(0, 0, 20, 20), Rect(10, 10, 30, 30), Rect(0, 10, 20, 30)}, {25, 5}, true},
    };
    for (const TCase& c : cases) {
        TForm* form = MakeShownForm();
        ShowAndPaint(form);
        TCanvas& canvas = form->Canvas();
        TBitmap& store = canvas.Target();
        store.MutableImage().Pixels[store.Image().Offset(c.Between.X, c.Between.Y)] = kGreen;
        const std::uint64_t before = System.Screen().Updates();
        {
            TForm::TUpdateBatch batch(*form);
            canvas.Brush.Color = clRed;
            for (const TRect& area : c.Areas) canvas.FillRect(area);
        }
        EXPECT_EQ(System.Screen().Updates(), before + 1);
        for (const TRect& area : c.Areas) EXPECT_EQ(At(area.Left, area.Top), kRed);
        EXPECT_EQ(At(c.Between.X, c.Between.Y), c.BoundsShown ? kGreen : kWhite)
            << c.Areas.size() << " areas";
        delete form;
    }
}

TEST_F(FormPaintTest, PaintFillsWhatNeedsPaintAndDrawsTheControlsInOrderClippedToIt) {
    TForm* form = MakeShownForm();
    Swatch(form, Rect(10, 10, 50, 30), clRed);
    Swatch(form, Rect(30, 20, 70, 40), clBlue);
    ShowAndPaint(form);
    EXPECT_EQ(At(15, 15), kRed);
    EXPECT_EQ(At(35, 25), kBlue); // the later control lies on top
    EXPECT_EQ(At(80, 60), kWhite);
    EXPECT_EQ(ScreenPixel(19, 9), 0u); // nothing outside the window

    form->Canvas().Brush.Color = clLime;
    // Drawn past the controls as a marker: whatever is still green after the next paint was not
    // painted again.
    form->Canvas().FillRect(Rect(0, 0, 100, 80));
    const std::uint64_t before = System.Screen().Updates();
    form->InvalidateArea(Rect(0, 0, 40, 25));
    Pump();
    EXPECT_EQ(System.Screen().Updates(), before + 1);
    EXPECT_EQ(At(5, 5), kWhite);
    EXPECT_EQ(At(15, 15), kRed);
    // Inside both the area and the overlap of the two swatches, so the repaint must also keep
    // their order.
    EXPECT_EQ(At(35, 22), kBlue);
    EXPECT_EQ(At(45, 15), kGreen); // outside the area: not painted again
    EXPECT_EQ(At(60, 35), kGreen);
}

TEST_F(FormPaintTest, AnEraseTakenWithoutDrawingLeavesTheBackgroundAsItWas) {
    TForm* form = MakeShownForm<TNoEraseForm>();
    Swatch(form, Rect(10, 10, 50, 30), clRed);
    ShowAndPaint(form);
    form->Canvas().Brush.Color = clLime;
    form->Canvas().FillRect(Rect(0, 0, 100, 80));
    form->Invalidate();
    Pump();
    // The form is white, so green here shows that no background was filled, while the red swatch
    // was still drawn over the marker.
    EXPECT_EQ(At(5, 5), kGreen);
    EXPECT_EQ(At(15, 15), kRed);
}

TEST_F(FormPaintTest, AnImageDescendantDrawsOnItsFormsCanvasClippedToItself) {
    TForm* form = MakeShownForm();
    auto* stage = new TStage(form);
    stage->SetBounds(10, 10, 50, 40);
    TBitmap& picture = stage->Picture().Bitmap();
    picture.SetSize(20, 20);
    picture.Canvas().Brush.Color = clBlue;
    picture.Canvas().FillRect(Rect(0, 0, 20, 20));
    // The spot covers form columns 58 to 61 and rows 48 to 51, while the image ends at column 59
    // and row 49. Only the four pixels inside it may turn red.
    stage->Spot = {48, 38}; // reaches 2 pixels past the image's right and bottom edges
    stage->SetParent(form);
    ShowAndPaint(form);
    EXPECT_EQ(At(10, 10), kBlue);
    EXPECT_EQ(At(29, 29), kBlue);
    EXPECT_EQ(At(30, 30), kWhite);
    EXPECT_EQ(At(59, 49), kRed);
    EXPECT_EQ(At(58, 48), kRed);
    EXPECT_EQ(At(60, 50), kWhite);
    EXPECT_EQ(At(61, 51), kWhite);

    // Centred, the picture moves; the spot stays where the paint handler puts it.
    stage->SetCenter(true);
    Pump();
    EXPECT_EQ(At(25, 20), kBlue);
    EXPECT_EQ(At(24, 19), kWhite);
    EXPECT_EQ(At(59, 49), kRed);
}

} // namespace
} // namespace tav::formtest

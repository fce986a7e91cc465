#include "host/Tavistelmain.h"

#include "host/PixelScale.h"
#include "host/Scrpass.h"
#include "host/Scrutil.h"
#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/Screen.h"
#include "tavistel/platform/forms/TextDrawing.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/Messages.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"

#include <algorithm>
#include <limits>

namespace tav {

namespace {

std::int32_t RectWidth(const TRect& R) {
    return R.Right - R.Left;
}

std::int32_t RectHeight(const TRect& R) {
    return R.Bottom - R.Top;
}

constexpr TRect kWholeBackground{0, 0, 800, 600};
// The frame rate's text: a face that every system has something close to, at the picture's
// scale.
constexpr const char* kFrameRateFont = "Courier New";
constexpr std::int32_t kFrameRatePixels = 14;
constexpr std::int32_t kFrameRatePadding = 4;

} // namespace

TfrmScreensaver::TfrmScreensaver(TComponent* AOwner) : TForm(AOwner) {
    SetMessageHandler(WM_ERASEBKGND, [this](TMessage& Message) { WMEraseBkgnd(Message); });
    SetMessageHandler(WM_SYSCOMMAND, [this](TMessage& Message) { WMSysCommand(Message); });
    SetMessageHandler(WM_SIZE, [this](TMessage& Message) { WMSize(Message); });
    SetMessageHandler(WM_DESTROY, [this](TMessage& Message) { WMDestroy(Message); });
}

const TMethodList& TfrmScreensaver::PublishedMethods() const {
    using P = TPublish<TfrmScreensaver>;
    using F = TfrmScreensaver;
    static const TMethodList list{
        P::Method("FormCreate", &F::FormCreate),
        P::Method("FormShow", &F::FormShow),
        P::Method("FormDestroy", &F::FormDestroy),
        P::Method("FormCloseQuery", &F::FormCloseQuery),
        P::Method("FormKeyDown", &F::FormKeyDown),
        P::Method("FormMouseDown", &F::FormMouseDown),
        P::Method("FormMouseMove", &F::FormMouseMove),
        P::Method("timerScreensaverTimer", &F::timerScreensaverTimer),
    };
    return list;
}

const TFieldList& TfrmScreensaver::PublishedFields() const {
    using P = TPublish<TfrmScreensaver>;
    using F = TfrmScreensaver;
    static const TFieldList list{
        P::Field("sbStage", &F::sbStage),
        P::Field("timerScreensaver", &F::timerScreensaver),
        P::Field("imgBackground", &F::imgBackground),
        P::Field("spriteText", &F::spriteText),
        P::Field("lblUnused", &F::lblUnused),
    };
    return list;
}

Backend& TfrmScreensaver::System() const {
    return Application->System();
}

// The adopted window must be known before the form's window is made; 0 means that the form gets a
// window of its own.
void TfrmScreensaver::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.Adopt = adoptedWindow_;
}

// --- Creating and showing ----------------------------------------------------------------------

void TfrmScreensaver::FormCreate(TObject* /*Sender*/) {
    if (adoptedWindow_ != 0)
        FitAdoptedWindow();
    else
        CoverScreen();
    mouseKnown_ = false;
    keyIndex_ = 0;
    shownBanner_ = std::make_unique<TBitmap>();
    nextBanner_ = std::make_unique<TBitmap>();
    scaledBanner_ = std::make_unique<TBitmap>();
    // The first dissolve step is due at once.
    nextStepTime_ = System().GetTickCount();
}

// Both the running flag and the hidden cursor are global to the session, so CloseScreensaver has
// to put them back.
void TfrmScreensaver::CoverScreen() {
    System().SetScreenSaverRunning(true);
    sbStage->SetAlign(TAlign::alClient);
    Screen->SetCursor(crNone);
    SetFormStyle(TFormStyle::fsStayOnTop);
    // Over every monitor; the picture goes on the primary one when the form is shown.
    const TRect desktop = Screen->DesktopRect();
    SetBounds(desktop.Left, desktop.Top, RectWidth(desktop), RectHeight(desktop));
}

void TfrmScreensaver::FitAdoptedWindow() {
    sbStage->SetAlign(TAlign::alClient);
    // A window that is gone gives no size, and then no handle either.
    const TRect bounds = System().GetWindowRect(adoptedWindow_).value_or(TRect{});
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void TfrmScreensaver::FormShow(TObject* /*Sender*/) {
    if (!firstShow_) return;
    firstShow_ = false;
    const TBitmap& stage = sbStage->Picture().Bitmap();
    // The banners take the stage picture's format and palette.
    shownBanner_->Assign(&stage);
    nextBanner_->Assign(&stage);
    LayOutOnScreen();
    frameNumber_ = -1;
    SetCycleState(csIdle);
    ClearColumns();
    holdUntil_ = 0;
    hiddenFrameWanted_ = false;
    if (showFrameRate_) {
        frameRate_.emplace(System().GetTickCount());
        frameRatePicture_ = std::make_unique<TBitmap>();
    }
    timerScreensaver->SetEnabled(true);
}

void TfrmScreensaver::LayOutOnScreen() {
    const TRect window = Rect(Left(), Top(), Left() + Width(), Top() + Height());
    const TMonitor primary = Screen->PrimaryMonitor();
    const TRect& monitor = primary.BoundsRect;
    laidOutClient_ = ClientRect();
    // XScreenSaver's window on each monitor is laid out at its size, at its monitor's scale; a
    // window over several monitors (the full-screen form, X's root window) as the full-screen
    // form is: the picture on the primary monitor, the others white.
    TRect common;
    const bool overSeveral =
        IntersectRect(common, window, monitor) && common == monitor && window != monitor;
    if (adoptedWindow_ != 0 && !overSeveral) {
        LayOut(ClientRect(), DisplayScale(Screen->MonitorOf(window).PixelsPerInch));
        return;
    }
    const TPoint origin = ClientOrigin();
    LayOut(Rect(monitor.Left - origin.X, monitor.Top - origin.Y, monitor.Right - origin.X,
                monitor.Bottom - origin.Y),
           DisplayScale(primary.PixelsPerInch));
}

void TfrmScreensaver::LayOut(const TRect& Area, TPixelScale Scale) {
    layoutArea_ = Area;
    scale_ = Scale.Quarters >= 4 ? Scale : TPixelScale{};
    screenWidth_ = scale_.FromMonitor(RectWidth(Area));
    screenHeight_ = scale_.FromMonitor(RectHeight(Area));
    TBitmap& stage = sbStage->Picture().Bitmap();
    stage.SetSize(ClientWidth(), ClientHeight());
    // Centred, and so on a smaller screen cut around its centre: the banner is laid out on
    // the whole picture and keeps its place on it, on the ribbon, whatever part shows.
    backgroundRect_ = kWholeBackground.Offset((screenWidth_ - RectWidth(kWholeBackground)) / 2,
                                              (screenHeight_ - RectHeight(kWholeBackground)) / 2);
    const std::int32_t left = backgroundRect_.Left + (RectWidth(backgroundRect_) - BannerWidth) / 2;
    const std::int32_t top = backgroundRect_.Top + (RectHeight(backgroundRect_) - BannerHeight) / 2;
    bannerRect_ = Rect(left, top, left + BannerWidth, top + BannerHeight);
    bannerSource_ = Rect(0, 0, BannerWidth, BannerHeight);
    shownBanner_->SetSize(BannerWidth, BannerHeight);
    nextBanner_->SetSize(BannerWidth, BannerHeight);
    stretchWholeBanner_ = true;
    // The picture is white but for the background: the stage is drawn straight from it, with
    // no picture of the screen's size beside the stage's own.
    TCanvas& canvas = stage.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect(Rect(0, 0, stage.Width(), stage.Height()));
    if (scale_.Whole()) {
        const TRect shown = InPicture(backgroundRect_);
        StretchBlt(canvas, Area.Left + scale_.ToMonitor(shown.Left),
                   Area.Top + scale_.ToMonitor(shown.Top), scale_.ToMonitor(RectWidth(shown)),
                   scale_.ToMonitor(RectHeight(shown)), &imgBackground->Picture().Bitmap().Canvas(),
                   shown.Left - backgroundRect_.Left, shown.Top - backgroundRect_.Top,
                   RectWidth(shown), RectHeight(shown), SRCCOPY);
    } else {
        canvas.SmoothStretchDraw(ScaledPictureRect(), LaidOutPicture());
    }
    // What the stage shows under the banner, without text.
    PrepareBanner(*shownBanner_, -1);
}

TRect TfrmScreensaver::InPicture(const TRect& Area) const {
    TRect part;
    if (!IntersectRect(part, Area, Rect(0, 0, screenWidth_, screenHeight_))) return TRect{};
    return part;
}

TLayeredPicture TfrmScreensaver::LaidOutPicture() const {
    return {screenWidth_,
            screenHeight_,
            clWhite,
            {{&imgBackground->Picture().Bitmap(), kWholeBackground, backgroundRect_.Left,
              backgroundRect_.Top}}};
}

TRect TfrmScreensaver::ScaledPictureRect() const {
    return Rect(layoutArea_.Left, layoutArea_.Top,
                layoutArea_.Left + scale_.ToMonitor(screenWidth_),
                layoutArea_.Top + scale_.ToMonitor(screenHeight_));
}

void TfrmScreensaver::FormDestroy(TObject* /*Sender*/) {
    shownBanner_.reset();
    nextBanner_.reset();
    scaledBanner_.reset();
}

// Restores a dissolve in progress after a new layout. Both banners are drawn afresh on the new
// background, then the columns already revealed are copied again, so columnShown_ and
// columnsShown_ stay valid as they are.
void TfrmScreensaver::RebuildBanners() {
    PrepareBanner(*nextBanner_, dissolveTo_);
    PrepareBanner(*shownBanner_, dissolveFrom_);
    for (std::int32_t x = 0; x < BannerWidth; ++x)
        if (columnShown_[static_cast<std::size_t>(x)]) RevealColumn(x);
}

void TfrmScreensaver::PrepareBanner(TBitmap& Bitmap, int Index) {
    // The picture under the banner, which lies on the background; where the screen cuts it,
    // the banner keeps what it had.
    const TRect under = InPicture(bannerRect_);
    BitBlt(Bitmap.Canvas(), bannerSource_.Left + under.Left - bannerRect_.Left,
           bannerSource_.Top + under.Top - bannerRect_.Top, RectWidth(under), RectHeight(under),
           &imgBackground->Picture().Bitmap().Canvas(), under.Left - backgroundRect_.Left,
           under.Top - backgroundRect_.Top, SRCCOPY);
    if (Index < 0 || Index > HiddenFrame) return;
    spriteText->SetFrameIndex(Index);
    const int width = spriteText->GetWidth();
    const int height = spriteText->GetHeight();
    const std::int32_t left = (RectWidth(bannerRect_) - width) / 2;
    const std::int32_t top = (RectHeight(bannerRect_) - height) / 2;
    spriteText->Draw(Bitmap.Canvas(), 0, 0, Rect(left, top, left + width, top + height));
}

// --- The animation ----------------------------------------------------------------------------

void TfrmScreensaver::SetCycleState(std::int32_t State) {
    if (State == csReveal) {
        // The banner shows the last dissolve's frame in full.
        dissolveFrom_ = dissolveTo_;
        // The hidden frame cuts in without touching frameNumber_, so the normal order resumes
        // after it: 2, hidden, 3.
        if (hiddenFrameWanted_) {
            PrepareBanner(*nextBanner_, HiddenFrame);
            dissolveTo_ = HiddenFrame;
            hiddenFrameWanted_ = false;
        } else {
            frameNumber_ = frameNumber_ + 1;
            if (frameNumber_ == NormalFrameCount) frameNumber_ = 0;
            PrepareBanner(*nextBanner_, frameNumber_);
            dissolveTo_ = frameNumber_;
        }
        // The flags and the count must be reset together. If the count stayed below the number of
        // flags set, PickHiddenColumn could look for a free column that does not exist.
        ClearColumns();
        columnsShown_ = 0;
    } else if (State == csHold) {
        holdUntil_ = System().GetTickCount() + HoldMs;
    }
    cycleState_ = State;
}

void TfrmScreensaver::timerScreensaverTimer(TObject* /*Sender*/) {
    // The loop below dispatches messages itself, so a further tick would enter this handler again
    // inside it. RunUntilQuit comes back only at the quit message, which it leaves in the queue
    // for the application's own loop.
    timerScreensaver->SetEnabled(false);
    SetCycleState(csReveal);
    RunUntilQuit(
        System(), [this](bool& Done) { AnimationStep(Done); }, [this] { return NextDue(); });
}

void TfrmScreensaver::AnimationStep(bool& /*Done*/) {
    Backend& system = System();
    if (frameRate_ && TickReached(system.GetTickCount(), frameRate_->Due()))
        DrawFrameRate(frameRate_->Read(system.GetTickCount()));
    if (cycleState_ == csReveal) {
        if (columnsShown_ == BannerWidth) {
            SetCycleState(csHold);
            return;
        }
        if (!TickReached(system.GetTickCount(), nextStepTime_)) return;
        for (int i = 0; i < ColumnsPerStep; ++i) {
            if (columnsShown_ == BannerWidth) break;
            const std::int32_t x = PickHiddenColumn();
            RevealColumn(x);
            columnShown_[static_cast<std::size_t>(x)] = true;
            ++columnsShown_;
        }
        ShowBanner();
        if (frameRate_) frameRate_->Frame();
        // The next step comes at the counter's next advance.
        nextStepTime_ = system.GetTickCount() + 1;
    } else if (cycleState_ == csHold) {
        if (TickReached(system.GetTickCount(), holdUntil_)) SetCycleState(csReveal);
    }
}

std::optional<DWORD> TfrmScreensaver::NextDue() const {
    std::optional<DWORD> due;
    if (cycleState_ == csReveal)
        due = columnsShown_ == BannerWidth ? System().GetTickCount() : nextStepTime_;
    else if (cycleState_ == csHold)
        due = holdUntil_;
    if (!frameRate_) return due;
    // Whichever comes first, as the tick counter runs on.
    const DWORD reading = frameRate_->Due();
    if (!due || static_cast<std::int32_t>(reading - *due) < 0) return reading;
    return due;
}

// Draws until it hits a column not yet shown, so at least one must be left. The last few columns
// take many draws.
std::int32_t TfrmScreensaver::PickHiddenColumn() {
    std::int32_t x = 0;
    do {
        x = random_->Random(BannerWidth);
    } while (columnShown_[static_cast<std::size_t>(x)]);
    return x;
}

void TfrmScreensaver::RevealColumn(std::int32_t X) {
    BitBlt(shownBanner_->Canvas(), X, 0, 1, BannerHeight, &nextBanner_->Canvas(), X, 0, SRCCOPY);
    if (!scale_.Whole()) columnsToStretch_.push_back(X);
}

void TfrmScreensaver::ClearColumns() {
    columnShown_.fill(false);
}

void TfrmScreensaver::ShowBanner() {
    // Straight onto the screen: neither the form nor the stage ever holds the text.
    const TBitmap* banner = shownBanner_.get();
    TRect source = bannerSource_;
    std::int32_t left = layoutArea_.Left + bannerRect_.Left;
    std::int32_t top = layoutArea_.Top + bannerRect_.Top;
    if (!scale_.Whole()) {
        const std::optional<TRect> part = StretchBannerSmoothly();
        if (!part) return;
        banner = scaledBanner_.get();
        source = Rect(0, 0, RectWidth(*part), RectHeight(*part));
        left = part->Left;
        top = part->Top;
    } else if (scale_.Times() > 1) {
        // Blown up as the stage shows the picture: each pixel a block.
        const std::int32_t width = scale_.ToMonitor(RectWidth(source));
        const std::int32_t height = scale_.ToMonitor(RectHeight(source));
        scaledBanner_->SetSize(width, height);
        StretchBlt(scaledBanner_->Canvas(), 0, 0, width, height, &shownBanner_->Canvas(),
                   source.Left, source.Top, RectWidth(source), RectHeight(source), SRCCOPY);
        banner = scaledBanner_.get();
        source = Rect(0, 0, width, height);
        left = layoutArea_.Left + scale_.ToMonitor(bannerRect_.Left);
        top = layoutArea_.Top + scale_.ToMonitor(bannerRect_.Top);
    }
    TRect shown;
    if (!IntersectRect(shown, Rect(left, top, left + RectWidth(source), top + RectHeight(source)),
                       BannerLimit()))
        return;
    const ConstPixelView pixels(
        banner->PixelRow(source.Top + shown.Top - top) + source.Left + (shown.Left - left),
        RectWidth(shown), RectHeight(shown), static_cast<std::int32_t>(banner->PixelStride()));
    const TPoint origin = ClientOrigin();
    System().CopyToScreen(pixels, origin.X + shown.Left, origin.Y + shown.Top);
}

std::optional<TRect> TfrmScreensaver::StretchBannerSmoothly() {
    // Stretched columns read the two source columns around the point they map to; with the
    // rounding of the stretch's size, two columns either side reach every one that does.
    constexpr std::int32_t kReach = 2;
    const TRect picture = ScaledPictureRect();
    const auto scaled = [this](std::int32_t length) { return scale_.ToMonitor(length); };
    const TRect reach = Rect(picture.Left + scaled(bannerRect_.Left - kReach),
                             picture.Top + scaled(bannerRect_.Top - kReach),
                             picture.Left + scaled(bannerRect_.Right + kReach) + kReach,
                             picture.Top + scaled(bannerRect_.Bottom + kReach) + kReach);
    std::vector<std::int32_t> columns;
    columns.swap(columnsToStretch_);
    TRect part;
    if (!IntersectRect(part, reach, picture)) return std::nullopt;
    const TRect stretched = picture.Offset(-part.Left, -part.Top);
    // The picture with the shown banner in it, so that the steps join the stage's picture
    // without a seam.
    TLayeredPicture composed = LaidOutPicture();
    composed.Layers.push_back(
        {shownBanner_.get(), bannerSource_, bannerRect_.Left, bannerRect_.Top});
    TCanvas& canvas = scaledBanner_->Canvas();
    if (stretchWholeBanner_) {
        stretchWholeBanner_ = false;
        scaledBanner_->SetSize(RectWidth(part), RectHeight(part));
        canvas.SmoothStretchDraw(stretched, composed);
        return part;
    }
    // Only what the step's columns change.
    for (const std::int32_t x : columns) {
        const std::int32_t column = bannerRect_.Left + x;
        canvas.SelectClipRect(Rect(stretched.Left + scaled(column - kReach), 0,
                                   stretched.Left + scaled(column + kReach) + kReach,
                                   scaledBanner_->Height()));
        canvas.SmoothStretchDraw(stretched, composed);
    }
    canvas.SelectNoClip();
    return part;
}

void TfrmScreensaver::DrawFrameRate(const std::string& Text) {
    // A white box with black text, over the picture or the white around it alike; as large as
    // the picture is at the window's scale.
    TFont font;
    font.SetName(kFrameRateFont);
    font.SetHeight(-scale_.ToMonitor(kFrameRatePixels));
    const TPoint text = TextExtent(font, Text);
    if (text.X <= 0 || text.Y <= 0) return; // no fonts to draw with
    const std::int32_t padding = scale_.ToMonitor(kFrameRatePadding);
    // Never narrower than before: it covers the last reading, which the screen still shows.
    TBitmap& box = *frameRatePicture_;
    box.SetSize(std::max(box.Width(), text.X + 2 * padding), text.Y + 2 * padding);
    box.Canvas().Brush.Color = clWhite;
    box.Canvas().FillRect(Rect(0, 0, box.Width(), box.Height()));
    TextOut(box.Canvas(), padding, padding, Text, font, clBlack);
    const ConstPixelView pixels(box.PixelRow(0), box.Width(), box.Height(),
                                static_cast<std::int32_t>(box.PixelStride()));
    const TPoint origin = ClientOrigin();
    System().CopyToScreen(pixels, origin.X, origin.Y + ClientHeight() - box.Height());
}

// Limits the banner only where the layout area ends inside the client area, as at the border to
// another monitor. For an area of 0 to 1920 in a client 3840 wide, the left side is open and the
// right stops at 1920.
TRect TfrmScreensaver::BannerLimit() const {
    // Half the maximum, so that the width between both open sides, 2 x 1073741823 = 2147483646,
    // still fits in 32 bits.
    constexpr std::int32_t kOpen = std::numeric_limits<std::int32_t>::max() / 2;
    const TRect client = ClientRect();
    return Rect(layoutArea_.Left <= client.Left ? -kOpen : layoutArea_.Left,
                layoutArea_.Top <= client.Top ? -kOpen : layoutArea_.Top,
                layoutArea_.Right >= client.Right ? kOpen : layoutArea_.Right,
                layoutArea_.Bottom >= client.Bottom ? kOpen : layoutArea_.Bottom);
}

// --- Waking up and closing --------------------------------------------------------------------

void TfrmScreensaver::FormMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
    // The first move only records where the mouse rests.
    if (!mouseKnown_) {
        mouseX_ = X;
        mouseY_ = Y;
        mouseKnown_ = true;
    }
    // Right after recording, both positions are equal, so the first move cannot close anything.
    if (X != mouseX_ || Y != mouseY_) CloseScreensaver();
}

void TfrmScreensaver::FormMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/,
                                    TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
    CloseScreensaver();
}

void TfrmScreensaver::FormKeyDown(TObject* /*Sender*/, TKeyCode& Key, TShiftState Shift) {
    if (MatchHiddenKey(Key, Shift))
        Key = 0;
    else
        CloseScreensaver();
}

// Refuses every ordinary close request; the run ends through CloseScreensaver, which terminates
// the application instead.
void TfrmScreensaver::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    CanClose = false;
}

// Compares one key press with the next character of HiddenKeyText and tells whether it fits. A
// miss starts the sequence over, and FormKeyDown then treats the key as a wish to close.
bool TfrmScreensaver::MatchHiddenKey(TKeyCode Key, TShiftState Shift) {
    // Virtual-key codes, not characters: letter keys carry the capitals' codes.
    const char expected = HiddenKeyText[static_cast<std::size_t>(keyIndex_)];
    const bool capitalExpected = expected >= 'A' && expected <= 'Z';
    bool result = false;
    // Shift arrives as a key press of its own before the letter. It is accepted only ahead of a
    // capital and does not advance the index, so its repeats do no harm.
    if (Key == VK_SHIFT) {
        result = capitalExpected;
    } else {
        char c = static_cast<char>(Key & 0xFF);
        // Without Shift the code 65 becomes 97, 'a'; with Shift it stays 'A'. Caps Lock plays no
        // part.
        if (!Shift.Contains(TShiftStateItem::ssShift) && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c == expected) {
            ++keyIndex_;
            if (keyIndex_ == static_cast<std::int32_t>(HiddenKeyText.size())) {
                RequestHiddenFrame();
                // Back to 0 at the end of the text, so that the next key does not read past it.
                keyIndex_ = 0;
            }
            result = true;
        }
    }
    if (!result) keyIndex_ = 0;
    return result;
}

void TfrmScreensaver::CloseScreensaver() {
    if (!VerifyPassword(System(), Handle())) {
        // The refused attempt may have left the mouse elsewhere; the next move records a new
        // resting place instead of asking again at once.
        mouseKnown_ = false;
        return;
    }
    System().SetScreenSaverRunning(false);
    timerScreensaver->SetEnabled(false);
    Screen->SetCursor(crDefault);
    Application->Terminate();
}

// Skips the default handler, so no background is painted before the stage is drawn over it.
void TfrmScreensaver::WMEraseBkgnd(TMessage& Message) {
    Message.Result = 0;
}

void TfrmScreensaver::WMSysCommand(TMessage& Message) {
    // Windows uses the low four bits of the command itself, so they are masked off: 0xF142 counts
    // as 0xF140, SC_SCREENSAVE. Such a request is answered here and not passed on.
    if ((Message.WParam & 0xFFF0) == SC_SCREENSAVE)
        Message.Result = 1;
    else
        DefaultHandler(Message);
}

void TfrmScreensaver::WMSize(TMessage& Message) {
    DefaultHandler(Message); // the form takes its new size
    // The full-screen run keeps the screen size of its start; an adopted window follows its
    // owner, once the show-time set-up has laid it out.
    if (adoptedWindow_ == 0 || firstShow_) return;
    if (laidOutClient_ == ClientRect()) return;
    LayOutOnScreen();
    RebuildBanners();
    // The window paints the new stage next; the banner follows at the next dissolve step.
}

void TfrmScreensaver::WMDestroy(TMessage& Message) {
    // The default handling runs first, so the form has dealt with the loss of its window before
    // the application is told to end.
    DefaultHandler(Message);
    // Another program's window went, and the form's with it: nothing is left to draw on.
    if (adoptedWindow_ != 0) Application->Terminate();
}

} // namespace tav

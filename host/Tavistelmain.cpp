#include "host/Tavistelmain.h"

#include "host/Scrpass.h"
#include "host/Scrutil.h"
#include "platform/classes/Published.h"
#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/seam/Backend.h"
#include "platform/seam/Messages.h"
#include "toolkit/Spritbox.h"
#include "toolkit/Spriteob.h"

namespace tav {

namespace {

std::int32_t RectWidth(const TRect& R) {
    return R.Right - R.Left;
}

std::int32_t RectHeight(const TRect& R) {
    return R.Bottom - R.Top;
}

// The background's part that a screen narrower than it shows.
constexpr TRect kBackgroundCentre{80, 60, 720, 540};
constexpr TRect kWholeBackground{0, 0, 800, 600};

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
    // The first dissolve step is due at once.
    nextStepTime_ = System().GetTickCount();
}

void TfrmScreensaver::CoverScreen() {
    System().SetScreenSaverRunning(true);
    sbStage->SetAlign(TAlign::alClient);
    Screen->SetCursor(crNone);
    SetFormStyle(TFormStyle::fsStayOnTop);
    screenWidth_ = Screen->Width();
    screenHeight_ = Screen->Height();
    SetBounds(0, 0, screenWidth_, screenHeight_);
}

void TfrmScreensaver::FitAdoptedWindow() {
    sbStage->SetAlign(TAlign::alClient);
    // A window that is gone gives no size, and then no handle either.
    const PixelRect bounds = System().GetWindowRect(adoptedWindow_).value_or(PixelRect{});
    screenWidth_ = bounds.Width();
    screenHeight_ = bounds.Height();
    SetBounds(bounds.Left, bounds.Top, screenWidth_, screenHeight_);
}

void TfrmScreensaver::FormShow(TObject* /*Sender*/) {
    if (!firstShow_) return;
    firstShow_ = false;
    TBitmap& stage = sbStage->Picture().Bitmap();
    // The banners take the stage picture's format and palette.
    shownBanner_->Assign(&stage);
    nextBanner_->Assign(&stage);
    LayOut();
    bannerSource_ = Rect(0, 0, BannerWidth, BannerHeight);
    shownBanner_->SetSize(BannerWidth, BannerHeight);
    nextBanner_->SetSize(BannerWidth, BannerHeight);
    frameNumber_ = -1;
    SetCycleState(csIdle);
    // What the stage shows under the banner, without text.
    PrepareBanner(*shownBanner_, -1);
    ClearColumns();
    holdUntil_ = 0;
    hiddenFrameWanted_ = false;
    timerScreensaver->SetEnabled(true);
}

void TfrmScreensaver::FormDestroy(TObject* /*Sender*/) {
    shownBanner_.reset();
    nextBanner_.reset();
}

void TfrmScreensaver::LayOut() {
    sbStage->Picture().Bitmap().SetSize(screenWidth_, screenHeight_);
    DrawBackground();
    const std::int32_t left = bannerRect_.Left + (RectWidth(bannerRect_) - BannerWidth) / 2;
    const std::int32_t top = bannerRect_.Top + (RectHeight(bannerRect_) - BannerHeight) / 2;
    bannerRect_ = Rect(left, top, left + BannerWidth, top + BannerHeight);
}

void TfrmScreensaver::RebuildBanners() {
    PrepareBanner(*nextBanner_, dissolveTo_);
    PrepareBanner(*shownBanner_, dissolveFrom_);
    for (std::int32_t x = 0; x < BannerWidth; ++x)
        if (columnShown_[static_cast<std::size_t>(x)]) RevealColumn(x);
}

void TfrmScreensaver::DrawBackground() {
    TBitmap& stage = sbStage->Picture().Bitmap();
    TCanvas& canvas = stage.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect(Rect(0, 0, screenWidth_, screenHeight_));
    // Only the width decides which part of the background is shown.
    const TRect source = screenWidth_ < 800 ? kBackgroundCentre : kWholeBackground;
    const std::int32_t left = (screenWidth_ - RectWidth(source)) / 2;
    const std::int32_t top = (screenHeight_ - RectHeight(source)) / 2;
    // The source's right and bottom edges, not its size: so it has always been.
    const std::int32_t width = Min(screenWidth_, source.Right);
    const std::int32_t height = Min(screenHeight_, source.Bottom);
    BitBlt(canvas, left, top, width, height, &imgBackground->Picture().Bitmap().Canvas(),
           source.Left, source.Top, SRCCOPY);
    bannerRect_ = Rect(left, top, left + width, top + height);
}

void TfrmScreensaver::PrepareBanner(TBitmap& Bitmap, int Index) {
    BitBlt(Bitmap.Canvas(), bannerSource_.Left, bannerSource_.Top, RectWidth(bannerRect_),
           RectHeight(bannerRect_), &sbStage->Picture().Bitmap().Canvas(), bannerRect_.Left,
           bannerRect_.Top, SRCCOPY);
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
        ClearColumns();
        columnsShown_ = 0;
    } else if (State == csHold) {
        holdUntil_ = System().GetTickCount() + HoldMs;
    }
    cycleState_ = State;
}

void TfrmScreensaver::timerScreensaverTimer(TObject* /*Sender*/) {
    timerScreensaver->SetEnabled(false);
    SetCycleState(csReveal);
    RunUntilQuit(
        System(), [this](bool& Done) { AnimationStep(Done); }, [this] { return NextDue(); });
}

void TfrmScreensaver::AnimationStep(bool& /*Done*/) {
    Backend& system = System();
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
        // The next step comes at the counter's next advance.
        nextStepTime_ = system.GetTickCount() + 1;
    } else if (cycleState_ == csHold) {
        if (TickReached(system.GetTickCount(), holdUntil_)) SetCycleState(csReveal);
    }
}

std::optional<DWORD> TfrmScreensaver::NextDue() const {
    if (cycleState_ == csReveal)
        return columnsShown_ == BannerWidth ? System().GetTickCount() : nextStepTime_;
    if (cycleState_ == csHold) return holdUntil_;
    return std::nullopt;
}

std::int32_t TfrmScreensaver::PickHiddenColumn() {
    std::int32_t x = 0;
    do {
        x = random_->Random(BannerWidth);
    } while (columnShown_[static_cast<std::size_t>(x)]);
    return x;
}

void TfrmScreensaver::RevealColumn(std::int32_t X) {
    BitBlt(shownBanner_->Canvas(), X, 0, 1, BannerHeight, &nextBanner_->Canvas(), X, 0, SRCCOPY);
}

void TfrmScreensaver::ClearColumns() {
    columnShown_.fill(false);
}

void TfrmScreensaver::ShowBanner() {
    // Straight onto the screen: neither the form nor the stage ever holds the text. The form
    // has no border, so its client area starts where the form stands on the screen.
    const TBitmap& banner = *shownBanner_;
    const ConstPixelView pixels(banner.PixelRow(bannerSource_.Top) + bannerSource_.Left,
                                RectWidth(bannerSource_), RectHeight(bannerSource_),
                                static_cast<std::int32_t>(banner.PixelStride()));
    System().CopyToScreen(pixels, Left() + bannerRect_.Left, Top() + bannerRect_.Top);
}

// --- Waking up and closing --------------------------------------------------------------------

void TfrmScreensaver::FormMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
    // The first move only records where the mouse rests.
    if (!mouseKnown_) {
        mouseX_ = X;
        mouseY_ = Y;
        mouseKnown_ = true;
    }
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

void TfrmScreensaver::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    CanClose = false;
}

bool TfrmScreensaver::MatchHiddenKey(TKeyCode Key, TShiftState Shift) {
    // Virtual-key codes, not characters: letter keys carry the capitals' codes.
    const char expected = HiddenKeyText[static_cast<std::size_t>(keyIndex_)];
    const bool capitalExpected = expected >= 'A' && expected <= 'Z';
    bool result = false;
    if (Key == VK_SHIFT) {
        result = capitalExpected;
    } else {
        char c = static_cast<char>(Key & 0xFF);
        if (!Shift.Contains(TShiftStateItem::ssShift) && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c == expected) {
            ++keyIndex_;
            if (keyIndex_ == static_cast<std::int32_t>(HiddenKeyText.size())) {
                RequestHiddenFrame();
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
        mouseKnown_ = false;
        return;
    }
    System().SetScreenSaverRunning(false);
    timerScreensaver->SetEnabled(false);
    Screen->SetCursor(crDefault);
    Application->Terminate();
}

void TfrmScreensaver::WMEraseBkgnd(TMessage& Message) {
    Message.Result = 0;
}

void TfrmScreensaver::WMSysCommand(TMessage& Message) {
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
    if (ClientWidth() == screenWidth_ && ClientHeight() == screenHeight_) return;
    screenWidth_ = ClientWidth();
    screenHeight_ = ClientHeight();
    LayOut();
    RebuildBanners();
    // The window paints the new stage next; the banner follows at the next dissolve step.
}

void TfrmScreensaver::WMDestroy(TMessage& Message) {
    DefaultHandler(Message);
    // Another program's window went, and the form's with it: nothing is left to draw on.
    if (adoptedWindow_ != 0) Application->Terminate();
}

} // namespace tav

// The full-screen form of the run mode. It shows the background centred on a white screen and,
// in a 666 x 63 banner centred on it, the frames of its sprite one after another: each new
// frame is revealed by a dissolve of 18 random columns per advance of the tick counter and
// then held for 3.5 seconds. Any mouse movement, click or key ends the run once the system's
// password (if any) is given; typing the hidden key text shows the hidden frame next.
//
// The form covers every monitor; the picture is laid out on the primary one, the rest is
// white. On a high-density monitor the layout is that of a screen s times smaller (PixelScale.h),
// each of its pixels drawn as an s x s block when s is a whole number, or else stretched
// smoothly: the stage shows the picture blown up that way and each banner step reaches the
// screen blown up the same way, in one update.
#pragma once

#include "host/FrameRate.h"
#include "host/PixelScale.h"
#include "host/Random.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/Image.h"
#include "tavistel/platform/forms/Label.h"
#include "tavistel/platform/forms/Timer.h"
#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/Rect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class Backend;
class TSprite;
class TSpriteBox;

inline constexpr std::string_view HiddenKeyText = "Kavnup472";

inline constexpr std::int32_t BannerWidth = 666;
inline constexpr std::int32_t BannerHeight = 63;
inline constexpr std::int32_t ColumnsPerStep = 18; // 666 = 37 x 18
inline constexpr std::uint32_t HoldMs = 3500;
inline constexpr int HiddenFrame = 11;
inline constexpr int NormalFrameCount = 11; // frames 0 to 10 take turns

inline constexpr std::int32_t csIdle = 0;
inline constexpr std::int32_t csReveal = 1;
inline constexpr std::int32_t csHold = 2;

class TfrmScreensaver : public TForm {
public:
    explicit TfrmScreensaver(TComponent* AOwner);

    std::string_view ClassName() const override { return "TfrmScreensaver"; }
    const TMethodList& PublishedMethods() const override;
    const TFieldList& PublishedFields() const override;

    TSpriteBox* sbStage = nullptr;
    TTimer* timerScreensaver = nullptr;
    TImage* imgBackground = nullptr;
    TSprite* spriteText = nullptr;
    TLabel* lblUnused = nullptr;

    // The published handlers, wired by the stored form.
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormKeyDown(TObject* Sender, TKeyCode& Key, TShiftState Shift);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void timerScreensaverTimer(TObject* Sender);

    // The generator that picks the columns of a dissolve; the program's own, seeded at
    // start-up, unless another is given.
    void SetRandom(TRandom& Random) { random_ = &Random; }
    // Draws into another program's window (the one XScreenSaver hands its display modes)
    // instead of covering the screen: laid out at that window's size, and again whenever its
    // owner resizes it; the screen, the cursor and the input stay as they are, and the run ends
    // when the window goes. Before the form's OnCreate.
    void AdoptWindow(HWND Window) { adoptedWindow_ = Window; }
    // Shows the updates a second in the client's bottom left corner, read out once a second,
    // as XScreenSaver's display modes do with -fps. Before the form is shown.
    void ShowFrameRate() { showFrameRate_ = true; }

    // Lays the background and the banner out in Area of the client (client coordinates), at
    // Scale screen pixels a side for each of the picture's: by the formulas for a screen of
    // Area's size divided by Scale (rounded down), each pixel drawn as a block at a whole
    // scale, or stretched smoothly at any other.
    // The rest of the client is white, and the banner shows no text. The first show lays the
    // form out on the primary monitor at its scale.
    void LayOut(const TRect& Area, TPixelScale Scale);

    // What the form shows and where it stands.
    std::int32_t KeyIndex() const { return keyIndex_; }
    bool MouseKnown() const { return mouseKnown_; }
    const TRect& BannerRect() const { return bannerRect_; }
    const TBitmap& ShownBanner() const { return *shownBanner_; }
    const TBitmap& NextBanner() const { return *nextBanner_; }
    bool HiddenFrameWanted() const { return hiddenFrameWanted_; }
    std::int32_t ColumnsShown() const { return columnsShown_; }
    std::int32_t FrameNumber() const { return frameNumber_; }
    DWORD HoldUntil() const { return holdUntil_; }
    std::int32_t CycleState() const { return cycleState_; }
    const TRect& LayoutArea() const { return layoutArea_; }
    TPixelScale Scale() const { return scale_; }

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    Backend& System() const;

    // The form's place and size: the whole screen, taken over, or the adopted window's.
    void CoverScreen();
    void FitAdoptedWindow();
    // Lays the form out where it stands: a form over several monitors (full screen, or an
    // adopted window as large as the desktop) on the primary monitor, an adopted window on one
    // monitor over its whole client; each at its monitor's scale.
    void LayOutOnScreen();
    // The banners again over the background as it lies now: the frame that the dissolve
    // started from, with the columns of its new frame that are shown already.
    void RebuildBanners();
    // Area cut to the laid-out picture; empty when nothing of it is inside.
    TRect InPicture(const TRect& Area) const;
    // The laid-out picture: white, with the background on it.
    TLayeredPicture LaidOutPicture() const;
    void PrepareBanner(TBitmap& Bitmap, int Index);
    void SetCycleState(std::int32_t State);
    void AnimationStep(bool& Done);
    // When the animation next has work, for the loop's wait.
    std::optional<DWORD> NextDue() const;
    std::int32_t PickHiddenColumn();
    void RevealColumn(std::int32_t X);
    void ClearColumns();
    void ShowBanner();
    // At a scale between whole numbers: the part of the stretched picture that the shown banner
    // changes, stretched into scaledBanner_ from the picture with the banner in it (after the first
    // step, only where the columns revealed since have changed it); that part's place in the
    // client, none when it lies outside the picture.
    std::optional<TRect> StretchBannerSmoothly();
    void DrawFrameRate(const std::string& Text);
    // The client's top-left corner on the screen: the form has no frame.
    TPoint ClientOrigin() const { return {Left(), Top()}; }
    // The part of the client that the banner may reach: the layout area, open past the
    // client's own edges, where the screen clips it anyway.
    TRect BannerLimit() const;
    // Where the laid-out picture lies in the client, blown up.
    TRect ScaledPictureRect() const;
    bool MatchHiddenKey(TKeyCode Key, TShiftState Shift);
    void RequestHiddenFrame() { hiddenFrameWanted_ = true; }
    void CloseScreensaver();
    void WMEraseBkgnd(TMessage& Message);
    void WMSysCommand(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMDestroy(TMessage& Message);

    std::int32_t keyIndex_ = 0;
    bool mouseKnown_ = false;
    std::int32_t mouseX_ = 0;
    std::int32_t mouseY_ = 0;
    // The screen that the formulas lay out: the layout area's size divided by the scale.
    std::int32_t screenWidth_ = 0;
    std::int32_t screenHeight_ = 0;
    TRect layoutArea_{};
    TRect laidOutClient_{}; // the client that the layout was made for
    TPixelScale scale_;
    // Where the background lies in the laid-out picture, which is white elsewhere.
    TRect backgroundRect_{};
    std::unique_ptr<TBitmap> shownBanner_;
    std::unique_ptr<TBitmap> nextBanner_;
    // What the next smooth banner step stretches again: all of it after a layout, else the
    // columns revealed since the last.
    bool stretchWholeBanner_ = true;
    std::vector<std::int32_t> columnsToStretch_;
    std::unique_ptr<TBitmap> scaledBanner_; // the shown banner blown up, on its way out
    TRect bannerRect_{};
    TRect bannerSource_{};
    bool hiddenFrameWanted_ = false;
    std::array<bool, BannerWidth> columnShown_{};
    std::int32_t columnsShown_ = 0;
    DWORD nextStepTime_ = 0;
    std::int32_t frameNumber_ = -1;
    // The frames that the dissolve under way goes from (in ShownBanner at its start) and to
    // (in NextBanner); -1 for the plain banner.
    int dissolveFrom_ = -1;
    int dissolveTo_ = -1;
    DWORD holdUntil_ = 0;
    std::int32_t cycleState_ = csIdle;
    bool firstShow_ = true;
    TRandom ownRandom_;
    TRandom* random_ = &ownRandom_;
    HWND adoptedWindow_ = 0;
    bool showFrameRate_ = false;
    std::optional<TFrameRate> frameRate_;
    std::unique_ptr<TBitmap> frameRatePicture_;
};

} // namespace tav

#include "host/Tavistelabou.h"

#include "host/PixelScale.h"
#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/Screen.h"
#include "tavistel/platform/seam/Backend.h"

namespace tav {

namespace {

constexpr char kEscape = 27;
// Where the OK button stands once the Password button is hidden: the middle of the dialog.
constexpr std::int32_t kLoneOKLeft = 160;

} // namespace

TfrmAbout::TfrmAbout(TComponent* AOwner) : TForm(AOwner) {}

TfrmAbout::~TfrmAbout() {
    // Before the window goes, so that the system can hand the owner the activation.
    if (ownerDisabled_ && Application) EnableOwner();
}

const TMethodList& TfrmAbout::PublishedMethods() const {
    using P = TPublish<TfrmAbout>;
    using F = TfrmAbout;
    static const TMethodList list{
        P::Method("FormCreate", &F::FormCreate),
        P::Method("FormClose", &F::FormClose),
        P::Method("butOKClick", &F::butOKClick),
        P::Method("butOKKeyPress", &F::butOKKeyPress),
        P::Method("butPasswordClick", &F::butPasswordClick),
    };
    return list;
}

const TFieldList& TfrmAbout::PublishedFields() const {
    using P = TPublish<TfrmAbout>;
    using F = TfrmAbout;
    static const TFieldList list{
        P::Field("Image1", &F::Image1),
        P::Field("lblCreated", &F::lblCreated),
        P::Field("lblVemtra", &F::lblVemtra),
        P::Field("lblVemtraAddress", &F::lblVemtraAddress),
        P::Field("lblWebCaption", &F::lblWebCaption),
        P::Field("lblMailCaption", &F::lblMailCaption),
        P::Field("lblWeb", &F::lblWeb),
        P::Field("lblMail", &F::lblMail),
        P::Field("butOK", &F::butOK),
        P::Field("butPassword", &F::butPassword),
    };
    return list;
}

Backend& TfrmAbout::System() const {
    return Application->System();
}

void TfrmAbout::FormCreate(TObject* /*Sender*/) {
    butPassword->Hide();
    butOK->SetLeft(kLoneOKLeft);
    // As large on a high-density primary monitor as on any other: the picture in blocks at a
    // whole scale and stretched smoothly at any other, the text drawn at the larger size.
    const TPixelScale scale = DisplayScale(Screen->PrimaryMonitor().PixelsPerInch);
    if (scale.Quarters > 4) ScaleBy(scale.Quarters, 4);
}

void TfrmAbout::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    if (startForegroundWindow_ == 0) return;
    Params.WndParent = startForegroundWindow_;
    System().EnableWindow(startForegroundWindow_, false);
    ownerDisabled_ = true;
}

void TfrmAbout::EnableOwner() {
    ownerDisabled_ = false;
    System().EnableWindow(startForegroundWindow_, true);
}

void TfrmAbout::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
    if (startForegroundWindow_ == 0) return;
    EnableOwner();
    System().SetForegroundWindow(startForegroundWindow_);
}

void TfrmAbout::butOKClick(TObject* /*Sender*/) {
    Close();
}

void TfrmAbout::butOKKeyPress(TObject* /*Sender*/, char& Key) {
    if (Key == kEscape) Close();
}

// The button is never shown: there is no password of our own to set.
void TfrmAbout::butPasswordClick(TObject* /*Sender*/) {}

} // namespace tav

// The About dialog: the brand picture, a few lines about the maker and an OK button. It is the
// application's main form in the About and configure modes; in the configure mode the window
// that had the foreground at start-up (the display settings) owns it and stays disabled until
// it closes, as under a modal dialog.
#pragma once

#include "tavistel/platform/forms/Button.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/Image.h"
#include "tavistel/platform/forms/Label.h"

#include <string_view>

namespace tav {

class Backend;

class TfrmAbout : public TForm {
public:
    explicit TfrmAbout(TComponent* AOwner);
    // A dialog that goes without being closed (the program told to end, the quit message from
    // outside) still gives its owner the input back.
    ~TfrmAbout() override;

    std::string_view ClassName() const override { return "TfrmAbout"; }
    const TMethodList& PublishedMethods() const override;
    const TFieldList& PublishedFields() const override;

    TImage* Image1 = nullptr;
    TLabel* lblCreated = nullptr;
    TLabel* lblVemtra = nullptr;
    TLabel* lblVemtraAddress = nullptr;
    TLabel* lblWebCaption = nullptr;
    TLabel* lblMailCaption = nullptr;
    TLabel* lblWeb = nullptr;
    TLabel* lblMail = nullptr;
    TButton* butOK = nullptr;
    TButton* butPassword = nullptr;

    // The published handlers, wired by the stored form.
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void butOKClick(TObject* Sender);
    void butOKKeyPress(TObject* Sender, char& Key);
    void butPasswordClick(TObject* Sender);

    // The window that had the foreground at start-up (0: none), which owns the dialog. Set
    // before the dialog's window is made.
    void SetStartForegroundWindow(HWND Window) { startForegroundWindow_ = Window; }

protected:
    // The form's own parameters, with the start-up foreground window as the owner, which is
    // disabled from now until the dialog closes.
    void CreateParams(TCreateParams& Params) override;

private:
    Backend& System() const;
    void EnableOwner();

    HWND startForegroundWindow_ = 0;
    bool ownerDisabled_ = false; // by this dialog, and not given back yet
};

} // namespace tav

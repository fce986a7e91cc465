#include "tavistel/platform/forms/Application.h"

#include "tavistel/platform/forms/FormsClasses.h"
#include "tavistel/platform/forms/FormsErrors.h"
#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/Messages.h"

namespace tav {

TApplication* Application = nullptr;

TApplication::TApplication(Backend& System)
    : TComponent(nullptr), system_(System), screen_(std::make_unique<TScreen>(System)) {
    if (Application) throw EInvalidOperation("An application object already exists");
    Application = this;
    Screen = screen_.get();
    ListenToNotifications();
}

TApplication::~TApplication() {
    // The forms go first, while the system and the screen can still be reached.
    while (ComponentCount() > 0) {
        TComponent* last = Components(ComponentCount() - 1);
        if (auto* form = dynamic_cast<TForm*>(last))
            form->Free();
        else
            delete last;
    }
    Screen = nullptr;
    Application = nullptr;
}

void TApplication::Initialize() {
    RegisterFormsClasses();
}

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Show();
    while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
    system_.PostQuit(0);
}

bool TApplication::ProcessMessage() {
    TMsg msg;
    if (!system_.PeekMsg(msg, PeekMode::Remove)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    system_.TranslateMsg(msg);
    system_.DispatchMsg(msg);
    return true;
}

void TApplication::ProcessMessages() {
    while (ProcessMessage()) {
    }
}

void TApplication::HandleMessage() {
    if (!ProcessMessage()) system_.WaitMsg(std::nullopt);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == mainForm_) mainForm_ = nullptr;
}

} // namespace tav

// TApplication: the program's one application object. It owns the forms made with CreateForm
// (the first becomes the main form) and the screen object, and runs the message loop: take a
// message, translate keys into characters, dispatch it to its window, until WM_QUIT. Closing
// the main form terminates the application. There is no window of the application's own: no
// form is owned by one.
#pragma once

#include "tavistel/platform/classes/Component.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/Screen.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace tav {

class Backend;

class TApplication : public TComponent {
public:
    // One per process: a second one while the first exists fails with EInvalidOperation.
    explicit TApplication(Backend& System);
    // Frees the forms (each with its OnDestroy), then the screen object.
    ~TApplication() override;

    std::string_view ClassName() const override { return "TApplication"; }

    // The backend that the application runs on.
    Backend& System() const { return system_; }

    // Only stored: it would be the caption of the application's own message boxes.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& Value) { title_ = Value; }

    // Registers the forms layer's classes, so that stored forms can create them.
    void Initialize();

    // Makes a form of class T owned by the application (MakeForm) and points Reference at
    // it before Prepare (when given) and its OnCreate run; the first form made becomes the
    // main form.
    template <typename T>
    void CreateForm(T*& Reference,
                    const std::type_identity_t<std::function<void(T&)>>& Prepare = {}) {
        MakeForm<T>(this, &Reference, Prepare);
        if (!mainForm_) mainForm_ = Reference;
    }
    // The first form made with CreateForm, or null.
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and handles messages until WM_QUIT; returns at once without one.
    void Run();
    // Posts the quit message; the loop ends when it takes it.
    void Terminate();
    // The loop has taken WM_QUIT.
    bool Terminated() const { return terminated_; }

    // Takes one message and handles it; false when none was waiting. WM_QUIT is not
    // dispatched: it sets Terminated.
    bool ProcessMessage();
    // Handles every message that is waiting, then returns.
    void ProcessMessages();
    // Handles one message, waiting for it when none is there.
    void HandleMessage();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    Backend& system_;
    std::unique_ptr<TScreen> screen_;
    std::string title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

// The application object, while one exists.
extern TApplication* Application;

} // namespace tav

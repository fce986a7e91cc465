// TForm: a top-level window through the seam, holding controls that it draws and routes input
// to. While the window exists, the form's Canvas draws on a bitmap over the window's surface,
// the pixels that the backend shows from, and each drawing request outside painting is shown as
// one update; before the window exists, and after it is gone, the canvas draws on pixels of the
// form's own, which nobody sees (the window is painted whole when it is shown).
// WM_PAINT fills the area to paint with the form's colour (unless a handler of WM_ERASEBKGND
// takes the erase without drawing) and paints the controls over it, clipped to that area.
//
// A form class reads its stored form (the binary form registered for its class name, see
// FormData.h) when it is made with MakeForm or TApplication::CreateForm: the stored children
// are created by class name and bound to the form's published fields, events to its published
// methods; OnCreate runs after that. Constructing a form directly reads nothing (the
// platform's CreateNew).
//
// Messages reach the form's window procedure on every path (the application's loop, a loop of
// the program's own, SendMsg): a handler registered for the message number runs first and may
// call DefaultHandler for the form's usual handling, which ends in the seam's
// DefaultWindowProc for what the form does not handle itself. Keys go to the focused control,
// to the form first when KeyPreview is on; Enter clicks the focused or the default button and
// Tab moves the focus. Mouse messages go to the topmost visible, enabled control under the
// pointer, or to the control that the pressed button went down on.
#pragma once

#include "tavistel/platform/forms/WinControl.h"
#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/seam/Types.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace tav {

class Backend;

// The window's frame: none, fixed, resizable, or a dialog's.
enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
// The buttons of the window's caption bar.
enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
// A set of caption-bar buttons.
using TBorderIcons = TSet<TBorderIcon>;
// Whether the window stays above the others.
enum class TFormStyle { fsNormal, fsStayOnTop };
// Where the window goes when it is made: at its own bounds, or centred on the screen.
enum class TPosition { poDesigned, poScreenCenter };
// What closing a form does with it (OnClose): nothing, hide it, free it, or minimize it.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// How a modal form or a button ended: mrNone, mrOk, mrCancel.
using TModalResult = std::int32_t;
// No result yet.
inline constexpr TModalResult mrNone = 0;
// Confirmed.
inline constexpr TModalResult mrOk = 1;
// Cancelled.
inline constexpr TModalResult mrCancel = 2;

// OnClose: the form, and what closing it does, which the handler may change.
using TCloseEvent = TEvent<TObject*, TCloseAction&>;
// OnCloseQuery: the form, and whether it may close, which the handler may change.
using TCloseQueryEvent = TEvent<TObject*, bool&>;

// What the form's window is created with; CreateParams fills it in.
struct TCreateParams {
    // The window's caption.
    std::string Caption;
    // The window styles (WS_...).
    DWORD Style = 0;
    // The extended window styles (WS_EX_...).
    DWORD ExStyle = 0;
    // The window's outer left edge, in screen coordinates.
    std::int32_t X = 0;
    // The window's outer top edge, in screen coordinates.
    std::int32_t Y = 0;
    // The window's outer width.
    std::int32_t Width = 0;
    // The window's outer height.
    std::int32_t Height = 0;
    HWND WndParent = 0; // the owner window
    // The window class's name: the form's class name.
    std::string WinClassName;
    HWND Adopt = 0; // another program's window to draw into instead of making one
};

// A window message as a form's handlers see it; Result is the window's answer.
struct TMessage {
    // The message number (WM_...).
    UINT Msg = 0;
    // The message's first parameter.
    WPARAM WParam = 0;
    // The message's second parameter.
    LPARAM LParam = 0;
    // The answer that the window procedure returns.
    LRESULT Result = 0;
};
// A handler of one message number (SetMessageHandler).
using TMessageHandler = std::function<void(TMessage&)>;

// Posted to a form that Release frees once the messages before it are handled.
inline constexpr UINT CM_RELEASE = 0xB021;

class TForm : public TWinControl {
public:
    // A hidden form owned by AOwner, without a window until it is shown, reading no stored form.
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    std::string_view ClassName() const override { return "TForm"; }
    const TPropList& PublishedProperties() const override;

    // --- Making and freeing ----------------------------------------------------------------
    // Reads the stored form registered for ClassName() into this form; EResNotFound when a
    // class derived from TForm has none. A plain TForm reads nothing.
    void ReadStoredForm();
    // Fires OnCreate.
    void DoCreate();
    // Fires OnDestroy (once), while the whole form still exists.
    virtual void BeforeDestruction();
    // BeforeDestruction, then deletes the form.
    void Free();
    // Frees the form once the messages queued before now have been handled.
    void Release();

    // --- Properties ------------------------------------------------------------------------
    // The window's caption.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& Value);
    // The window's frame; bsSizeable by default. Takes effect when the window is made.
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value) { borderStyle_ = Value; }
    // The caption bar's buttons. Take effect when the window is made.
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons Value) { borderIcons_ = Value; }
    // Whether the window stays on top of the others.
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle Value);
    // Where the window goes when it is made.
    TPosition Position() const { return position_; }
    void SetPosition(TPosition Value) { position_ = Value; }
    // Whether the form sees keys before its focused control does.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool Value) { keyPreview_ = Value; }
    // Stored for the form's sake; this platform never rescales a form.
    bool Scaled() const { return scaled_; }
    void SetScaled(bool Value) { scaled_ = Value; }
    // Set by a button's click (its ModalResult); mrNone until then.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value) { modalResult_ = Value; }

    // Left and Top are screen coordinates; Width and Height the outer size. Until the window
    // exists it has no frame, and creating it keeps the client size.
    void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                   std::int32_t AHeight) override;
    // The size of the client area, inside the window's frame; setting keeps the frame.
    std::int32_t ClientWidth() const override;
    // The height of the client area.
    std::int32_t ClientHeight() const override;
    // Sets the width of the client area, keeping the frame.
    void SetClientWidth(std::int32_t Value);
    // Sets the height of the client area, keeping the frame.
    void SetClientHeight(std::int32_t Value);

    // While its stored form is read, a form whose owner already holds a component of the
    // stored name takes the first free name of the form name_1, name_2, ...
    void SetName(const std::string& NewName) override;

    TForm* ParentForm() const override { return const_cast<TForm*>(this); }
    // The control that has the keyboard focus, or null.
    TWinControl* ActiveControl() const { return activeControl_; }
    // Null, or a control of this form that can take the focus.
    void SetActiveControl(TWinControl* Control);

    // --- The window ------------------------------------------------------------------------
    // Creates the window when there is none; 0 when the system cannot make one.
    HWND Handle();
    // Whether the window exists.
    bool HandleAllocated() const { return handle_ != 0; }
    // Draws on the window's surface; clip regions select into it as on any canvas.
    TCanvas& Canvas();

    // While one lives, what is drawn on the canvas outside painting reaches the window as one
    // update when the outermost one ends: a drawing made of many copies is shown once, not
    // once a copy. The update is the list of areas drawn, or their bounding rectangle where
    // they cover as many pixels as it.
    class TUpdateBatch {
    public:
        // Starts a batch on Form: what is drawn outside painting waits for the outermost batch's
        // end.
        explicit TUpdateBatch(TForm& Form) : form_(Form) { ++form_.batchDepth_; }
        ~TUpdateBatch();
        TUpdateBatch(const TUpdateBatch&) = delete;
        TUpdateBatch& operator=(const TUpdateBatch&) = delete;

    private:
        TForm& form_;
    };
    // Showing makes the window (Handle) and shows it; hiding hides it.
    void SetVisible(bool Value) override;
    // A disabled form takes no input.
    void SetEnabled(bool Value) override;
    // Asks OnCloseQuery; when it allows, OnClose (caHide by default) decides: closing the
    // application's main form terminates the application, caHide hides, caFree releases,
    // caNone does nothing.
    void Close();
    // Asks OnCloseQuery whether the form may close; true without a handler.
    bool CloseQuery();
    void Invalidate() override;
    // Marks an area of the client (client coordinates) as needing paint.
    void InvalidateArea(const TRect& Area);
    // Paints again, clipped to Area (client coordinates), every visible control that lies in
    // front of Control on Control's parent (later in its list) and meets Area, with what it
    // holds: whoever draws under such controls outside painting (a sprite stage) keeps them
    // on top. The canvas's clip region is Area afterwards.
    void PaintControlsAbove(const TControl& Control, const TRect& Area);

    // After the stored form is read, when the form is made.
    TNotifyEvent OnCreate;
    // Each time the form is shown.
    TNotifyEvent OnShow;
    // When the form is freed, while it still exists whole.
    TNotifyEvent OnDestroy;
    // Asked by Close whether the form may close.
    TCloseQueryEvent OnCloseQuery;
    // Decides what Close does with the form (caHide by default; caFree frees it).
    TCloseEvent OnClose;

protected:
    // The window-creation parameters: border, icons and stay-on-top as styles, the caption,
    // the bounds, no owner.
    virtual void CreateParams(TCreateParams& Params);
    // Handler runs for every message of that number that reaches the window, instead of the
    // usual handling (which it may call through DefaultHandler).
    void SetMessageHandler(UINT Msg, TMessageHandler Handler);
    // The form's usual handling of a message.
    virtual void DefaultHandler(TMessage& Message);
    void Resized() override;
    // The controls and the client size; the form stays where it is.
    void ChangeScale(std::int32_t M, std::int32_t D) override;

private:
    friend class TWinControl;
    void ControlRemoved(TControl* AControl);

    Backend& System() const;
    void CreateHandle();
    void SyncBoundsFromWindow();
    LRESULT WindowProcedure(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
    void StoreChanged(const TRect& Area);
    // Shows Areas of the store in the window as one update.
    void ShowChanged(std::span<const TRect> Areas);
    // Makes store_ a bitmap over the window's surface as it is now (a new size gives a new
    // one), or, without a window, pixels of the form's own of the client area's size.
    void BindStore();

    // The usual handling, by message (FormMessages.cpp, FormInput.cpp).
    void PaintWindow();
    // The children of Holder from index First on.
    void PaintControls(TWinControl& Holder, const TRect& Area, int First = 0);
    void KeyDownMessage(TMessage& Message);
    void KeyPressMessage(TMessage& Message);
    void KeyUpMessage(TMessage& Message);
    void MouseMessage(TMessage& Message);
    TWinControl& KeyTarget();
    bool HandleDialogKey(TKeyCode Key, TShiftState Shift);
    void SelectFirst();

    std::string caption_;
    TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
    TBorderIcons borderIcons_{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize,
                              TBorderIcon::biMaximize};
    TFormStyle formStyle_ = TFormStyle::fsNormal;
    TPosition position_ = TPosition::poDesigned;
    bool keyPreview_ = false;
    bool scaled_ = true;
    TModalResult modalResult_ = mrNone;
    TWinControl* activeControl_ = nullptr;
    TControl* mouseControl_ = nullptr; // the control that a held button went down on

    HWND handle_ = 0;
    bool creating_ = false; // CreateWnd is under way
    TPoint frame_;          // outer size minus client size, once the window exists
    bool syncing_ = false;
    // Over the window's surface while the window exists; otherwise pixels of the form's own.
    TBitmap store_;
    bool painting_ = false;
    TRect painted_; // what a paint under way has changed
    int batchDepth_ = 0;
    // What was drawn under the update batches alive: each area once, unless it lies inside
    // the one before (a sprite drawn over the background just copied).
    std::vector<TRect> batched_;
    bool eraseRequested_ = false; // the usual handling of WM_ERASEBKGND ran
    std::map<UINT, TMessageHandler> handlers_;
    bool destroyed_ = false; // BeforeDestruction ran
};

// Makes a form of class T owned by Owner: constructs it, reads its stored form, sets
// *Reference (when given), runs Prepare (when given: what OnCreate is to know), then fires
// OnCreate. A failure frees the form and leaves *Reference null.
template <typename T>
T* MakeForm(TComponent* Owner, T** Reference = nullptr,
            const std::type_identity_t<std::function<void(T&)>>& Prepare = {}) {
    T* form = new T(Owner);
    try {
        form->ReadStoredForm();
        if (Reference) *Reference = form;
        if (Prepare) Prepare(*form);
        form->DoCreate();
    } catch (...) {
        if (Reference) *Reference = nullptr;
        delete form;
        throw;
    }
    return form;
}

} // namespace tav

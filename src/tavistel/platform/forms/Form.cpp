#include "tavistel/platform/forms/Form.h"

#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/classes/Reader.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/FormData.h"
#include "tavistel/platform/forms/FormsErrors.h"
#include "tavistel/platform/forms/Screen.h"
#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/Messages.h"

#include <algorithm>

namespace tav {

namespace {

constexpr std::string_view kBorderStyleNames[] = {"bsNone", "bsSingle", "bsSizeable", "bsDialog"};
constexpr std::string_view kBorderIconNames[] = {"biSystemMenu", "biMinimize", "biMaximize",
                                                 "biHelp"};
constexpr std::string_view kFormStyleNames[] = {"fsNormal", "fsStayOnTop"};
constexpr std::string_view kPositionNames[] = {"poDesigned", "poScreenCenter"};

} // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    visible_ = false;
    parentColor_ = false;
    parentFont_ = false;
    SetBounds(0, 0, 320, 240);
    Canvas().OnChange = [this](const TRect& Area) { StoreChanged(Area); };
}

TForm::~TForm() {
    handlers_.clear();
    if (handle_ != 0) {
        const HWND window = handle_;
        handle_ = 0;
        store_.Assign(nullptr); // the surface goes with the window
        System().DestroyWindow(window);
    }
}

const TPropList& TForm::PublishedProperties() const {
    using P = TPublish<TForm>;
    using F = TForm;
    static const TPropList list{
        TComponent::PublishedProperties(),
        {
            P::Integer("Left", &F::Left, &F::SetLeft),
            P::Integer("Top", &F::Top, &F::SetTop),
            P::Integer("Width", &F::Width, &F::SetWidth).Stored(false),
            P::Integer("Height", &F::Height, &F::SetHeight).Stored(false),
            P::SetOf("BorderIcons", &F::BorderIcons, &F::SetBorderIcons, kBorderIconNames)
                .Default(TBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize,
                                      TBorderIcon::biMaximize}),
            P::Enumeration("BorderStyle", &F::BorderStyle, &F::SetBorderStyle, kBorderStyleNames)
                .Default(TBorderStyle::bsSizeable),
            P::String("Caption", &F::Caption, &F::SetCaption),
            P::Integer("ClientHeight", &F::ClientHeight, &F::SetClientHeight),
            P::Integer("ClientWidth", &F::ClientWidth, &F::SetClientWidth),
            P::Color("Color", &F::Color, &F::SetColor).Default(clBtnFace),
            P::Object("Font", &F::FontObject),
            P::Enumeration("FormStyle", &F::FormStyle, &F::SetFormStyle, kFormStyleNames)
                .Default(TFormStyle::fsNormal),
            P::Boolean("KeyPreview", &F::KeyPreview, &F::SetKeyPreview).Default(false),
            P::Enumeration("Position", &F::Position, &F::SetPosition, kPositionNames)
                .Default(TPosition::poDesigned),
            P::Boolean("Scaled", &F::Scaled, &F::SetScaled).Default(true),
            P::Event("OnClose", &F::OnClose, &F::OnClose),
            P::Event("OnCloseQuery", &F::OnCloseQuery, &F::OnCloseQuery),
            P::Event("OnCreate", &F::OnCreate, &F::OnCreate),
            P::Event("OnDestroy", &F::OnDestroy, &F::OnDestroy),
            P::Event("OnKeyDown", &F::OnKeyDown, &F::OnKeyDown),
            P::Event("OnKeyPress", &F::OnKeyPress, &F::OnKeyPress),
            P::Event("OnKeyUp", &F::OnKeyUp, &F::OnKeyUp),
            P::Event("OnMouseDown", &F::OnMouseDown, &F::OnMouseDown),
            P::Event("OnMouseMove", &F::OnMouseMove, &F::OnMouseMove),
            P::Event("OnMouseUp", &F::OnMouseUp, &F::OnMouseUp),
            P::Event("OnShow", &F::OnShow, &F::OnShow),
        }};
    return list;
}

// --- Making and freeing --------------------------------------------------------------------

void TForm::ReadStoredForm() {
    if (ClassName() == "TForm") return;
    const std::vector<std::uint8_t>* bytes = FindFormData(ClassName());
    if (!bytes) throw EResNotFound(ClassName());
    TReadOnlyMemoryStream stream(bytes->data(), bytes->size());
    ReadRootComponent(stream, *this);
}

void TForm::DoCreate() {
    OnCreate(this);
}

void TForm::BeforeDestruction() {
    if (destroyed_) return;
    destroyed_ = true;
    OnDestroy(this);
}

void TForm::Free() {
    BeforeDestruction();
    delete this;
}

void TForm::Release() {
    if (handle_ != 0 && System().PostMsg(handle_, CM_RELEASE, 0, 0)) return;
    Free();
}

void TForm::SetName(const std::string& NewName) {
    std::string name = NewName;
    if (Loading() && Owner() && !NewName.empty())
        for (int i = 1;; ++i) {
            const TComponent* other = Owner()->FindComponent(name);
            if (!other || other == this) break;
            name = NewName + "_" + std::to_string(i);
        }
    TWinControl::SetName(name);
}

// --- Properties ----------------------------------------------------------------------------

void TForm::SetCaption(const std::string& Value) {
    caption_ = Value;
    if (handle_ != 0) System().SetWindowCaption(handle_, Value);
}

void TForm::SetFormStyle(TFormStyle Value) {
    formStyle_ = Value;
    if (handle_ != 0) System().SetTopMost(handle_, Value == TFormStyle::fsStayOnTop);
}

void TForm::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                      std::int32_t AHeight) {
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (handle_ == 0 || syncing_) return;
    System().SetWindowBounds(handle_, {Left(), Top(), Left() + Width(), Top() + Height()});
    SyncBoundsFromWindow();
}

std::int32_t TForm::ClientWidth() const {
    return std::max(Width() - frame_.X, 0);
}

std::int32_t TForm::ClientHeight() const {
    return std::max(Height() - frame_.Y, 0);
}

void TForm::SetClientWidth(std::int32_t Value) {
    SetWidth(Value + frame_.X);
}

void TForm::SetClientHeight(std::int32_t Value) {
    SetHeight(Value + frame_.Y);
}

void TForm::ChangeScale(std::int32_t M, std::int32_t D) {
    ScaleChildren(M, D);
    const std::int32_t width = MulDiv(ClientWidth(), M, D);
    const std::int32_t height = MulDiv(ClientHeight(), M, D);
    SetClientWidth(width);
    SetClientHeight(height);
    ScaleLook(M, D);
}

void TForm::Resized() {
    // A window's surface takes the window's size by itself.
    BindStore();
    // A new size starts the canvas afresh, as a new device context would.
    Canvas().SelectNoClip();
    TWinControl::Resized();
}

void TForm::SetActiveControl(TWinControl* Control) {
    if (Control == activeControl_) return;
    if (Control && (Control->ParentForm() != this || !Control->CanFocus()))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    TWinControl* previous = activeControl_;
    activeControl_ = Control;
    if (previous) previous->FocusChanged();
    if (Control) Control->FocusChanged();
}

void TForm::ControlRemoved(TControl* AControl) {
    auto within = [AControl](const TControl* c) {
        for (; c; c = c->Parent())
            if (c == AControl) return true;
        return false;
    };
    if (within(activeControl_)) activeControl_ = nullptr;
    if (within(mouseControl_)) mouseControl_ = nullptr;
}

// --- The window ----------------------------------------------------------------------------

Backend& TForm::System() const {
    if (!Application) throw EInvalidOperation("A form needs an application object");
    return Application->System();
}

HWND TForm::Handle() {
    if (handle_ == 0) CreateHandle();
    return handle_;
}

void TForm::CreateParams(TCreateParams& Params) {
    Params.Caption = caption_;
    Params.WinClassName = std::string(ClassName());
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
    Params.WndParent = 0;
    const bool framed = borderStyle_ != TBorderStyle::bsNone;
    switch (borderStyle_) {
    case TBorderStyle::bsNone:
        Params.Style = WS_POPUP;
        break;
    case TBorderStyle::bsSingle:
        Params.Style = WS_CAPTION | WS_BORDER;
        break;
    case TBorderStyle::bsSizeable:
        Params.Style = WS_CAPTION | WS_THICKFRAME;
        break;
    case TBorderStyle::bsDialog:
        Params.Style = WS_POPUP | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    }
    if (framed && borderIcons_.Contains(TBorderIcon::biSystemMenu)) Params.Style |= WS_SYSMENU;
    if (borderStyle_ == TBorderStyle::bsSingle || borderStyle_ == TBorderStyle::bsSizeable) {
        if (borderIcons_.Contains(TBorderIcon::biMinimize)) Params.Style |= WS_MINIMIZEBOX;
        if (borderIcons_.Contains(TBorderIcon::biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
    if (!Enabled()) Params.Style |= WS_DISABLED;
    if (formStyle_ == TFormStyle::fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
}

void TForm::CreateHandle() {
    TCreateParams params;
    CreateParams(params);
    WindowParams window;
    window.ClassName = params.WinClassName;
    window.Caption = params.Caption;
    window.Style = params.Style;
    window.ExStyle = params.ExStyle;
    window.Bounds = {params.X, params.Y, params.X + params.Width, params.Y + params.Height};
    window.Parent = params.WndParent;
    window.Adopt = params.Adopt;
    window.Background = ColorToPixel(Color());
    window.Proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) {
        return WindowProcedure(h, m, w, l);
    };
    // What the form wants, before the system's first messages report what it made.
    const std::int32_t clientWidth = ClientWidth();
    const std::int32_t clientHeight = ClientHeight();
    std::int32_t left = params.X;
    std::int32_t top = params.Y;
    Backend& system = System();
    creating_ = true;
    const HWND made = system.CreateWnd(window);
    creating_ = false;
    handle_ = made;
    if (made == 0) return;
    // The system may have taken a frame out of the rectangle: the client keeps its size.
    const auto outer = system.GetWindowRect(made);
    const auto client = system.GetClientRect(made);
    if (outer && client) {
        frame_ = {outer->Width() - client->Width(), outer->Height() - client->Height()};
        const std::int32_t width = clientWidth + frame_.X;
        const std::int32_t height = clientHeight + frame_.Y;
        if (position_ == TPosition::poScreenCenter) {
            // Dialogs belong on the primary monitor.
            const TRect monitor = Screen->PrimaryMonitor().BoundsRect;
            left = monitor.Left + (monitor.Width() - width) / 2;
            top = monitor.Top + (monitor.Height() - height) / 2;
        }
        if (outer->Width() != width || outer->Height() != height || outer->Left != left ||
            outer->Top != top)
            system.SetWindowBounds(made, {left, top, left + width, top + height});
    }
    SyncBoundsFromWindow();
}

void TForm::SyncBoundsFromWindow() {
    if (handle_ == 0) return;
    const auto outer = System().GetWindowRect(handle_);
    const auto client = System().GetClientRect(handle_);
    if (!outer || !client) return;
    const TPoint frame{outer->Width() - client->Width(), outer->Height() - client->Height()};
    const bool frameChanged = frame != frame_;
    frame_ = frame;
    syncing_ = true;
    TWinControl::SetBounds(outer->Left, outer->Top, outer->Width(), outer->Height());
    syncing_ = false;
    if (frameChanged) Resized();
    // Moving or sizing the window may have given it a new surface.
    BindStore();
}

void TForm::SetVisible(bool Value) {
    if (Value == Visible()) return;
    visible_ = Value;
    if (!Value) {
        if (handle_ != 0) System().ShowWindow(handle_, SW_HIDE);
        return;
    }
    const HWND window = Handle();
    OnShow(this);
    if (window != 0 && Visible()) System().ShowWindow(window, SW_SHOW);
    if (!activeControl_) SelectFirst();
}

void TForm::SetEnabled(bool Value) {
    TWinControl::SetEnabled(Value);
    if (handle_ != 0) System().EnableWindow(handle_, Value);
}

void TForm::Close() {
    if (!CloseQuery()) return;
    TCloseAction action = TCloseAction::caHide;
    OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    if (action == TCloseAction::caFree)
        Release();
    else
        Hide();
}

bool TForm::CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Invalidate() {
    InvalidateArea(ClientRect());
}

void TForm::InvalidateArea(const TRect& Area) {
    if (handle_ != 0) System().InvalidateRect(handle_, Area, true);
}

TCanvas& TForm::Canvas() {
    BindStore();
    return store_.Canvas();
}

void TForm::BindStore() {
    if (handle_ == 0) {
        if (store_.Borrowed() || store_.Width() != ClientWidth() ||
            store_.Height() != ClientHeight()) {
            store_.Assign(nullptr);
            store_.SetSizeForDrawing(ClientWidth(), ClientHeight());
        }
        return;
    }
    // The client area, as far as the surface holds it.
    const PixelView surface = System().BackingStore(handle_);
    const int width = std::min(surface.Width, ClientWidth());
    const int height = std::min(surface.Height, ClientHeight());
    if (store_.Borrowed() && store_.Image().Pixels.data() == surface.Pixels &&
        store_.Width() == width && store_.Height() == height)
        return;
    store_.Borrow(surface.Pixels, width, height, surface.Stride);
}

void TForm::StoreChanged(const TRect& Area) {
    if (painting_) {
        UnionRect(painted_, painted_, Area);
        return;
    }
    if (batchDepth_ > 0) {
        if (IsRectEmpty(Area)) return;
        if (batched_.empty() || batched_.back().Intersect(Area) != Area) batched_.push_back(Area);
        return;
    }
    ShowChanged(std::span(&Area, 1));
}

void TForm::ShowChanged(std::span<const TRect> Areas) {
    if (handle_ == 0) return;
    BindStore(); // drawn on a canvas fetched before the window was there
    Backend& system = System();
    TRect bounds;
    std::int64_t pixels = 0;
    for (const TRect& area : Areas) {
        bounds = bounds.Union(area);
        pixels += std::int64_t{area.Width()} * area.Height();
    }
    const bool asOne = pixels >= std::int64_t{bounds.Width()} * bounds.Height();
    std::vector<TRect> shown;
    for (const TRect& area : asOne ? std::span<const TRect>(&bounds, 1) : Areas) {
        TRect part;
        if (IntersectRect(part, area, Rect(0, 0, store_.Width(), store_.Height())))
            shown.push_back(part);
    }
    if (!shown.empty()) system.Present(handle_, shown);
}

TForm::TUpdateBatch::~TUpdateBatch() {
    if (--form_.batchDepth_ > 0) return;
    std::vector<TRect> areas;
    areas.swap(form_.batched_);
    if (areas.empty()) return;
    form_.ShowChanged(areas);
    // The list's room is kept for the next batch, unless showing started another.
    if (form_.batched_.empty()) {
        areas.clear();
        areas.swap(form_.batched_);
    }
}

void TForm::SetMessageHandler(UINT Msg, TMessageHandler Handler) {
    handlers_[Msg] = std::move(Handler);
}

} // namespace tav

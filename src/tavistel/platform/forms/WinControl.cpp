#include "tavistel/platform/forms/WinControl.h"

#include "tavistel/platform/forms/Form.h"

#include <algorithm>

namespace tav {

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // The children outlive this part of the object when the owner frees them later.
    while (controls_.Count() > 0) {
        TControl* child = controls_.Last();
        controls_.Delete(controls_.Count() - 1);
        child->parent_ = nullptr;
    }
    tabList_.clear();
}

void TWinControl::InsertControl(TControl* AControl) {
    controls_.Add(AControl);
    AControl->parent_ = this;
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) tabList_.push_back(win);
}

void TWinControl::RemoveControl(TControl* AControl) {
    if (TForm* form = ParentForm()) form->ControlRemoved(AControl);
    // Controls mostly leave last first (their owner's end): look from the back.
    if (auto win = std::find(tabList_.rbegin(), tabList_.rend(), AControl); win != tabList_.rend())
        tabList_.erase(std::next(win).base());
    if (const int at = controls_.LastIndexOf(AControl); at >= 0) controls_.Delete(at);
    AControl->parent_ = nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint P) const {
    for (int i = controls_.Count() - 1; i >= 0; --i) {
        TControl* child = controls_[i];
        if (!child->Visible() || !child->Enabled()) continue;
        const TRect r = child->BoundsRect();
        if (P.X < r.Left || P.X >= r.Right || P.Y < r.Top || P.Y >= r.Bottom) continue;
        if (auto* holder = dynamic_cast<TWinControl*>(child))
            if (TControl* inner = holder->ControlAtPos({P.X - r.Left, P.Y - r.Top})) return inner;
        return child;
    }
    return nullptr;
}

void TWinControl::Realign() {
    if (aligning_ || Loading()) return;
    aligning_ = true;
    TRect space = ClientRect();
    auto place = [&](TAlign edge) {
        for (TControl* c : controls_) {
            if (c->Align() != edge || !c->Visible()) continue;
            const int w = c->Width();
            const int h = c->Height();
            switch (edge) {
            case TAlign::alTop:
                c->SetBounds(space.Left, space.Top, space.Width(), h);
                space.Top += h;
                break;
            case TAlign::alBottom:
                c->SetBounds(space.Left, space.Bottom - h, space.Width(), h);
                space.Bottom -= h;
                break;
            case TAlign::alLeft:
                c->SetBounds(space.Left, space.Top, w, space.Height());
                space.Left += w;
                break;
            case TAlign::alRight:
                c->SetBounds(space.Right - w, space.Top, w, space.Height());
                space.Right -= w;
                break;
            case TAlign::alClient:
                c->SetBounds(space.Left, space.Top, space.Width(), space.Height());
                break;
            case TAlign::alNone:
                break;
            }
        }
    };
    for (TAlign edge :
         {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
        place(edge);
    aligning_ = false;
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    // The root stores what it owns and nothing holds (timers and the like) as well.
    if (Root == this) {
        TComponent::GetChildren(Proc, Root);
        return;
    }
    for (TControl* c : controls_)
        if (c->Owner() == Root) Proc(c);
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
    if (Loading()) {
        storedTabOrder_ = Value;
        return;
    }
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    std::erase(list, this);
    const int place = std::clamp(Value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + place, this);
}

bool TWinControl::CanFocus() const {
    if (!ParentForm()) return false;
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const {
    const TForm* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void TWinControl::CollectTabOrder(std::vector<TWinControl*>& Out) const {
    for (TWinControl* c : tabList_) {
        Out.push_back(c);
        c->CollectTabOrder(Out);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* Current, bool GoForward,
                                          bool CheckTabStop) const {
    std::vector<TWinControl*> order;
    CollectTabOrder(order);
    if (order.empty()) return nullptr;
    if (!GoForward) std::reverse(order.begin(), order.end());
    const auto count = order.size();
    const auto at = std::find(order.begin(), order.end(), Current);
    std::size_t start =
        at == order.end() ? count - 1 : static_cast<std::size_t>(at - order.begin());
    for (std::size_t step = 1; step <= count; ++step) {
        TWinControl* candidate = order[(start + step) % count];
        if (candidate == Current) continue;
        if ((!CheckTabStop || candidate->TabStop()) && candidate->CanFocus()) return candidate;
    }
    return nullptr;
}

void TWinControl::KeyDown(TKeyCode& Key, TShiftState Shift) {
    OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
    OnKeyPress(this, Key);
}

void TWinControl::KeyUp(TKeyCode& Key, TShiftState Shift) {
    OnKeyUp(this, Key, Shift);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    if (storedTabOrder_ >= 0) {
        const int order = storedTabOrder_;
        storedTabOrder_ = -1;
        SetTabOrder(order);
    }
    Realign();
}

void TWinControl::ChangeScale(std::int32_t M, std::int32_t D) {
    ScaleChildren(M, D);
    TControl::ChangeScale(M, D);
}

void TWinControl::ScaleChildren(std::int32_t M, std::int32_t D) {
    for (TControl* c : controls_) c->ChangeScale(M, D);
}

void TWinControl::LookChanged() {
    TControl::LookChanged();
    for (TControl* c : controls_) c->InheritLook();
}

} // namespace tav

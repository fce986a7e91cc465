/*
 * Keeps the tree of components: who owns whom, the names within an owner, the owner's published
 * fields that point at named components, and the news of insertions and removals. InsertComponent
 * and RemoveComponent keep components_, byName_, listeners_ and owner_ in step. Notification
 * reaches only the owned components in listeners_, ordered by the place each got when inserted;
 * HearingChanged carries a change in that up the chain of owners. Free notifications are a
 * separate link, held on both ends, that tells a component when another one is destroyed.
 */
#include "tavistel/platform/classes/Component.h"

#include "tavistel/platform/classes/Identifiers.h"
#include "tavistel/platform/classes/Published.h"

#include <algorithm>

namespace tav {

TComponent::TComponent(TComponent* AOwner) {
    // The owner and its listeners are told during this constructor, when the parts of a derived
    // class do not exist yet and the name is still empty.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    state_.Include(TComponentStateItem::csDestroying);
    // The link is cut on both ends before the other component hears of it. The loop looks at the
    // list afresh each time, since the call may change it.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        other->ForgetFreeNotification(this);
        other->Notification(this, TOperation::opRemove);
    }
    // Each owned component leaves through RemoveComponent, so that the ones still alive hear of
    // it before it goes.
    while (components_.Count() > 0) {
        TComponent* last = components_.Last();
        // This clears the component's owner_, so that its own destructor does not come back here
        // to remove it a second time.
        RemoveComponent(last);
        delete last;
    }
    if (owner_) owner_->RemoveComponent(this);
}

const TPropList& TComponent::PublishedProperties() const {
    using P = TPublish<TComponent>;
    static const TPropList list{P::Integer("Tag", &TComponent::tag_, &TComponent::tag_).Default(0)};
    return list;
}

const TMethodList& TComponent::PublishedMethods() const {
    static const TMethodList none;
    return none;
}

const TFieldList& TComponent::PublishedFields() const {
    static const TFieldList none;
    return none;
}

namespace {

// Names are looked up without letter case: the key is the name in capitals.
std::string NameKey(std::string_view Name) {
    std::string key(Name);
    // Only a to z change; other bytes, such as accented letters, must match exactly.
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return key;
}

template <typename Listeners>
auto PlacedAfter(Listeners& List, std::uint64_t Place) {
    return std::upper_bound(List.begin(), List.end(), Place,
                            [](std::uint64_t p, const auto& l) { return p < l.Place; });
}

} // namespace

TComponent* TComponent::FindComponent(std::string_view AName) const {
    if (AName.empty()) return nullptr;
    auto found = byName_.find(NameKey(AName));
    return found == byName_.end() ? nullptr : found->second;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (AComponent->owner_ == this) return;
    // The name check and ClaimField may throw, so both come before the old owner loses the
    // component.
    if (TComponent* other = FindComponent(AComponent->name_))
        throw EComponentError("A component named " + other->name_ + " already exists");
    ClaimField(AComponent, AComponent->name_);
    if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
    components_.Add(AComponent);
    if (!AComponent->name_.empty()) byName_[NameKey(AComponent->name_)] = AComponent;
    AComponent->placeOf_ = nextPlace_++;
    if (AComponent->Hears()) {
        // Taken before the list changes, so that HearingChanged can compare and tell the owners
        // above only when there is a difference.
        const bool was = Hears();
        AddListener(AComponent);
        HearingChanged(was);
    }
    AComponent->owner_ = this;
    if (state_.Contains(TComponentStateItem::csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (AComponent->owner_ != this) return;
    // Listeners are told while the component still has its owner, name and place in the lists.
    // ReleaseField also needs the owner and the name, so owner_ is cleared last.
    Notification(AComponent, TOperation::opRemove);
    AComponent->ReleaseField();
    // Owned components mostly leave last first (the owner's end): look from the back.
    components_.Delete(components_.LastIndexOf(AComponent));
    if (!AComponent->name_.empty()) byName_.erase(NameKey(AComponent->name_));
    const bool was = Hears();
    if (RemoveListener(AComponent)) HearingChanged(was);
    AComponent->owner_ = nullptr;
}

void TComponent::SetName(const std::string& NewName) {
    if (NewName == name_) return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (owner_) {
        TComponent* other = owner_->FindComponent(NewName);
        // The component finds itself when only the letter case changes, as from "button1" to
        // "Button1".
        if (other && other != this)
            throw EComponentError("A component named " + NewName + " already exists");
        // Claiming may throw, so it comes before anything of the old name is given up.
        owner_->ClaimField(this, NewName);
        // ReleaseField works on the old name_. After a mere change of case that is the field just
        // claimed, and releasing it would clear it.
        if (!SameText(NewName, name_)) ReleaseField();
        // Erasing must come first: names that differ only in case share a key, and the other order
        // would delete the new entry.
        if (!name_.empty()) owner_->byName_.erase(NameKey(name_));
        if (!NewName.empty()) owner_->byName_[NameKey(NewName)] = this;
    }
    name_ = NewName;
}

void TComponent::SetDesigning(bool Value) {
    if (Value)
        state_.Include(TComponentStateItem::csDesigning);
    else
        state_.Exclude(TComponentStateItem::csDesigning);
    for (TComponent* c : components_) c->SetDesigning(Value);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    // Links are kept on both ends: the shorter list tells whether this one exists, so that a
    // component linked to many (a form's every control) is not searched each time.
    const bool mineShorter = freeNotifies_.size() <= AComponent->freeNotifies_.size();
    const auto& shorter = mineShorter ? freeNotifies_ : AComponent->freeNotifies_;
    const TComponent* other = mineShorter ? AComponent : this;
    if (std::find(shorter.begin(), shorter.end(), other) != shorter.end()) return;
    freeNotifies_.push_back(AComponent);
    AComponent->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    ForgetFreeNotification(AComponent);
    AComponent->ForgetFreeNotification(this);
}

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    // Reports the components that this one owns as Root, and only those without a parent or with
    // this one as parent.
    if (Root != this) return;
    for (TComponent* c : components_) {
        TComponent* parent = c->GetParentComponent();
        if (!parent || parent == this) Proc(c);
    }
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // A listener may insert or free components as it hears: when the list has changed under
    // it, the next one is the first placed after it.
    for (std::size_t next = 0; next < listeners_.size();) {
        // A copy, because the call may change the vector and move its entries.
        const TListening heard = listeners_[next];
        heard.Component->Notification(AComponent, Operation);
        // With places 3, 5 and 8, suppose 3 is freed while 5 hears. Index 1 now holds 8, so the
        // places differ and the search after 5 finds 8 at index 1; simply counting on would skip
        // it.
        if (next < listeners_.size() && listeners_[next].Place == heard.Place)
            ++next;
        else
            next =
                static_cast<std::size_t>(PlacedAfter(listeners_, heard.Place) - listeners_.begin());
    }
}

void TComponent::ListenToNotifications() {
    const bool was = Hears();
    listens_ = true;
    HearingChanged(was);
}

void TComponent::HearingChanged(bool WasHearing) {
    // Without an owner there is nobody to tell; InsertComponent asks Hears() when the component
    // gets one.
    if (!owner_ || Hears() == WasHearing) return;
    const bool ownerWas = owner_->Hears();
    if (WasHearing)
        owner_->RemoveListener(this);
    else
        owner_->AddListener(this);
    // Climbs from owner to owner and stops at the first whose Hears() stayed the same.
    owner_->HearingChanged(ownerWas);
}

void TComponent::AddListener(TComponent* AComponent) {
    // Mostly the newest: at the end.
    listeners_.insert(PlacedAfter(listeners_, AComponent->placeOf_),
                      {AComponent->placeOf_, AComponent});
}

bool TComponent::RemoveListener(TComponent* AComponent) {
    auto after = PlacedAfter(listeners_, AComponent->placeOf_);
    // The entry before the found position is the only one that can have this place. It is compared
    // because the component may not be listening at all.
    if (after == listeners_.begin() || std::prev(after)->Component != AComponent) return false;
    listeners_.erase(std::prev(after));
    return true;
}

void TComponent::ClaimField(TComponent* AComponent, const std::string& AName) {
    const TFieldInfo* field = AName.empty() ? nullptr : PublishedFields().Find(AName);
    // Set reports failure when the component does not fit the field. Without a published field of
    // that name nothing happens.
    if (field && !field->Set(*this, AComponent)) throw EInvalidCast();
}

void TComponent::ReleaseField() {
    if (!owner_ || name_.empty()) return;
    const TFieldInfo* field = owner_->PublishedFields().Find(name_);
    // The field is cleared only while it still points here, so another component stored in it
    // stays.
    if (field && field->Get(*owner_) == this) field->Set(*owner_, nullptr);
}

void TComponent::ForgetFreeNotification(TComponent* AComponent) {
    // Each link is there once; the latest made mostly goes first.
    auto found = std::find(freeNotifies_.rbegin(), freeNotifies_.rend(), AComponent);
    // Erasing needs a forward iterator, and base() points one past the element: for index 2,
    // found.base() is index 3, and std::next(found).base() is index 2.
    if (found != freeNotifies_.rend()) freeNotifies_.erase(std::next(found).base());
}

} // namespace tav

// TComponent: a persistent object with an owner, a name and a tag. An owner destroys the
// components it owns when it is destroyed itself, the last inserted first. Components learn of
// each other's removal through Notification: an owner passes every insertion and removal of
// its components on to those of them that listen (ListenToNotifications), in the order they
// were inserted, and FreeNotification links components across owners. A component that only
// needs to know when what it refers to goes asks that for a FreeNotification: listening to
// every sibling costs each insertion and removal a call per listener. A component's own
// destructor (its class's part) has run by the time its removal is announced: the news only
// carries its identity.
#pragma once

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/List.h"
#include "tavistel/platform/classes/Persistent.h"
#include "tavistel/platform/classes/Set.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tav {

class TComponent;
class TMethodList;
class TFieldList;

// What Notification tells of a component: it was inserted or is being removed.
enum class TOperation { opInsert, opRemove };

// What a component is busy with: being read from a stored form, being destroyed, being edited by a
// form designer.
enum class TComponentStateItem { csLoading, csDestroying, csDesigning };
// A set of component states.
using TComponentState = TSet<TComponentStateItem>;

// Called for each child component by GetChildren.
using TGetChildProc = std::function<void(TComponent*)>;

class TComponent : public TPersistent {
public:
    // A component owned by AOwner (none for null), which frees it when it is freed itself.
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string_view ClassName() const override { return "TComponent"; }
    const TPropList& PublishedProperties() const override;
    // The methods that events of the components in this root's stored form may name.
    virtual const TMethodList& PublishedMethods() const;
    // The fields that point at this root's components of the same name.
    virtual const TFieldList& PublishedFields() const;

    // The component that frees this one, or null.
    TComponent* Owner() const { return owner_; }
    // The number of components this one owns.
    int ComponentCount() const { return components_.Count(); }
    // The owned component at Index, in the order they were inserted.
    TComponent* Components(int Index) const { return components_.Items(Index); }
    // The owned component of that name (letter case does not count), or null.
    TComponent* FindComponent(std::string_view AName) const;
    // Takes AComponent over from its present owner, if any.
    void InsertComponent(TComponent* AComponent);
    // Gives AComponent up: this component no longer owns or frees it.
    void RemoveComponent(TComponent* AComponent);

    // The component's name: empty, or an identifier unique among its owner's components.
    const std::string& Name() const { return name_; }
    // An identifier or empty; unique among the owner's components. Fails with EComponentError.
    virtual void SetName(const std::string& NewName);
    // An integer that the program may use as it likes; 0 by default.
    std::int32_t Tag() const { return tag_; }
    void SetTag(std::int32_t Value) { tag_ = Value; }

    // What the component is busy with.
    TComponentState ComponentState() const { return state_; }
    // Marks this component and everything it owns as edited by a form designer (or not).
    void SetDesigning(bool Value);

    // AComponent is told (Notification with opRemove) when this component is destroyed, and
    // the other way round, wherever their owners are, until one of them is destroyed.
    void FreeNotification(TComponent* AComponent);
    // Undoes FreeNotification.
    void RemoveFreeNotification(TComponent* AComponent);

    // The components stored in a form as this component's children: for the root, the
    // components it owns that have no parent component other than the root.
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
    // The component that a stored form keeps this one in, or null.
    virtual TComponent* GetParentComponent() const { return nullptr; }
    // Called by form reading for a child read inside Parent's object.
    virtual void SetParentComponent(TComponent* Parent);

protected:
    // Told of every insertion and removal of a component of the owner (this one's siblings and
    // itself) once ListenToNotifications has been called, of its own components', and of the
    // destruction of a component linked by FreeNotification. The base passes the news on to
    // the owned components that listen.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // A class that overrides Notification calls this in its constructor. Owners pass the news
    // only to the components that listen, or own one that does, so that a component among
    // many costs nothing for each sibling that does not.
    void ListenToNotifications();
    // Called once the whole form that this component came from has been read, its references
    // resolved; csLoading is already cleared.
    virtual void Loaded() {}

private:
    friend class TReader;

    // Points this root's field of that name, if it has one, at AComponent; EInvalidCast when
    // the field is of another class.
    void ClaimField(TComponent* AComponent, const std::string& AName);
    // Clears the owner's field that points at this component.
    void ReleaseField();
    void ForgetFreeNotification(TComponent* AComponent);
    // Whether the owner's news has to reach this component.
    bool Hears() const { return listens_ || !listeners_.empty(); }
    // Tells the owner (and so on up) that Hears() may no longer be WasHearing.
    void HearingChanged(bool WasHearing);
    void AddListener(TComponent* AComponent);
    // False when AComponent was not among the listeners.
    bool RemoveListener(TComponent* AComponent);

    // An owned component that hears, with its place among components_.
    struct TListening {
        std::uint64_t Place;
        TComponent* Component;
    };

    TComponent* owner_ = nullptr;
    TList<TComponent> components_;
    // The owned components that hear, by their place (placeOf_): the order they came in.
    std::vector<TListening> listeners_;
    std::uint64_t nextPlace_ = 0;
    std::uint64_t placeOf_ = 0; // among the owner's components: later inserted, greater
    bool listens_ = false;
    // The named ones among them by their names in capitals, so that finding one, and so
    // naming one (reading a form of many), takes no walk through all.
    std::unordered_map<std::string, TComponent*> byName_;
    std::vector<TComponent*> freeNotifies_;
    std::string name_;
    std::int32_t tag_ = 0;
    TComponentState state_;
};

} // namespace tav

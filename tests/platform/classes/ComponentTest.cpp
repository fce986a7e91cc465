#include "tavistel/platform/classes/ClassRegistry.h"
#include "tests/platform/classes/FixtureClasses.h"

#include <functional>
#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace fixture;

// Records its destruction and every notification it receives.
class TWatcher : public TComponent {
public:
    TWatcher(TComponent* AOwner, std::string AName, std::vector<std::string>& Log)
        : TComponent(AOwner), log_(Log) {
        ListenToNotifications();
        SetName(AName);
    }
    ~TWatcher() override { log_.push_back("destroy " + Name()); }

protected:
    // Name() belongs to TComponent, so it can still be read here when the derived part of
    // AComponent is already destroyed.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove)
            log_.push_back(Name() + " hears " + AComponent->Name() + " go");
    }

private:
    std::vector<std::string>& log_;
};

TEST(Component, OwnerDestroysWhatItOwnsLastFirst) {
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        new TWatcher(&owner, "A", log);
        new TWatcher(&owner, "B", log);
        new TWatcher(&owner, "C", log);
        EXPECT_EQ(owner.ComponentCount(), 3);
        EXPECT_EQ(owner.Components(1)->Name(), "B");
        // Lookup ignores case: "c" finds the component named C.
        EXPECT_EQ(owner.FindComponent("c"), owner.Components(2));
    }
    // Each one that goes is announced to all of them, itself included, before it is destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"A hears C go", "B hears C go", "C hears C go",
                                             "destroy C", "A hears B go", "B hears B go",
                                             "destroy B", "A hears A go", "destroy A"}));
}

TEST(Component, SiblingReferenceIsClearedWhenItsTargetGoes) {
    TFixForm form;
    auto* widget = new TFixWidget(&form);
    auto* buddy = new TFixBlob(&form);
    widget->SetBuddy(buddy);
    delete buddy;
    EXPECT_EQ(widget->Buddy, nullptr);
    EXPECT_EQ(form.ComponentCount(), 1);
}

TEST(Component, FreeNotificationReachesAcrossOwners) {
    std::vector<std::string> log;
    TComponent ownerA(nullptr), ownerB(nullptr);
    auto* watcher = new TWatcher(&ownerA, "W", log);
    auto* told = new TWatcher(&ownerB, "Told", log);
    auto* untold = new TWatcher(&ownerB, "Untold", log);
    told->FreeNotification(watcher);
    untold->FreeNotification(watcher);
    untold->RemoveFreeNotification(watcher);
    delete told;
    // Leaves no line but its own destruction: the watcher has unsubscribed, and Told, the other
    // component of this owner, is already gone.
    delete untold;
    // A component's own destructor runs first; then the news goes out. The watcher has
    // unsubscribed from Untold; Untold hears of Told through their common owner.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy Told", "W hears Told go",
                                             "Untold hears Told go", "destroy Untold"}));
    log.clear();
    // The link works both ways: the watcher's own end is gone with the other component.
    auto* later = new TWatcher(&ownerB, "Later", log);
    later->FreeNotification(watcher);
    delete watcher;
    EXPECT_EQ(log, (std::vector<std::string>{"destroy W", "Later hears W go"}));
}

// Records every insertion and removal it hears; may run a step when it hears one.
class TListener : public TComponent {
public:
    TListener(TComponent* AOwner, std::string AName, std::vector<std::string>& Log)
        : TComponent(AOwner), log_(Log) {
        ListenToNotifications();
        SetName(AName);
    }
    std::function<void(TComponent*, TOperation)> OnHear;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        log_.push_back(Name() + (Operation == TOperation::opInsert ? " hears " : " loses ") +
                       AComponent->Name());
        if (OnHear) OnHear(AComponent, Operation);
    }

private:
    std::vector<std::string>& log_;
};

// A plain component, named before Owner takes it, so that listeners hear its name.
TComponent* Named(TComponent* Owner, const std::string& Name) {
    auto* c = new TComponent(nullptr);
    c->SetName(Name);
    Owner->InsertComponent(c);
    return c;
}

TEST(Component, ListenersHearTheirSiblingsComeAndGoInTheOrderTheyCame) {
    std::vector<std::string> log;
    TComponent owner(nullptr), elsewhere(nullptr);
    new TListener(&owner, "L1", log);
    Named(&owner, "Plain");
    new TListener(&owner, "L2", log);
    // Plain itself, Holder passes the news on to what it owns.
    TComponent* holder = Named(&owner, "Holder");
    auto* nested = new TListener(holder, "L3", log);
    log.clear();

    TComponent* x = Named(&owner, "X");
    delete x;
    EXPECT_EQ(log, (std::vector<std::string>{"L1 hears X", "L2 hears X", "L3 hears X", "L1 loses X",
                                             "L2 loses X", "L3 loses X"}));

    // Taken out of the holder, the nested listener hears no more of the owner's components;
    // one taken over later hears after those that came before it.
    elsewhere.InsertComponent(nested);
    auto* late = new TListener(&elsewhere, "Late", log);
    owner.InsertComponent(late);
    log.clear();
    Named(&owner, "Y");
    EXPECT_EQ(log, (std::vector<std::string>{"L1 hears Y", "L2 hears Y", "Late hears Y"}));
}

TEST(Component, ListenerMayFreeASiblingWhileHearing) {
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* first = new TListener(&owner, "First", log);
    auto* second = new TListener(&owner, "Second", log);
    new TListener(&owner, "Third", log);
    first->OnHear = [&](TComponent* c, TOperation op) {
        if (op == TOperation::opInsert && c->Name() == "Z") delete second;
    };
    log.clear();
    Named(&owner, "Z");
    // Second's removal is told to those still there while Z's insertion is under way; Second
    // never hears of Z, Third still does.
    EXPECT_EQ(log, (std::vector<std::string>{"First hears Z", "First loses Second",
                                             "Third loses Second", "Third hears Z"}));
}

TEST(Component, FreeNotificationOutlivesAMoveToAnotherOwner) {
    std::vector<std::string> log;
    TComponent ownerA(nullptr), ownerB(nullptr);
    auto* mover = new TWatcher(&ownerA, "Mover", log);
    auto* stayer = new TWatcher(&ownerA, "Stayer", log);
    auto* third = new TWatcher(&ownerA, "Third", log);
    mover->FreeNotification(third);
    stayer->FreeNotification(mover);
    mover->FreeNotification(stayer); // the same link, from its other end
    ownerB.InsertComponent(mover);
    log.clear();
    // The link holds both ways: the mover hears of the stayer's end, and its own end later
    // tells no one that is gone.
    delete stayer;
    delete mover;
    // Third hears of Stayer as its sibling, of Mover through their link.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy Stayer", "Mover hears Stayer go",
                                             "Third hears Stayer go", "destroy Mover",
                                             "Third hears Mover go"}));
}

TEST(Component, NamesAreIdentifiersUniqueInTheirOwner) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Button1");
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"button1", "A component named button1 already exists"},
        {"1st", "'1st' is not a valid component name"},
        {"a b", "'a b' is not a valid component name"},
        {"Straße", "'Straße' is not a valid component name"},
    };
    for (const auto& [name, message] : bad) {
        try {
            b->SetName(name);
            ADD_FAILURE() << name;
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        // A refused name changes nothing, so b is still unnamed when the next one is tried.
        // Messages repeat the name as it was given, here button1 and not Button1.
        EXPECT_EQ(b->Name(), "");
    }
    a->SetName("BUTTON1"); // its own name in other letters
    b->SetName("_Button_2");
    EXPECT_EQ(owner.FindComponent("button1"), a);
    EXPECT_EQ(owner.FindComponent("_button_2"), b);
}

TEST(Component, RootFieldsFollowNamesAndRemoval) {
    TFixForm form;
    auto* w = new TFixWidget(&form);
    w->SetName("Widget1");
    EXPECT_EQ(form.Widget1, w);
    // Renaming has to empty the field of the old name as well as fill that of the new one, or two
    // fields would point at the same widget.
    w->SetName("Widget2");
    EXPECT_EQ(form.Widget1, nullptr);
    EXPECT_EQ(form.Widget2, w);
    auto* blob = new TFixBlob(&form);
    // The field is checked before the name is taken over, so after the exception the blob has no
    // name and Widget3 is still null.
    EXPECT_THROW(blob->SetName("Widget3"), EInvalidCast); // the field holds widgets only
    EXPECT_EQ(blob->Name(), "");
    EXPECT_EQ(form.Widget3, nullptr);
    delete w;
    EXPECT_EQ(form.Widget2, nullptr);
}

TEST(Component, InsertTakesOverFromTheOldOwner) {
    std::vector<std::string> log;
    TComponent ownerA(nullptr), ownerB(nullptr);
    auto* c = new TWatcher(&ownerA, "C", log);
    new TWatcher(&ownerB, "D", log);
    auto* clash = new TWatcher(&ownerB, "Clash", log);
    // The component leaves the first owner as it enters the second. Held by both, it would be
    // destroyed twice.
    ownerB.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &ownerB);
    EXPECT_EQ(ownerA.ComponentCount(), 0);
    EXPECT_EQ(ownerB.ComponentCount(), 3);
    auto* other = new TComponent(&ownerA);
    other->SetName("clash");
    // "clash" and "Clash" are the same name, so the insertion is refused. The component must then
    // still belong to ownerA, or nobody would destroy it.
    EXPECT_THROW(ownerB.InsertComponent(other), EComponentError);
    EXPECT_EQ(other->Owner(), &ownerA);
    EXPECT_EQ(clash->Owner(), &ownerB);
}

TEST(Component, DesignStateReachesOwnedComponents) {
    TComponent owner(nullptr);
    auto* before = new TComponent(&owner);
    owner.SetDesigning(true);
    // Created when the owner is already in design state, so it has to take the state over on
    // insertion; the component made before gets it from SetDesigning.
    auto* after = new TComponent(&owner);
    for (TComponent* c : {&owner, before, after})
        EXPECT_TRUE(c->ComponentState().Contains(TComponentStateItem::csDesigning));
    owner.SetDesigning(false);
    EXPECT_FALSE(after->ComponentState().Contains(TComponentStateItem::csDesigning));
}

TEST(Component, ClassRegistryCreatesByNameWithOwner) {
    RegisterFixtureClasses();
    TFixForm form;
    // The lookup ignores case, while the object made reports its class name in the registered
    // spelling.
    const TComponentFactory* factory = FindClass("tfixwidget");
    ASSERT_NE(factory, nullptr);
    TComponent* made = (*factory)(&form);
    EXPECT_EQ(made->ClassName(), "TFixWidget");
    EXPECT_EQ(made->Owner(), &form);
    EXPECT_EQ(FindClass("TNoSuchClass"), nullptr);
}

TEST(Persistent, AssignBetweenUnrelatedClassesFails) {
    TFixForm form;
    // Without an owner the blob can live on the stack, as nothing else will try to delete it.
    TFixBlob blob(nullptr);
    TThreeD threeD(form);
    try {
        threeD.Assign(&blob);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TFixBlob to a TThreeD");
    }
    try {
        blob.Assign(nullptr);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TFixBlob");
    }
}

} // namespace
} // namespace tav

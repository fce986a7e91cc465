#include "tavistel/platform/classes/ClassRegistry.h"
#include "tests/platform/classes/FixtureClasses.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace fixture;

// Records its destruction and every notification it receives.
class TWatcher : public TComponent {
public:
    TWatcher(TComponent* AOwner, std::string AName, std::vector<std::string>& Log)
        : TComponent(AOwner), log_(Log) {
        SetName(AName);
    }
    ~TWatcher() override { log_.push_back("destroy " + Name()); }

protected:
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
    widget->Buddy = buddy;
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
    w->SetName("Widget2");
    EXPECT_EQ(form.Widget1, nullptr);
    EXPECT_EQ(form.Widget2, w);
    auto* blob = new TFixBlob(&form);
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
    ownerB.InsertComponent(c);
    EXPECT_EQ(c->Owner(), &ownerB);
    EXPECT_EQ(ownerA.ComponentCount(), 0);
    EXPECT_EQ(ownerB.ComponentCount(), 3);
    auto* other = new TComponent(&ownerA);
    other->SetName("clash");
    EXPECT_THROW(ownerB.InsertComponent(other), EComponentError);
    EXPECT_EQ(other->Owner(), &ownerA);
    EXPECT_EQ(clash->Owner(), &ownerB);
}

TEST(Component, DesignStateReachesOwnedComponents) {
    TComponent owner(nullptr);
    auto* before = new TComponent(&owner);
    owner.SetDesigning(true);
    auto* after = new TComponent(&owner);
    for (TComponent* c : {&owner, before, after})
        EXPECT_TRUE(c->ComponentState().Contains(TComponentStateItem::csDesigning));
    owner.SetDesigning(false);
    EXPECT_FALSE(after->ComponentState().Contains(TComponentStateItem::csDesigning));
}

TEST(Component, ClassRegistryCreatesByNameWithOwner) {
    RegisterFixtureClasses();
    TFixForm form;
    const TComponentFactory* factory = FindClass("tfixwidget");
    ASSERT_NE(factory, nullptr);
    TComponent* made = (*factory)(&form);
    EXPECT_EQ(made->ClassName(), "TFixWidget");
    EXPECT_EQ(made->Owner(), &form);
    EXPECT_EQ(FindClass("TNoSuchClass"), nullptr);
}

TEST(Persistent, AssignBetweenUnrelatedClassesFails) {
    TFixForm form;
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

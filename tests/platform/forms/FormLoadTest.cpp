/*
 * Checks how a form is built from its stored data and how it is written back. The fixture
 * registers the data of TfrmTest before each test, and loading finds it by the name that
 * ClassName() returns. A test that needs other data therefore registers it under the right name
 * before it creates the form. The small form classes here change that name, or add a handler, to
 * reach the failing and ordering cases.
 */
#include "FormsFixture.h"
#include "TestForm.h"
#include "tavistel/platform/classes/Writer.h"
#include "tavistel/platform/forms/FormsErrors.h"

#include <gmock/gmock.h>

namespace tav::formtest {
namespace {

using ::testing::ElementsAre;

class FormLoadTest : public FormsTest {
protected:
    FormLoadTest() { RegisterTextForm("TfrmTest", kTestFormText); }
};

TEST_F(FormLoadTest, StoredFormMakesItsChildrenAndBindsFieldsAndEventsBeforeOnCreate) {
    TfrmTest* form = MakeForm<TfrmTest>(&App);

    EXPECT_EQ(form->Name(), "frmTest");
    EXPECT_EQ(form->Caption(), "Test form");
    EXPECT_EQ(form->BorderStyle(), TBorderStyle::bsNone);
    EXPECT_EQ(form->BorderIcons(), TBorderIcons{});
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_FALSE(form->Scaled());
    EXPECT_EQ(form->Color(), clWhite);
    EXPECT_EQ(form->Font().Name(), "Arial");
    EXPECT_EQ(form->Font().Height(), -12);
    // The stored bounds are 300 wide and 200 high. With no border the client area is just as
    // large, which is the size FormCreate logs below.
    EXPECT_EQ(form->BoundsRect(), Rect(10, 20, 310, 220));

    ASSERT_NE(form->imgStage, nullptr);
    ASSERT_NE(form->butOK, nullptr);
    ASSERT_NE(form->timerTest, nullptr);
    EXPECT_EQ(form->imgStage->Parent(), form);
    EXPECT_EQ(form->butOK->Parent(), form);
    EXPECT_EQ(form->ControlCount(), 4); // the timer is no control
    // The timer is reached through its owner, having no parent, so it is freed with the form
    // without being counted among its controls.
    EXPECT_EQ(form->timerTest->Owner(), form);
    EXPECT_FALSE(form->timerTest->Enabled());
    EXPECT_EQ(form->timerTest->Interval(), 100u);
    EXPECT_TRUE(form->butOK->Default());
    EXPECT_EQ(form->butOK->ModalResult(), mrOk);
    EXPECT_EQ(form->butOther->TabOrder(), 1);
    // The label takes the form's font, having none of its own.
    EXPECT_EQ(form->lblInfo->Font().Name(), "Arial");
    EXPECT_TRUE(form->lblInfo->ParentFont());

    // OnCreate ran once, after loading and aligning: the image already fills the client.
    EXPECT_THAT(form->Log, ElementsAre("FormCreate 300x200"));

    // Events call the form's methods, with the control as Sender.
    form->imgStage->OnMouseDown(form->imgStage, TMouseButton::mbRight, {}, 3, 4);
    // The handlers are called directly, without any input or messages, so this checks the binding
    // alone. In the log, the 1 after imgStage is the value of mbRight.
    form->butOK->OnClick(form->butOK);
    EXPECT_THAT(form->Log,
                ElementsAre("FormCreate 300x200", "MouseDown imgStage 1 3,4", "butOKClick"));
}

TEST_F(FormLoadTest, WritingALoadedFormGivesItsStoredFormBack) {
    TfrmTest* form = MakeForm<TfrmTest>(&App);
    TMemoryStream written;
    WriteRootComponent(written, *form);
    // The comparison is byte for byte, so a property left out, written in another order or written
    // needlessly at its default makes it fail.
    EXPECT_EQ(written.Bytes(), *FindFormData("TfrmTest"));
}

TEST_F(FormLoadTest, PictureTravelsThroughTheStoredForm) {
    TfrmTest* form = MakeForm<TfrmTest>(&App);
    TBitmap& bitmap = form->imgStage->Picture().Bitmap();
    bitmap.SetSize(3, 2);
    // This is the last pixel of the 3 x 2 bitmap, so a wrong width or row order on the way through
    // the stream would move it.
    bitmap.Canvas().SetPixel(2, 1, clRed);
    TMemoryStream written;
    WriteRootComponent(written, *form);
    // Registering again under the same name replaces the fixture's data, so the next form made is
    // loaded with the picture.
    RegisterFormData("TfrmTest", written.Bytes());

    TfrmTest* copy = MakeForm<TfrmTest>(nullptr);
    const TPicture& picture = copy->imgStage->Picture();
    // Graphic() is checked before Bitmap() is called below, because Bitmap() makes a bitmap when
    // the picture is empty and would hide a picture that was not loaded.
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
    EXPECT_EQ(copy->imgStage->Picture().Bitmap().Canvas().Pixel(2, 1), clRed);
    // Made without an owner, so nothing else frees it.
    copy->Free();
}

class TfrmMissing : public TfrmTest {
public:
    using TfrmTest::TfrmTest;
    // Only the name differs from TfrmTest; no data is registered under it, so the lookup fails.
    std::string_view ClassName() const override { return "TfrmMissing"; }
};

TEST_F(FormLoadTest, AFormClassWithoutAStoredFormFails) {
    TfrmMissing* reference = nullptr;
    try {
        App.CreateForm(reference);
        FAIL() << "no stored form, yet a form was made";
    } catch (const EResNotFound& e) {
        EXPECT_STREQ(e.what(), "Resource TfrmMissing not found");
    }
    // A failed creation must leave no trace: no pointer to a form that is gone, no component owned
    // by the application and no main form.
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(App.ComponentCount(), 0);
    EXPECT_EQ(App.MainForm(), nullptr);

    // A plain form reads nothing; constructing a form class directly reads nothing either.
    TForm* plain = MakeForm<TForm>(&App);
    EXPECT_EQ(plain->ControlCount(), 0);
    TfrmMissing direct(nullptr);
    EXPECT_EQ(direct.imgStage, nullptr);
}

// Its OnCreate looks at the reference that CreateForm fills in.
class TfrmRefCheck : public TfrmTest {
public:
    using TfrmTest::TfrmTest;
    std::string_view ClassName() const override { return "TfrmRefCheck"; }

    // Static because it must be set before the form exists: OnCreate runs inside CreateForm, too
    // early for the test to reach the instance.
    static inline TfrmRefCheck* const* Reference = nullptr;
    bool ReferenceWasSet = false;
    void CheckCreate(TObject*) { ReferenceWasSet = Reference && *Reference == this; }

    const TMethodList& PublishedMethods() const override {
        // Chained to the inherited list, so the other handlers named in the stored text are still
        // found.
        static const TMethodList list{
            TfrmTest::PublishedMethods(),
            {TPublish<TfrmRefCheck>::Method("CheckCreate", &TfrmRefCheck::CheckCreate)}};
        return list;
    }
};

TEST_F(FormLoadTest, CreateFormSetsTheReferenceBeforeOnCreateAndKeepsTheFirstAsMainForm) {
    std::string text = TestFormText("TfrmRefCheck");
    // 21 is the length of "OnCreate = FormCreate". If the text did not contain it, find would
    // return npos and replace would throw.
    text.replace(text.find("OnCreate = FormCreate"), 21, "OnCreate = CheckCreate");
    RegisterTextForm("TfrmRefCheck", text);

    TfrmRefCheck* first = nullptr;
    TfrmRefCheck::Reference = &first;
    App.CreateForm(first);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->ReferenceWasSet);
    EXPECT_EQ(App.MainForm(), first);

    TfrmTest* second = nullptr;
    App.CreateForm(second);
    EXPECT_EQ(second->Owner(), &App);
    EXPECT_EQ(App.MainForm(), first);
}

} // namespace
} // namespace tav::formtest

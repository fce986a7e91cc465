// A form class of the tests with its stored form: an image over the whole client area, a
// label, two buttons (the first the default) and a disabled timer, every event logged.
#pragma once

#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/Button.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/Image.h"
#include "tavistel/platform/forms/Label.h"
#include "tavistel/platform/forms/Timer.h"

#include <string>
#include <string_view>
#include <vector>

namespace tav::formtest {

// The object and handler names in this text are the same strings that TfrmTest publishes below, so
// a rename has to be made in both places. The image uses the form's own mouse handlers, and the
// sender's name in the log tells the two apart.
inline constexpr std::string_view kTestFormText = R"(object frmTest: TfrmTest
  Left = 10
  Top = 20
  BorderIcons = []
  BorderStyle = bsNone
  Caption = 'Test form'
  ClientHeight = 200
  ClientWidth = 300
  Color = clWhite
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Arial'
  Font.Style = []
  KeyPreview = True
  Scaled = False
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnMouseDown = FormMouseDown
  OnMouseMove = FormMouseMove
  OnShow = FormShow
  object imgStage: TImage
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    Align = alClient
    OnMouseDown = FormMouseDown
    OnMouseMove = FormMouseMove
  end
  object lblInfo: TLabel
    Left = 8
    Top = 160
    Width = 120
    Height = 17
    AutoSize = False
    Caption = 'Information'
  end
  object butOK: TButton
    Left = 140
    Top = 160
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 0
    OnClick = butOKClick
    OnKeyDown = butOKKeyDown
    OnKeyPress = butOKKeyPress
  end
  object butOther: TButton
    Left = 220
    Top = 160
    Width = 75
    Height = 25
    Caption = 'Other'
    TabOrder = 1
    OnClick = butOtherClick
  end
  object timerTest: TTimer
    Enabled = False
    Interval = 100
    OnTimer = timerTestTimer
  end
end
)";

// The stored form above for another class name.
inline std::string TestFormText(std::string_view ClassName) {
    std::string text(kTestFormText);
    // The first match is the class on the opening line, because the object name before it lacks
    // the capital T. With "TOther" that line becomes "object frmTest: TOther"; the object's own
    // name stays the same.
    text.replace(text.find("TfrmTest"), 8, ClassName);
    return text;
}

// Gives "?" for a null sender as well as for an object that is not a component, since the cast
// yields null in both cases.
inline std::string Who(TObject* Sender) {
    auto* component = dynamic_cast<TComponent*>(Sender);
    return component ? component->Name() : std::string("?");
}

// Appends "+" and a name for each member of the set, in table order: items 0 and 2 give
// "+Shift+Ctrl". An empty set gives an empty string, so log entries without modifiers have no
// suffix.
inline std::string ShiftText(TShiftState Shift) {
    std::string text;
    // The position in this table is cast to TShiftStateItem, so the order has to match the
    // enumeration's values 0 to 6.
    const char* names[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
    for (int i = 0; i < 7; ++i)
        if (Shift.Contains(static_cast<TShiftStateItem>(i))) text += std::string("+") + names[i];
    return text;
}

// Turns the events it handles into lines of text in Log, so that a test can compare both their
// order and their arguments. SwallowKey, AllowClose and CloseAction are set by a test beforehand
// and decide what the handlers answer through their reference parameters.
class TfrmTest : public TForm {
public:
    using TForm::TForm;
    std::string_view ClassName() const override { return "TfrmTest"; }

    // These stay null until the published fields are filled in; the class itself neither creates
    // nor deletes the components.
    TImage* imgStage = nullptr;
    TLabel* lblInfo = nullptr;
    TButton* butOK = nullptr;
    TButton* butOther = nullptr;
    TTimer* timerTest = nullptr;

    std::vector<std::string> Log;
    // The default of 0 swallows nothing, as a key equal to it is 0 already.
    TKeyCode SwallowKey = 0; // FormKeyDown sets this key to 0
    bool AllowClose = true;
    TCloseAction CloseAction = TCloseAction::caHide;

    void FormCreate(TObject*) {
        // Logs the image's size to show whether the fields were bound before the event:
        // "FormCreate 300x200" with the stored size, "-1x-1" while imgStage is still null.
        Log.push_back("FormCreate " + std::to_string(imgStage ? imgStage->Width() : -1) + "x" +
                      std::to_string(imgStage ? imgStage->Height() : -1));
    }
    void FormShow(TObject*) { Log.push_back("FormShow"); }
    void FormDestroy(TObject*) { Log.push_back("FormDestroy"); }
    void FormCloseQuery(TObject*, bool& CanClose) {
        Log.push_back("FormCloseQuery");
        CanClose = AllowClose;
    }
    void FormClose(TObject*, TCloseAction& Action) {
        Log.push_back("FormClose");
        Action = CloseAction;
    }
    void FormKeyDown(TObject* Sender, TKeyCode& Key, TShiftState Shift) {
        // Logged before the key may be cleared, so the entry shows the key as it arrived.
        Log.push_back("KeyDown " + Who(Sender) + " " + std::to_string(Key) + ShiftText(Shift));
        if (Key == SwallowKey) Key = 0;
    }
    void FormKeyPress(TObject* Sender, char& Key) {
        // The character is logged as its number: 'A' appears as 65.
        Log.push_back("KeyPress " + Who(Sender) + " " + std::to_string(Key));
    }
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        // The button's enumeration value comes before the position, so button value 0 at (5, 7) on
        // the image reads "MouseDown imgStage 0 5,7" plus any shift names.
        Log.push_back("MouseDown " + Who(Sender) + " " + std::to_string(static_cast<int>(Button)) +
                      " " + std::to_string(X) + "," + std::to_string(Y) + ShiftText(Shift));
    }
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
        Log.push_back("MouseMove " + Who(Sender) + " " + std::to_string(X) + "," +
                      std::to_string(Y) + ShiftText(Shift));
    }
    void butOKClick(TObject*) { Log.push_back("butOKClick"); }
    void butOtherClick(TObject*) { Log.push_back("butOtherClick"); }
    void butOKKeyDown(TObject* Sender, TKeyCode& Key, TShiftState Shift) {
        // Forwarding keeps one log format and lets SwallowKey work for the button too; the entry
        // differs in the sender's name.
        FormKeyDown(Sender, Key, Shift);
    }
    void butOKKeyPress(TObject* Sender, char& Key) { FormKeyPress(Sender, Key); }
    void timerTestTimer(TObject*) { Log.push_back("Timer"); }

    const TMethodList& PublishedMethods() const override {
        using P = TPublish<TfrmTest>;
        using F = TfrmTest;
        // Built on the first call and kept for the life of the program, so the returned reference
        // stays valid. A handler that the stored form names needs its entry here under exactly
        // that name.
        static const TMethodList list{
            P::Method("FormCreate", &F::FormCreate),
            P::Method("FormShow", &F::FormShow),
            P::Method("FormDestroy", &F::FormDestroy),
            P::Method("FormCloseQuery", &F::FormCloseQuery),
            P::Method("FormClose", &F::FormClose),
            P::Method("FormKeyDown", &F::FormKeyDown),
            P::Method("FormKeyPress", &F::FormKeyPress),
            P::Method("FormMouseDown", &F::FormMouseDown),
            P::Method("FormMouseMove", &F::FormMouseMove),
            P::Method("butOKClick", &F::butOKClick),
            P::Method("butOtherClick", &F::butOtherClick),
            P::Method("butOKKeyDown", &F::butOKKeyDown),
            P::Method("butOKKeyPress", &F::butOKKeyPress),
            P::Method("timerTestTimer", &F::timerTestTimer),
        };
        return list;
    }
    const TFieldList& PublishedFields() const override {
        using P = TPublish<TfrmTest>;
        // One entry for each object nested in the stored form; the string has to equal the
        // object's name there.
        static const TFieldList list{
            P::Field("imgStage", &TfrmTest::imgStage),   P::Field("lblInfo", &TfrmTest::lblInfo),
            P::Field("butOK", &TfrmTest::butOK),         P::Field("butOther", &TfrmTest::butOther),
            P::Field("timerTest", &TfrmTest::timerTest),
        };
        return list;
    }
};

} // namespace tav::formtest

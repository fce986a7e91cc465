// A sprite and its box read from a stored form, with every stored property in stream order,
// and written back.
#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/classes/Writer.h"
#include "tavistel/platform/forms/FormData.h"
#include "tests/toolkit/StageFixture.h"

#include <cstdio>

namespace tav::stagetest {
namespace {

// The form the stored text describes. Loading fills the two component pointers and binds the
// events by the names published below, and the handlers write to Log so that a test can see which
// ran and in what order.
class TfrmStage : public TForm {
public:
    using TForm::TForm;
    std::string_view ClassName() const override { return "TfrmStage"; }

    TSpriteBox* sbStage = nullptr;
    TSprite* spriteWalker = nullptr;
    std::vector<std::string> Log;

    void SpriteMove(TObject*, int& X, int& Y) {
        Log.push_back("Move " + std::to_string(X) + "," + std::to_string(Y));
    }
    void SpriteMove3D(TObject*, int&, int&, int& Z) {
        Log.push_back("Move3D " + std::to_string(Z));
    }
    void SpriteFinish(TObject*, int& Count) { Log.push_back("Finish " + std::to_string(Count)); }
    void SpriteHit(TObject*, TSprite* Whom) { Log.push_back("Hit " + Whom->Name()); }

    // The strings are what the form text refers to, as in OnMove = SpriteMove. A handler renamed
    // in only one of the two places would no longer be found by its name.
    const TMethodList& PublishedMethods() const override {
        using P = TPublish<TfrmStage>;
        static const TMethodList list{
            P::Method("SpriteMove", &TfrmStage::SpriteMove),
            P::Method("SpriteMove3D", &TfrmStage::SpriteMove3D),
            P::Method("SpriteFinish", &TfrmStage::SpriteFinish),
            P::Method("SpriteHit", &TfrmStage::SpriteHit),
        };
        return list;
    }
    // The names must equal the component names in the form text; through them the loaded box and
    // sprite reach the two pointers, which otherwise stay null.
    const TFieldList& PublishedFields() const override {
        using P = TPublish<TfrmStage>;
        static const TFieldList list{
            P::Field("sbStage", &TfrmStage::sbStage),
            P::Field("spriteWalker", &TfrmStage::spriteWalker),
        };
        return list;
    }
};

// Writes two digits for each byte and starts a new indented line before every 32nd, the first
// included, so the digits begin below the opening brace in the form text. No bytes give an empty
// string.
std::string Hex(const std::vector<std::uint8_t>& Bytes) {
    std::string text;
    for (std::size_t i = 0; i < Bytes.size(); ++i) {
        if (i % 32 == 0) text += "\n      ";
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", Bytes[i]);
        text += pair;
    }
    return text;
}

// Two frames, "a" (3 x 2) and "b" (2 x 2), red and green on a transparent blue.
std::vector<std::uint8_t> FrameListData() {
    // The list is made with the same blue that the form text stores as Transparent, so that the b
    // cells count as transparent on both sides.
    TFrameList list(clBlue);
    list.AddPicture("a", *PictureOf({"rbr", "brb"}));
    list.AddPicture("b", *PictureOf({"gg", "gb"}));
    TMemoryStream data;
    list.WriteData(data);
    return data.Bytes();
}

// One sequence "Walk" of one step in the older 91-byte form (no DZ): frame "b", moves
// (3, -2), delay 0.25 s.
std::vector<std::uint8_t> SequenceListData() {
    // Starting from zeros supplies the name padding and the high bytes that are not set below. The
    // length is 2 + 81 + 2 + 91 = 176.
    std::vector<std::uint8_t> data(2 + 81 + 2 + 91, 0);
    data[0] = 1; // one sequence
    const std::string name = "Walk";
    data[2] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), data.begin() + 3);
    data[83] = 1; // one step
    // The record starts at 85, after the list count, the sequence name and the step count. Within
    // it the name takes 81 bytes, DX offsets 81 and 82, DY 83 and 84, and the delay 85 to 90.
    std::uint8_t* step = data.data() + 85;
    step[0] = 1;
    step[1] = 'b';
    step[81] = 3;    // DX
    step[83] = 0xFE; // DY -2
    step[84] = 0xFF;
    step[85] = 0x7F; // delay 0.25
    return data;
}

// The order of the sprite's properties is part of the test. About must precede SequenceList.Data,
// since the version selects the record length, and Transparent must precede FrameList.Data.
// CurrentFrame and FrameIndex disagree on purpose, 'a' being frame 0, to show which one wins.
std::string StageFormText() {
    return R"(object frmStage: TfrmStage
  Left = 0
  Top = 0
  BorderStyle = bsNone
  ClientHeight = 150
  ClientWidth = 200
  Color = clWhite
  object sbStage: TSpriteBox
    Left = 10
    Top = 20
    Width = 160
    Height = 100
    ThreeD.Enabled = True
    ThreeD.XDis = 80
    ThreeD.YDis = -50
    ThreeD.ZDis = 100
    ThreeD.DiaF = 70000
  end
  object spriteWalker: TSprite
    Tag = 7
    About = '1.1a'
    Transparent = clBlue
    SpriteBox = sbStage
    HitTest = htPixel
    Plotmode = [PlotTransparent]
    FrameList.Data = {)" +
           Hex(FrameListData()) + R"(}
    SequenceList.Data = {)" +
           Hex(SequenceListData()) + R"(}
    CurrentFrame = 'a'
    FrameIndex = 1
    MirrorX = True
    MirrorY = False
    OnMove = SpriteMove
    OnMove3D = SpriteMove3D
    OnFinishSequence = SpriteFinish
    OnHit = SpriteHit
  end
end
)";
}

// The text is converted to the binary form and registered under the class name, which must match
// both ClassName() and the class in the text's first line.
void RegisterStageForm(const std::string& Text) {
    TReadOnlyMemoryStream text(Text.data(), Text.size());
    TMemoryStream binary;
    ObjectTextToBinary(text, binary);
    RegisterFormData("TfrmStage", binary.Bytes());
}

class SpriteLoadTest : public StageTest {
protected:
    // The data has to be registered before the form is created, because creation loads it. The
    // tav:: prefix selects the template and not the MakeForm() that tests on the same fixture call
    // without arguments.
    TfrmStage* LoadStage(const std::string& Text = StageFormText()) {
        RegisterStageForm(Text);
        return tav::MakeForm<TfrmStage>(&App);
    }
};

TEST_F(SpriteLoadTest, EveryStoredPropertyArrivesInStreamOrder) {
    TfrmStage* form = LoadStage();
    ASSERT_NE(form->sbStage, nullptr);
    ASSERT_NE(form->spriteWalker, nullptr);
    TSprite& sprite = *form->spriteWalker;
    TSpriteBox& box = *form->sbStage;

    // The stored position and size become edges: 10 + 160 = 170 and 20 + 100 = 120.
    EXPECT_EQ(box.BoundsRect(), Rect(10, 20, 170, 120));
    EXPECT_TRUE(box.ThreeD().Enabled());
    EXPECT_EQ(box.ThreeD().XDis(), 80);
    EXPECT_EQ(box.ThreeD().YDis(), -50);
    EXPECT_EQ(box.ThreeD().ZDis(), 100);
    EXPECT_EQ(box.ThreeD().DiaF(), 70000);

    EXPECT_EQ(sprite.Tag(), 7);
    // About and Version part ways after loading: About gives the toolkit's own text, while Version
    // keeps the stored one, which the sequence reader needs.
    EXPECT_EQ(sprite.About(), "1.1d");
    EXPECT_EQ(sprite.Version(), "1.1a");
    EXPECT_EQ(sprite.Transparent(), clBlue);
    EXPECT_EQ(sprite.HitTest(), THitTest::htPixel);
    // The stored set replaces the default, so BufferBackground, which a new sprite has, is gone.
    EXPECT_EQ(sprite.Plotmode(), TPlotMode{TPlot::PlotTransparent});
    ASSERT_EQ(sprite.FrameList()->Count(), 2);
    // The masks were built for the stored colour, which came first.
    EXPECT_EQ(LettersOf(sprite.FrameList()->Mask().Canvas(), Rect(0, 0, 3, 2)),
              (std::vector<std::string>{".w.", "w.w"}));
    // The version came before the sequences: the step was read without DZ.
    ASSERT_EQ(sprite.SequenceList()->Count(), 1);
    // Taken for the newer record, the 91 bytes would put the start of the delay into DZ and then
    // run out of data two bytes early.
    const TFrameRef& step = *sprite.SequenceList()->Sequences(0)->Steps(0);
    EXPECT_EQ(step.FrameName(), "b");
    EXPECT_EQ(step.DX(), 3);
    EXPECT_EQ(step.DY(), -2);
    EXPECT_EQ(step.DZ(), 0);
    EXPECT_EQ(step.Delay().ToExtended(), 0.25L);
    // The stored index has the last word over the stored name.
    EXPECT_EQ(sprite.FrameIndex(), 1);
    // The name follows the index: 'a' was stored, but frame 1 is "b".
    EXPECT_EQ(sprite.CurrentFrame(), "b");
    EXPECT_TRUE(sprite.MirrorX());
    EXPECT_FALSE(sprite.MirrorY());
    // The form text says nothing of visibility, so the sprite stays hidden as a new one is.
    EXPECT_FALSE(sprite.Visible());

    // Attached once the references were resolved; the frame selections before that took the
    // way without a box and sized the background copy.
    EXPECT_EQ(sprite.SpriteBox(), &box);
    ASSERT_EQ(box.SpriteCount(), 1);
    EXPECT_EQ(box.Sprites(0), &sprite);
    ASSERT_NE(sprite.Background(), nullptr);
    // 3 x 2 is the size of frame "a", the wider one. The frame finally selected is only 2 x 2, so
    // the copy is not simply as large as the current frame.
    EXPECT_EQ(sprite.Background()->Width(), 3);
    EXPECT_EQ(sprite.Background()->Height(), 2);

    // The handlers are bound to the form's methods.
    sprite.SetX(5);
    // The single SetX above raises both move events, OnMove before OnMove3D. The other two
    // handlers are called directly; OnFinishSequence takes its count by reference and so needs a
    // variable. The move itself logs no hit, since the box holds no other sprite.
    int count = 4;
    sprite.OnFinishSequence(&sprite, count);
    sprite.OnHit(&sprite, &sprite);
    EXPECT_EQ(form->Log,
              (std::vector<std::string>{"Move 5,0", "Move3D 0", "Finish 4", "Hit spriteWalker"}));
}

// The path is text, binary, form, binary and text again. Only chosen stretches are compared,
// because some values change on the way: About becomes '1.1d' and CurrentFrame becomes 'b'.
TEST_F(SpriteLoadTest, WritesBackWhatItRead) {
    const std::string text = StageFormText();
    TfrmStage* form = LoadStage(text);
    TMemoryStream binary;
    WriteRootComponent(binary, *form);
    // Writing left the position at the end; the conversion to text reads from the start.
    binary.SetPosition(0);
    TMemoryStream written;
    ObjectBinaryToText(binary, written);
    const std::vector<std::uint8_t>& bytes = written.Bytes();
    const std::string again(bytes.begin(), bytes.end());
    // The box's stored image properties come first; the sprite's version text is written as
    // the toolkit's own.
    EXPECT_NE(again.find("    ThreeD.Enabled = True\n    ThreeD.XDis = 80\n"), std::string::npos);
    // One search string spans several lines, so it proves the order of the properties and that
    // nothing stands between them, which separate searches would not.
    EXPECT_NE(again.find("    About = '1.1d'\n    Transparent = clBlue\n    SpriteBox = sbStage\n"
                         "    HitTest = htPixel\n    Plotmode = [PlotTransparent]\n"
                         "    FrameList.Data = {"),
              std::string::npos);
    EXPECT_NE(again.find("    CurrentFrame = 'b'\n    FrameIndex = 1\n    MirrorX = True\n"
                         "    MirrorY = False\n    OnMove = SpriteMove\n"
                         "    OnMove3D = SpriteMove3D\n    OnFinishSequence = SpriteFinish\n"
                         "    OnHit = SpriteHit\n"),
              std::string::npos);
    // The sprite's timer is an inner object and must not show up in the stored form under the
    // sprite's name.
    EXPECT_EQ(again.find("spriteWalker.Timer"), std::string::npos);
}

TEST_F(SpriteLoadTest, DefaultsOfANewSpriteAndBox) {
    TSprite sprite(nullptr);
    EXPECT_EQ(sprite.About(), "1.1d");
    EXPECT_EQ(sprite.Version(), "1.1d");
    EXPECT_EQ(sprite.Transparent(), clBlack);
    EXPECT_EQ(sprite.FrameIndex(), -1);
    EXPECT_EQ(sprite.CurrentFrame(), "");
    // With no frame selected there is no size to report; -1 goes with the frame index of -1 and
    // keeps this apart from an empty picture.
    EXPECT_EQ(sprite.GetWidth(), -1);
    EXPECT_EQ(sprite.GetHeight(), -1);
    EXPECT_EQ(sprite.Plotmode(), (TPlotMode{TPlot::BufferBackground, TPlot::PlotTransparent}));
    EXPECT_EQ(sprite.HitTest(), THitTest::htNone);
    EXPECT_FALSE(sprite.Visible());
    EXPECT_EQ(sprite.SpriteBox(), nullptr);
    // A new sprite must not start running by itself: the timer has its interval of 1000 but stays
    // off.
    EXPECT_FALSE(sprite.Timer().Enabled());
    EXPECT_EQ(sprite.Timer().Interval(), 1000u);

    TSpriteBox box(nullptr);
    EXPECT_EQ(box.Width(), 210);
    EXPECT_EQ(box.Height(), 210);
    EXPECT_EQ(box.SpriteCount(), 0);
    EXPECT_FALSE(box.ThreeD().Enabled());
    EXPECT_EQ(box.ThreeD().XDis(), 0);
    EXPECT_EQ(box.ThreeD().YDis(), 0);
    EXPECT_EQ(box.ThreeD().ZDis(), 0);
    EXPECT_EQ(box.ThreeD().DiaF(), 0);
}

} // namespace
} // namespace tav::stagetest

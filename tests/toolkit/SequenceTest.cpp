/*
 * Checks how a sprite's sequences are stored and how they behave in memory. A TSequenceList holds
 * TSequence objects, each holding TFrameRef steps, and a step keeps the name of its frame rather
 * than an index. The storage tests build the small Walk list, turn it into bytes with Written and
 * load bytes with ReadInto, so exact offsets can be checked or damaged. The stub sprite supplies
 * what a step asks of its owner: a frame list to look names up in and a version text that selects
 * the record layout. Sprites are declared before the lists that point to them and so outlive them.
 */
#include "tavistel/platform/classes/Filer.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/Sprsqnce.h"
#include "tests/toolkit/FrameFixtures.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// A sprite as the steps see it: a frame list and a version text.
class TStubSprite : public TSpriteLists {
public:
    explicit TStubSprite(std::string Version = "1.1d") : version_(std::move(Version)) {
        // The order fixes the frame indexes the tests expect: TEKST01 is 0, TEKST02 is 1 and
        // TEKST03 is 2.
        for (const char* name : {"TEKST01", "TEKST02", "TEKST03"})
            frames_.AddPicture(name, *FilledBitmap(2, 2, clRed));
    }
    TFrameList* FrameList() const override { return &frames_; }
    const std::string& Version() const override { return version_; }
    void SetVersion(std::string Value) { version_ = std::move(Value); }

private:
    // Mutable because FrameList() is const yet hands out a pointer through which tests rename
    // frames.
    mutable TFrameList frames_{clBlack};
    std::string version_;
};

// The returned step belongs to the caller until it is moved into a sequence. The delays passed in
// are sums of powers of two, such as 0.25 and 0.5, so they survive the conversion to Real6 and can
// be compared with EXPECT_EQ.
std::unique_ptr<TFrameRef> MakeStep(TSpriteLists* Sprite, const char* Frame, int DX, int DY, int DZ,
                                    long double Delay) {
    auto step = std::make_unique<TFrameRef>(Sprite);
    step->SetFrameName(Frame);
    step->SetDX(DX);
    step->SetDY(DY);
    step->SetDZ(DZ);
    step->SetDelay(Real6::FromExtended(Delay));
    return step;
}

// One sequence named Walk with one step: TEKST01, moves (3, -2, 0), 0.25 s.
std::unique_ptr<TSequenceList> WalkList(TSpriteLists* Sprite) {
    // List, sequence and step all get the same sprite pointer, which none of the unique_ptrs here
    // owns; it has to stay valid while the list is used.
    auto list = std::make_unique<TSequenceList>(Sprite);
    auto walk = std::make_unique<TSequence>(Sprite);
    walk->SetName("Walk");
    walk->Add(MakeStep(Sprite, "TEKST01", 3, -2, 0, 0.25L));
    list->Add(std::move(walk));
    return list;
}

Bytes Written(const TSequenceList& List) {
    TMemoryStream stream;
    List.WriteData(stream);
    return stream.Bytes();
}

// An EReadError passes through to the caller, and List then keeps the sequences completed before
// it. The stream is local, so a test that needs to know how much was consumed must build its own.
void ReadInto(TSequenceList& List, const Bytes& Data) {
    TReadOnlyMemoryStream stream(Data.data(), Data.size());
    List.ReadData(stream);
}

// The size is 2 bytes of sequence count, 81 of name (a length byte and 80 characters), 2 of step
// count and 93 for the step: 81 of frame name, three moves of 2 bytes and a delay of 6.
TEST(SequenceList, WalkIsWrittenIn178Bytes) {
    TStubSprite sprite;
    Bytes data = Written(*WalkList(&sprite));
    ASSERT_EQ(data.size(), 178u);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 7), (Bytes{1, 0, 4, 'W', 'a', 'l', 'k'}));
    // Offsets 7 to 82 pad the four letters of Walk to the full 80; the unused part must be zero,
    // or equal lists would not give equal bytes.
    EXPECT_EQ(Bytes(data.begin() + 7, data.begin() + 83), Bytes(76, 0));
    // The step count starts at 2 + 81 = 83, low byte first, and the step record at 85 with the
    // length of TEKST01.
    EXPECT_EQ(Bytes(data.begin() + 83, data.begin() + 86), (Bytes{1, 0, 7}));
    // The frame name's zero tail, DX 3, DY -2, DZ 0, then the delay 0.25.
    EXPECT_EQ(Bytes(data.begin() + 164, data.begin() + 172), (Bytes{0, 0, 3, 0, 0xFE, 0xFF, 0, 0}));
    EXPECT_EQ(Bytes(data.begin() + 172, data.end()), (Bytes{0x7F, 0, 0, 0, 0, 0}));

    // Comparing bytes after a second write covers every stored field at once; the checks below it
    // show that the values were understood and not merely carried along.
    TSequenceList again(&sprite);
    ReadInto(again, data);
    EXPECT_EQ(Written(again), data);
    const TFrameRef& step = *again.Sequences(0)->Steps(0);
    EXPECT_EQ(step.FrameName(), "TEKST01");
    EXPECT_EQ(step.DY(), -2);
    EXPECT_EQ(step.Delay().ToExtended(), 0.25L);
    EXPECT_EQ(step.Sprite(), &sprite);
}

// The cases place the switch between "1.1a" and "1.1b" in text order. The two with \xE9 need bytes
// compared as unsigned: as a signed char, \xE9 would be negative and sort before the digits and
// letters, which would select the older record.
TEST(SequenceList, VersionTextChoosesTheStepRecord) {
    // The older record: name, DX, DY, delay (91 bytes).
    Bytes older = Concat({Int16Bytes(1), Bytes{4, 'W', 'a', 'l', 'k'}, Bytes(76, 0), Int16Bytes(1),
                          Bytes{7, 'T', 'E', 'K', 'S', 'T', '0', '1'}, Bytes(73, 0), Int16Bytes(3),
                          Int16Bytes(-2), Bytes{0x7F, 0, 0, 0, 0, 0}});
    ASSERT_EQ(older.size(), 176u);
    struct Case {
        const char* Version;
        bool WithDZ;
    } cases[] = {{"", false},    {"1.0", false},   {"1.1", false},  {"1.1a", false},
                 {"1.1b", true}, {"1.1d", true},   {"1.1b0", true}, {"1.2", true},
                 {"\xE9", true}, {"1.1\xE9", true}};
    for (const Case& c : cases) {
        TStubSprite sprite(c.Version);
        Bytes data = c.WithDZ ? Written(*WalkList(&sprite)) : older;
        TSequenceList list(&sprite);
        // A stream of its own, so that Remaining() can show that exactly one record length was
        // consumed.
        TReadOnlyMemoryStream stream(data.data(), data.size());
        list.ReadData(stream);
        EXPECT_EQ(stream.Remaining(), 0) << c.Version;
        const TFrameRef& step = *list.Sequences(0)->Steps(0);
        EXPECT_EQ(step.DX(), 3);
        EXPECT_EQ(step.DY(), -2);
        // DZ is 0 in either layout and cannot tell them apart. The delay and the remaining count
        // do: a 93-byte record read as 91 bytes would take the two DZ bytes as the start of the
        // delay and leave two bytes over.
        EXPECT_EQ(step.DZ(), 0);
        EXPECT_EQ(step.Delay().ToExtended(), 0.25L) << c.Version;
        // Written back always in the current form.
        EXPECT_EQ(Written(list).size(), 178u);
    }
    // A step without a sprite reads the older record.
    TSequenceList orphans(nullptr);
    ReadInto(orphans, older);
    // Without a sprite there is no frame list to search, so the index is -1 although the step has
    // a name.
    EXPECT_EQ(orphans.Sequences(0)->Steps(0)->FrameIndex(), -1);
}

TEST(SequenceList, EmptyListIsTwoZeroBytes) {
    TStubSprite sprite;
    TSequenceList list(&sprite);
    ReadInto(list, Bytes{0, 0});
    EXPECT_EQ(list.Count(), 0);
    // A negative count reads as an empty list, and the three bytes after it are left alone instead
    // of being taken for a record or raising an error.
    ReadInto(list, Concat({Int16Bytes(-5), Bytes{1, 2, 3}}));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Written(list), (Bytes{0, 0}));
    Bytes stored =
        ReadBinaryFile(std::string(TAVISTEL_SOURCE_DIR) + "/resources/pictures/sequencelist.data");
    ReadInto(list, stored);
    EXPECT_EQ(list.Count(), 0);
}

// A sequence joins the list only when all of its steps have been read. The full data is 178 + 81 +
// 2 + 2 * 93 = 447 bytes with a count of 2.
TEST(SequenceList, StreamEndingEarlyKeepsWhatWasRead) {
    TStubSprite sprite;
    auto list = WalkList(&sprite);
    auto second = std::make_unique<TSequence>(&sprite);
    second->Add(MakeStep(&sprite, "TEKST02", 1, 1, 1, 1.0L));
    second->Add(MakeStep(&sprite, "TEKST03", 1, 1, 1, 1.0L));
    list->Add(std::move(second));
    Bytes data = Written(*list);
    // Length 1 cuts the list count, 100 the first step, and 178 ends just before the second
    // sequence. The last two cut that sequence's second step, after 10 bytes and one byte short of
    // its end; its finished first step is dropped with it.
    struct Case {
        std::size_t Length;
        int Sequences;
    } cases[] = {{1, 0}, {100, 0}, {178, 1}, {178 + 81 + 2 + 93 + 10, 1}, {data.size() - 1, 1}};
    for (const Case& c : cases) {
        TSequenceList read(&sprite);
        Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.Length));
        try {
            ReadInto(read, cut);
            ADD_FAILURE() << c.Length;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), "Stream read error");
        }
        EXPECT_EQ(read.Count(), c.Sequences) << c.Length;
    }
    // A count beyond the records fails the same way.
    data[0] = 9;
    // With the low count byte set to 9, both real sequences load and the third finds no data, so
    // two remain.
    TSequenceList read(&sprite);
    EXPECT_THROW(ReadInto(read, data), EReadError);
    EXPECT_EQ(read.Count(), 2);
}

TEST(SequenceList, NamesAreCutTo80Characters) {
    TStubSprite sprite;
    auto list = WalkList(&sprite);
    list->Sequences(0)->SetName(std::string(100, 's'));
    list->Sequences(0)->Steps(0)->SetFrameName(std::string(90, 'f'));
    // The setter itself cuts the name, before anything is written.
    EXPECT_EQ(list->Sequences(0)->Name(), std::string(80, 's'));
    Bytes data = Written(*list);
    // A length byte above 80 must be limited to the field. Were 250 taken as the number of
    // characters to read, the read would run past the 81-byte field and misplace all that follows.
    data[2] = 250;      // sequence name length
    data[2 + 83] = 200; // step frame-name length
    TSequenceList read(&sprite);
    ReadInto(read, data);
    EXPECT_EQ(read.Sequences(0)->Name(), std::string(80, 's'));
    EXPECT_EQ(read.Sequences(0)->Steps(0)->FrameName(), std::string(80, 'f'));
}

TEST(SequenceList, SequenceByNameIgnoresTheCaseOfAToZ) {
    TStubSprite sprite;
    auto list = WalkList(&sprite);
    auto other = std::make_unique<TSequence>(&sprite);
    other->SetName("\xE9t\xE9");
    list->Add(std::move(other));
    // The lookup returns the list's own object, not a copy, hence the pointer comparison.
    EXPECT_EQ(list->SequenceByName("WALK"), list->Sequences(0));
    EXPECT_EQ(list->SequenceByName("walk"), list->Sequences(0));
    EXPECT_EQ(list->IndexOfName("wAlK"), 0);
    EXPECT_EQ(list->IndexOfName("\xE9T\xE9"), 1);
    EXPECT_EQ(list->IndexOfName("\xC9t\xC9"), -1); // only a to z change
    // A trailing space counts as part of the name.
    EXPECT_EQ(list->IndexOfName("Walk "), -1);
    // SequenceByName raises ESprite where IndexOfName gives -1, and the message quotes the name
    // asked for, cut to 80 characters.
    struct Case {
        std::string Asked;
        std::string Message;
    } cases[] = {{"Run", "SequenceByName: Run not found"},
                 {"", "SequenceByName:  not found"},
                 {std::string(85, 'x'), "SequenceByName: " + std::string(80, 'x') + " not found"}};
    for (const Case& c : cases) {
        try {
            list->SequenceByName(c.Asked);
            ADD_FAILURE() << c.Asked;
        } catch (const ESprite& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    EXPECT_EQ(list->Count(), 2);
}

// Index -1 asks for the starting position: the first step's frame with no moves and no delay.
// Valid indexes otherwise run from 0 to the step count less one, and an empty sequence has not
// even a starting position.
TEST(Sequence, GetStep) {
    TStubSprite sprite;
    TSequence sequence(&sprite);
    EXPECT_EQ(sequence.Name(), "New Sequence");
    EXPECT_TRUE(sequence.TotalTime().IsZero());
    // The values of 99 and 9 differ from every expected result, so a parameter GetStep failed to
    // set would show.
    int frame = 99, dx = 99, dy = 99, dz = 99;
    Real6 delay = Real6::FromExtended(9);
    EXPECT_THROW(sequence.GetStep(-1, frame, dx, dy, dz, delay), EListError);
    EXPECT_THROW(sequence.GetStep(0, frame, dx, dy, dz, delay), EListError);

    sequence.Add(MakeStep(&sprite, "TEKST03", 4, 5, -6, 0.5L));
    sequence.Add(MakeStep(&sprite, "missing", 7, 8, 9, 2.0L));
    sequence.GetStep(-1, frame, dx, dy, dz, delay);
    // Frame 2 is TEKST03 from the first step; the last step names a missing frame and would have
    // given -1.
    EXPECT_EQ((std::vector<int>{frame, dx, dy, dz}), (std::vector<int>{2, 0, 0, 0}));
    EXPECT_TRUE(delay.IsZero());
    sequence.GetStep(0, frame, dx, dy, dz, delay);
    EXPECT_EQ((std::vector<int>{frame, dx, dy, dz}), (std::vector<int>{2, 4, 5, -6}));
    EXPECT_EQ(delay.ToExtended(), 0.5L);
    sequence.GetStep(1, frame, dx, dy, dz, delay);
    // An unknown frame name is no error; the step is still delivered, with frame -1.
    EXPECT_EQ(frame, -1);
    EXPECT_THROW(sequence.GetStep(2, frame, dx, dy, dz, delay), EListError);
    EXPECT_THROW(sequence.GetStep(-2, frame, dx, dy, dz, delay), EListError);

    // The frame index is looked up anew: renaming a frame takes effect at once.
    sprite.FrameList()->Frames(2)->SetName("other");
    sequence.GetStep(0, frame, dx, dy, dz, delay);
    EXPECT_EQ(frame, -1);
    sprite.FrameList()->Frames(0)->SetName("TEKST03");
    EXPECT_EQ(sequence.Steps(0)->FrameIndex(), 0);
}

// 70000 - 65536 = 4464, and 32768 is one past the largest 16-bit value, so it wraps to -32768. The
// moves thus hold the same range in memory as in their 2-byte stored fields.
TEST(FrameRef, MovesKeepTheirLow16Bits) {
    TFrameRef step(nullptr);
    step.SetDX(70000);
    step.SetDY(32768);
    step.SetDZ(-1);
    EXPECT_EQ(step.DX(), 4464);
    EXPECT_EQ(step.DY(), -32768);
    EXPECT_EQ(step.DZ(), -1);
    EXPECT_EQ(step.FrameIndex(), -1);
}

TEST(SequenceList, AssignCopiesDeeply) {
    TStubSprite sprite, other;
    auto source = WalkList(&sprite);
    source->Sequences(0)->SetTotalTime(Real6::FromExtended(3));
    TSequenceList copy(&other);
    // This sequence must disappear: Assign replaces the contents, so the count afterwards is 1 and
    // not 2.
    copy.Add(std::make_unique<TSequence>(&other));
    copy.Assign(source.get());
    ASSERT_EQ(copy.Count(), 1);
    // The sprite pointer is taken over from the source at all three levels, although the copy was
    // created for another sprite.
    EXPECT_EQ(copy.Sprite(), &sprite);
    TSequence& walk = *copy.Sequences(0);
    EXPECT_EQ(walk.Name(), "Walk");
    // The total time has no place in the 178 stored bytes, so the byte comparison below would not
    // notice its loss.
    EXPECT_EQ(walk.TotalTime().ToExtended(), 3.0L);
    EXPECT_EQ(walk.Sprite(), &sprite);
    EXPECT_EQ(walk.Steps(0)->Sprite(), &sprite);
    EXPECT_EQ(Written(copy), Written(*source));

    // Changes to the copied step and an added step must not reach the source, which they would if
    // the two lists shared objects.
    walk.Steps(0)->SetDX(-40);
    walk.Steps(0)->SetFrameName("TEKST02");
    walk.Add(MakeStep(&other, "TEKST03", 0, 0, 0, 0));
    EXPECT_EQ(source->Sequences(0)->Steps(0)->DX(), 3);
    EXPECT_EQ(source->Sequences(0)->Steps(0)->FrameName(), "TEKST01");
    EXPECT_EQ(source->Sequences(0)->Count(), 1);
}

TEST(SequenceList, AssignFromAnotherClassFailsAndChangesNothing) {
    TStubSprite sprite;
    auto list = WalkList(&sprite);
    TFrameRef step(&sprite);
    TSequence sequence(&sprite);
    // The calls go through TPersistent, so the classes are told apart at run time. The message
    // names the source first, and a null source is called nil.
    struct Case {
        TPersistent* Dest;
        const TPersistent* Source;
        const char* Message;
    } cases[] = {
        {list.get(), &step, "Cannot assign a TFrameRef to a TSequenceList"},
        {&sequence, list.get(), "Cannot assign a TSequenceList to a TSequence"},
        {&step, &sequence, "Cannot assign a TSequence to a TFrameRef"},
        {&step, nullptr, "Cannot assign a nil to a TFrameRef"},
    };
    for (const Case& c : cases) {
        try {
            c.Dest->Assign(c.Source);
            ADD_FAILURE() << c.Message;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Sequences(0)->Count(), 1);
}

TEST(SequenceList, EachLevelDefinesItsDataAlwaysWritten) {
    // Stands in for a reader or writer: it keeps the name, the two callbacks and the flag, so the
    // test can run the callbacks itself. hasData starts as false, so a true value must have come
    // from DefineProperties.
    struct TRecordingFiler : TFiler {
        void DefineBinaryProperty(std::string_view Name, const TStreamProc& Read,
                                  const TStreamProc& Write, bool HasData) override {
            name = Name;
            read = Read;
            write = Write;
            hasData = HasData;
        }
        std::string name;
        TStreamProc read, write;
        bool hasData = false;
    };
    TStubSprite sprite;
    auto list = WalkList(&sprite);
    TSequence& walk = *list->Sequences(0);
    TFrameRef& step = *walk.Steps(0);
    // Each level writes its own part without the count its owner puts before it: 178 - 2 = 176 for
    // the sequence, and 176 - 81 - 2 = 93 for the step.
    struct Level {
        TPersistent* Object;
        std::size_t Bytes;
    } levels[] = {{list.get(), 178}, {&walk, 176}, {&step, 93}};
    for (const Level& level : levels) {
        TRecordingFiler filer;
        level.Object->DefineProperties(filer);
        EXPECT_EQ(filer.name, "Data");
        EXPECT_TRUE(filer.hasData);
        TMemoryStream out;
        filer.write(out);
        EXPECT_EQ(out.Bytes().size(), level.Bytes);
    }
    TRecordingFiler filer;
    TFrameRef fresh(&sprite);
    fresh.DefineProperties(filer);
    TMemoryStream record;
    step.WriteData(record);
    // Writing leaves the position at the end, so it must go back to 0 before the read callback
    // runs.
    record.SetPosition(0);
    filer.read(record);
    EXPECT_EQ(fresh.FrameName(), "TEKST01");
    EXPECT_EQ(fresh.DY(), -2);
}

} // namespace
} // namespace tav::test

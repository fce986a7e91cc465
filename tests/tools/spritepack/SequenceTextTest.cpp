/*
 * Checks the text form of a sprite's sequences in both directions: ParseSequences fills the list
 * of a new TToolSprite, and PrintSequences turns it back into text. DataOf takes the parsed list
 * one step further, to the bytes that WriteData makes of it. Faulty text must raise ETextError
 * with the line number in its message. Delays are six-byte Real6 values and are also tested alone,
 * since their text must give back the same bits.
 */
#include "tools/spritepack/SequenceText.h"

#include "tools/spritepack/SpriteData.h"

#include <gtest/gtest.h>

namespace tav::spritepack {
namespace {

std::vector<std::uint8_t> DataOf(const std::string& Text) {
    TToolSprite sprite;
    ParseSequences(Text, sprite.Sequences());
    TMemoryStream data;
    sprite.Sequences().WriteData(data);
    return data.Bytes();
}

TEST(SequenceText, PrintsBackWhatItReads) {
    // These texts are already in the printed form, two spaces before a step and one between
    // fields, so they must return unchanged. Looser spacing would be read but not printed back,
    // and belongs in the next test.
    const char* texts[] = {
        "",
        "sequence \"Walk\"\n  step \"TEKST01\" 3 -2 0 0.25\n",
        "sequence \"New Sequence\"\nsequence \"Run\"\n  step \"A\" -32768 32767 -1 1\n"
        "  step \"B\" 0 0 0 0.1\n  step \"\" 0 0 0 -2.5e-05\n",
        "sequence \"q\\\"b\\\\s\\x09\\xE9\"\n  step \"x\" 0 0 0 raw:00FFFFFFFFFF\n",
        "sequence \"Long\"\n  step \"F\" 1 2 3 1.23456789012\n",
    };
    for (const char* text : texts) {
        TToolSprite sprite;
        ParseSequences(text, sprite.Sequences());
        EXPECT_EQ(PrintSequences(sprite.Sequences()), text);
    }
}

TEST(SequenceText, CommentsSpacesAndEscapesAreRead) {
    TToolSprite sprite;
    ParseSequences("# a list\n\n   sequence   \"W\\x41lk\"   # trailing\n\tstep \"TEKST01\"  3 "
                   "-2 0   0.25\n",
                   sprite.Sequences());
    ASSERT_EQ(sprite.Sequences().Count(), 1);
    const TSequence& walk = *sprite.Sequences().Sequences(0);
    EXPECT_EQ(walk.Name(), "WAlk");
    ASSERT_EQ(walk.Count(), 1);
    // The text names no sprite: a step gets it from the list it is read into.
    EXPECT_EQ(walk.Steps(0)->Sprite(), &sprite);
    EXPECT_EQ(walk.Steps(0)->DY(), -2);
    // The first byte is the exponent, where 0x81 stands for 1: 0x7F is two less, a quarter. The
    // other bytes are zero because 0.25 is a power of two.
    EXPECT_EQ(walk.Steps(0)->Delay().Bytes(), (std::array<std::uint8_t, 6>{0x7F, 0, 0, 0, 0, 0}));
}

TEST(SequenceText, WalkMakesThe178ByteData) {
    std::vector<std::uint8_t> data = DataOf("sequence \"Walk\"\n step \"TEKST01\" 3 -2 0 0.25\n");
    ASSERT_EQ(data.size(), 178u);
    // 172 is 178 - 6: the delay fills the last six bytes, and 0x7F is the first byte of 0.25.
    EXPECT_EQ(data[172], 0x7F);
    EXPECT_EQ(DataOf(""), (std::vector<std::uint8_t>{0, 0}));
}

TEST(SequenceText, FaultsNameTheirLine) {
    struct Case {
        std::string Text;
        std::string Message;
    } cases[] = {
        {"step \"A\" 1 2 3 4", "line 1: step before the first sequence"},
        {"sequence Walk", "line 1: expected sequence name in quotes"},
        {"sequence \"Walk", "line 1: unterminated sequence name"},
        {"sequence \"a\\qb\"", "line 1: unknown escape \\q in sequence name"},
        {"sequence \"" + std::string(81, 'n') + "\"",
         "line 1: sequence name longer than 80 characters"},
        {"\nsequence \"W\"\n step \"A\" 1 2", "line 3: expected DZ"},
        {"sequence \"W\"\n step \"A\" 1 2 32768 0",
         "line 2: DZ must be a whole number from -32768 to 32767, not 32768"},
        {"sequence \"W\"\n step \"A\" 1.5 2 3 0",
         "line 2: DX must be a whole number from -32768 to 32767, not 1.5"},
        {"sequence \"W\"\n step \"A\" 1 2 3 fast",
         "line 2: delay must be a number of seconds, not fast"},
        {"sequence \"W\"\n step \"A\" 1 2 3 inf",
         "line 2: delay must be a number of seconds, not inf"},
        {"sequence \"W\"\n step \"A\" 1 2 3 1e99999",
         "line 2: delay 1e99999: Floating point overflow"},
        {"sequence \"W\"\n step \"A\" 1 2 3 raw:7F00",
         "line 2: raw delay needs 12 hexadecimal digits: raw:7F00"},
        {"sequence \"W\"\n step \"A\" 1 2 3 0 extra", "line 2: unexpected extra"},
        {"frames \"W\"", "line 1: expected sequence or step, not frames"},
    };
    for (const Case& c : cases) {
        TToolSprite sprite;
        try {
            ParseSequences(c.Text, sprite.Sequences());
            // Reached only if the faulty text was accepted.
            ADD_FAILURE() << c.Text;
        } catch (const ETextError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
        }
    }
}

TEST(SequenceText, DelaysPrintShortestExactly) {
    struct Case {
        std::array<std::uint8_t, 6> Bytes;
        const char* Text;
    } cases[] = {
        {{0x7F, 0, 0, 0, 0, 0}, "0.25"},
        {{0, 0, 0, 0, 0, 0}, "0"},
        {{0x81, 0, 0, 0, 0, 0x80}, "-1"},
        {{0, 1, 0, 0, 0, 0}, "raw:000100000000"}, // a zero with stray bits keeps them
    };
    for (const Case& c : cases) EXPECT_EQ(DelayText(Real6::FromBytes(c.Bytes)), c.Text);
    // 0.1 has no exact binary form, so the value held is slightly off. The text must be the
    // shortest that reads back to it, not its full decimal expansion.
    Real6 tenth = Real6::FromExtended(0.1L);
    EXPECT_EQ(DelayText(tenth), "0.1");
}

} // namespace
} // namespace tav::spritepack

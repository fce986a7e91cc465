/*
 * Checks how a Windows command line is split into words and how a seeded random generator draws
 * numbers. The splitting tests compare whole word lists, program name included, and then check the
 * arguments left once that name is dropped. The generator tests rely on fixed seeds, so their
 * draws repeat from run to run.
 */
#include "host/CommandLine.h"

#include "host/Random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace tav {
namespace {

using ::testing::ElementsAre;
using Words = std::vector<std::string>;

TEST(WindowsCommandLine, SplitsAsTheWindowsCRuntimeDoes) {
    struct Case {
        const char* Line;
        Words Expected; // the program's name first
    };
    // Backslashes count only before a quote, and only after the program's name: in a\\\"b the
    // first two give one backslash and the third makes the quote literal, while four give two and
    // leave the quote to open a group. In p\" the backslash stays and the quote opens a group,
    // which swallows /s.
    const Case cases[] = {
        {R"(C:\Tavistel.scr /s)", {R"(C:\Tavistel.scr)", "/s"}},
        {R"("C:\Program Files\Tavistel.scr" /p 1234)",
         {R"(C:\Program Files\Tavistel.scr)", "/p", "1234"}},
        {"Tavistel.scr\t /c:1234  \t", {"Tavistel.scr", "/c:1234"}},
        {"Tavistel.scr", {"Tavistel.scr"}},
        {"", {""}},
        // The program's name: quotes group and vanish; backslashes are plain.
        {R"(C:\a"b c"\x.scr /s)", {R"(C:\ab c\x.scr)", "/s"}},
        {R"(p\" /s)", {R"(p\ /s)"}},
        // The examples of the runtime's own documentation.
        {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
        {R"(p "ab\"c" "\\" d)", {"p", R"(ab"c)", R"(\)", "d"}},
        {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
        {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
        {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
        {R"(p a"b"" c d)", {"p", R"(ab")", "c", "d"}},
        // Empty quotes are an empty argument; an open quote runs to the end.
        {R"(p "" /s)", {"p", "", "/s"}},
        {R"(p /p "12 34)", {"p", "/p", "12 34"}},
        {R"(p \\server\share)", {"p", R"(\\server\share)"}},
        {R"(p trailing\)", {"p", R"(trailing\)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitWindowsCommandLine(c.Line), c.Expected) << c.Line;
}

TEST(WindowsCommandLine, TheProgramsArgumentsLeaveItsNameOut) {
    // A raw line, when present, wins over the ready-made word list.
    EXPECT_THAT(ProgramArguments({R"("C:\Tavistel.scr" /p 1234)", {"ignored"}}),
                ElementsAre("/p", "1234"));
    EXPECT_THAT(ProgramArguments({std::nullopt, {"tavistel", "-s"}}), ElementsAre("-s"));
    EXPECT_TRUE(ProgramArguments({std::nullopt, {}}).empty());
    // An empty line still splits into one empty name, and dropping it leaves nothing.
    EXPECT_TRUE(ProgramArguments({std::string(), {}}).empty());
}

TEST(WindowsCommandLine, AVeryLongLineIsSplitWhole) {
    std::string line = "p";
    // Each round adds one quoted word with an escaped quote and its number outside the quotes, so
    // 10000 rounds and the name make 10001 words.
    for (int i = 0; i < 10000; ++i) line += " \"a\\\"b\"" + std::to_string(i);
    const Words words = SplitWindowsCommandLine(line);
    ASSERT_EQ(words.size(), 10001u);
    EXPECT_EQ(words[1], "a\"b0");
    EXPECT_EQ(words.back(), "a\"b9999");
}

TEST(RandomGenerator, DrawsEveryValueOfItsRangeAndNothingOutside) {
    TRandom random;
    random.Randomize(20240601);
    for (const std::int32_t range : {1, 2, 7, 666}) {
        std::set<std::int32_t> seen;
        // Fifty draws per value make a gap very unlikely: range 7 gets 350 draws.
        for (int i = 0; i < range * 50; ++i) {
            const std::int32_t value = random.Random(range);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, range);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(range));
    }
    // A range without values gives 0.
    EXPECT_EQ(random.Random(0), 0);
    EXPECT_EQ(random.Random(-3), 0);

    TRandom same;
    same.Randomize(20240601);
    TRandom again;
    again.Randomize(20240601);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(same.Random(1000), again.Random(1000));
}

} // namespace
} // namespace tav

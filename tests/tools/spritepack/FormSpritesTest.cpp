/*
 * Checks that sprites can be found in stored forms and that a form can be edited and read back.
 * The forms are written as text, and ToBinary turns them into the binary format where a test needs
 * both. Find parses a form and collects its sprites, while the last test works on TStoredForm
 * directly: it sets properties, takes the bytes and parses them again.
 */
#include "tools/spritepack/FormSprites.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/FormText.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tav::spritepack {
namespace {

// Binary mode keeps line ends as stored, so the result can be compared byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string FileBytes(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<TStoredSprite> Find(const std::string& Form) {
    return FindSprites(TStoredForm(Form));
}

std::string ToBinary(const std::string& Text) {
    TReadOnlyMemoryStream in(Text.data(), Text.size());
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    return std::string(out.Bytes().begin(), out.Bytes().end());
}

TEST(FormSprites, FindsTheScreensaversSpriteInTextAndBinaryForms) {
    std::string text =
        FileBytes(std::string(TAVISTEL_SOURCE_DIR) + "/resources/forms/Tavistelmain.txt");
    std::string frames =
        FileBytes(std::string(TAVISTEL_SOURCE_DIR) + "/resources/pictures/framelist.data");
    // Stops here when the form could not be read, before an empty text reaches the parsers.
    ASSERT_FALSE(text.empty());
    // The binary form is derived from the same text, so both passes must give identical sprites.
    for (const std::string& form : {text, ToBinary(text)}) {
        std::vector<TStoredSprite> sprites = Find(form);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0].Name, "spriteText");
        EXPECT_EQ(sprites[0].ClassName, "TSprite");
        EXPECT_EQ(sprites[0].About, "1.1d");
        EXPECT_TRUE(sprites[0].HasFrames);
        EXPECT_EQ(sprites[0].FrameData, frames);
        EXPECT_TRUE(sprites[0].HasSequences);
        // Built by count because a literal of null characters would end at the first one and
        // compare as empty.
        EXPECT_EQ(sprites[0].SequenceData, std::string(2, '\0'));
    }
}

TEST(FormSprites, FindsNestedSpritesInStreamOrder) {
    // Walker sits one level deeper than Still but comes first in the stream. The label's caption
    // holds a property name as its value, which must not make the label a sprite.
    std::string form = "object Form1: TForm1\n"
                       "  object Box: TSpriteBox\n"
                       "    object Walker: TSprite\n"
                       "      About = '1.1a'\n"
                       "      SequenceList.Data = {\n"
                       "        0000\n"
                       "      }\n"
                       "    end\n"
                       "  end\n"
                       "  object Caption1: TLabel\n"
                       "    Caption = 'FrameList.Data'\n"
                       "  end\n"
                       "  object Still: TSprite\n"
                       "    FrameList.Data = {\n"
                       "      000000000000\n"
                       "    }\n"
                       "  end\n"
                       "end\n";
    std::vector<TStoredSprite> sprites = Find(form);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].Name, "Walker");
    EXPECT_EQ(sprites[0].About, "1.1a");
    EXPECT_FALSE(sprites[0].HasFrames);
    EXPECT_TRUE(sprites[0].HasSequences);
    EXPECT_EQ(sprites[1].Name, "Still");
    EXPECT_EQ(sprites[1].About, "");
    // Twelve hexadecimal digits in the text make six bytes.
    EXPECT_EQ(sprites[1].FrameData, std::string(6, '\0'));
    EXPECT_FALSE(sprites[1].HasSequences);
}

TEST(FormSprites, BadFormsFail) {
    EXPECT_THROW(Find("object Form1: TForm1\n  Caption = \n"), EParserError);
    std::string binary = ToBinary("object Form1: TForm1\n  Tag = 1\nend\n");
    // Cutting three bytes leaves a binary form that ends too early, which fails as a read error,
    // whereas the broken text above fails in the parser.
    EXPECT_THROW(Find(binary.substr(0, binary.size() - 3)), EReadError);
    EXPECT_THROW(Find(""), Exception);
    // Caught by hand because the message matters too: "more" adds 4 bytes, and they start at the
    // offset where the intact form ends, its full size.
    try {
        Find(binary + "more");
        ADD_FAILURE() << "bytes after the form were taken for part of it";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "The form ends before the last 4 bytes at offset " +
                                   std::to_string(binary.size()));
    }
}

TEST(StoredForm, SetsABinaryPropertyKeepingEveryOtherByte) {
    const std::string text = "object Form1: TForm1\n"
                             "  Caption = 'Sprites'\n"
                             "  object Walker: TSprite\n"
                             "    About = '1.1a'\n"
                             "    FrameList.Data = {\n"
                             "      0000\n"
                             "    }\n"
                             "    Tag = 7\n"
                             "  end\n"
                             "  object Still: TSprite\n"
                             "  end\n"
                             "end\n";
    for (const std::string& original : {text, ToBinary(text)}) {
        TStoredForm form(original);
        EXPECT_EQ(form.Bytes(), original); // nothing set: every byte as it was
        // The lower-case name must still find Walker. Three bytes replace two, so the stored
        // length has to change with the data.
        form.SetBinary("walker", "FrameList.Data", std::string("\x01\x02\x03", 3));
        // Still has no properties yet, so this one has to be added, not replaced.
        form.SetBinary("Still", "SequenceList.Data", std::string(2, '\0'));
        const std::string edited = form.Bytes();
        // An edited form stays in the format it came in: the TPF0 signature is there afterwards
        // only if it was there before.
        EXPECT_EQ(edited.substr(0, 4) == "TPF0", original.substr(0, 4) == "TPF0");
        const TStoredForm again(edited);
        const TStoredComponent* walker = again.Find("Walker");
        ASSERT_NE(walker, nullptr);
        // Still three properties, in their old order: the new data took the place of the old. Tag
        // reading back as 7 shows that what follows the longer data is still parsed correctly.
        ASSERT_EQ(walker->Properties.size(), 3u);
        EXPECT_EQ(walker->Properties[0].Name, "About");
        EXPECT_EQ(walker->Properties[1].Value.Text, std::string("\x01\x02\x03", 3));
        EXPECT_EQ(walker->Properties[2].Value.Integer, 7);
        const TStoredComponent* still = again.Find("Still");
        ASSERT_NE(still, nullptr);
        ASSERT_EQ(still->Properties.size(), 1u);
        EXPECT_EQ(still->Properties[0].Name, "SequenceList.Data");
        EXPECT_EQ(again.Components().front().Find("Caption")->Value.Text, "Sprites");
        EXPECT_EQ(StoredAbout(*walker), "1.1a");
        EXPECT_EQ(StoredAbout(*still), "");
    }
    // Setting a property on a component that the form does not have throws; no component is
    // created for it.
    EXPECT_THROW(TStoredForm(text).SetBinary("Runner", "FrameList.Data", ""),
                 std::invalid_argument);
}

} // namespace
} // namespace tav::spritepack

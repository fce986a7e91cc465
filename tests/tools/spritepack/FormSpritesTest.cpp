#include "tools/spritepack/FormSprites.h"

#include "platform/classes/Exceptions.h"
#include "platform/classes/FormText.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tav::spritepack {
namespace {

std::string FileBytes(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<TStoredSprite> Find(const std::string& Form) {
    TReadOnlyMemoryStream stream(Form.data(), Form.size());
    return FindSprites(stream);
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
    ASSERT_FALSE(text.empty());
    for (const std::string& form : {text, ToBinary(text)}) {
        std::vector<TStoredSprite> sprites = Find(form);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0].Name, "spriteText");
        EXPECT_EQ(sprites[0].ClassName, "TSprite");
        EXPECT_EQ(sprites[0].About, "1.1d");
        EXPECT_TRUE(sprites[0].HasFrames);
        EXPECT_EQ(sprites[0].FrameData, frames);
        EXPECT_TRUE(sprites[0].HasSequences);
        EXPECT_EQ(sprites[0].SequenceData, std::string(2, '\0'));
    }
}

TEST(FormSprites, FindsNestedSpritesInStreamOrder) {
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
    EXPECT_EQ(sprites[1].FrameData, std::string(6, '\0'));
    EXPECT_FALSE(sprites[1].HasSequences);
}

TEST(FormSprites, BadFormsFail) {
    EXPECT_THROW(Find("object Form1: TForm1\n  Caption = \n"), EParserError);
    std::string binary = ToBinary("object Form1: TForm1\n  Tag = 1\nend\n");
    EXPECT_THROW(Find(binary.substr(0, binary.size() - 3)), EReadError);
    EXPECT_THROW(Find(""), Exception);
}

} // namespace
} // namespace tav::spritepack

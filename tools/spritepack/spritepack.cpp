// spritepack: builds and takes apart the sprite toolkit's stored data.
//
//   spritepack pack OUT [--transparent COLOUR] [--grid WxH] [NAME=]IMAGE...
//                                                               frame-list Data from pictures
//   spritepack unpack DATA DIR [--png] [--transparent COLOUR]   one picture per frame
//   spritepack frames DATA                                      list a frame-list Data
//   spritepack sequences DATA [--about TEXT]                    a sequence-list Data as text
//   spritepack compile TEXT OUT                                 sequence-list Data from text
//   spritepack form FORM                                        the sprites of a form file
//   spritepack set FORM COMPONENT.PROPERTY FILE                 put Data into a form file
//
// README.md describes every command and the text form of sequences; tools/common/ToolMain.h
// the conventions of messages and exit statuses.
#include "tavistel/platform/classes/ColorIdents.h"
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/classes/FormValue.h"
#include "tavistel/platform/classes/Identifiers.h"
#include "tavistel/platform/graphics/BitmapImage.h"
#include "tavistel/toolkit/TName.h"
#include "tools/common/ToolFiles.h"
#include "tools/common/ToolMain.h"
#include "tools/spritepack/FormSprites.h"
#include "tools/spritepack/Images.h"
#include "tools/spritepack/SequenceText.h"
#include "tools/spritepack/SpriteData.h"
#include "tools/spritepack/StoredForm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tav::spritepack {

namespace {

using tools::EFileError;
using tools::EUsage;
using tools::ReadFileBytes;
using tools::WriteFileBytes;

// The pixel limits stand here as literal text, while Unpack takes its default from
// kMaxPicturePixels, so a change to that constant has to be repeated here by hand.
constexpr const char* Usage =
    "usage: spritepack pack OUT [--transparent COLOUR] [--grid WxH] [NAME=]IMAGE...\n"
    "       spritepack unpack DATA DIR [--png] [--transparent COLOUR] [--max-pixels N]\n"
    "       spritepack frames DATA\n"
    "       spritepack sequences DATA [--about TEXT]\n"
    "       spritepack compile TEXT OUT\n"
    "       spritepack form FORM\n"
    "       spritepack set FORM COMPONENT.PROPERTY FILE\n"
    "       spritepack --help | --version\n"
    "COLOUR is #RRGGBB or a colour name such as clBlack; IMAGE is a .bmp or .png file;\n"
    "--grid cuts every IMAGE into cells of W x H pixels, frames NAME0, NAME1, ...\n"
    "PROPERTY is FrameList.Data (FILE from pack), SequenceList.Data (FILE from compile)\n"
    "or Picture.Data (FILE a .bmp picture).\n"
    "pack refuses a strip of more than 67108864 pixels. unpack writes at most 67108864\n"
    "pixels of pictures in all (frames may share pixels of the strip) and refuses before\n"
    "it writes any; --max-pixels N raises that total.\n";

std::string Bytes(const TMemoryStream& Stream) {
    return std::string(Stream.Bytes().begin(), Stream.Bytes().end());
}

// Takes exactly seven characters starting with '#', or else a colour name; gives nullopt when
// neither fits, so that the caller can word the error.
std::optional<TColor> ParseColour(const std::string& Text) {
    if (Text.size() == 7 && Text[0] == '#') {
        char* end = nullptr;
        unsigned long rgb = std::strtoul(Text.c_str() + 1, &end, 16);
        // strtoul stops at the first character that is no hex digit, and anything left over
        // refuses the text: "#12G456" stops at the G.
        if (*end) return std::nullopt;
        // The digits form a pixel in RRGGBB order, which is not the byte order of a TColor, so the
        // number has to be converted and not cast.
        return PixelToColor(static_cast<std::uint32_t>(rgb));
    }
    if (std::optional<std::int32_t> named = IdentToColor(Text)) return static_cast<TColor>(*named);
    return std::nullopt;
}

// A command's arguments (Args[0] is the command): the options it knows (with their values, or
// none for a flag), and the rest in order.
struct TArguments {
    // Keyed by the option with its dashes, as in "--grid". An option given twice keeps its last
    // value. A flag maps to an empty string, so only its presence counts.
    std::map<std::string, std::string> Options;
    std::vector<std::string> Rest;

    // Sorts the arguments in one pass and throws EUsage for an unknown option, so a command's own
    // code starts only once its options are known to exist.
    TArguments(const std::vector<std::string>& Args, const std::set<std::string>& WithValue,
               const std::set<std::string>& Flags) {
        for (std::size_t i = 1; i < Args.size(); ++i) {
            const std::string& arg = Args[i];
            if (WithValue.count(arg)) {
                if (i + 1 >= Args.size()) throw EUsage{arg + " needs a value"};
                // The next argument is taken as the value whatever it looks like, even when it
                // starts with dashes, and the increment keeps the loop from seeing it again.
                Options[arg] = Args[++i];
            } else if (Flags.count(arg)) {
                Options[arg] = "";
            } else if (arg.rfind("--", 0) == 0) {
                // Only a double dash marks an option here; an argument such as "-x" goes to Rest
                // as a plain one.
                throw EUsage{Args[0] + " knows no option " + arg};
            } else {
                Rest.push_back(arg);
            }
        }
    }

    // Exactly Count arguments besides the options, or a usage error that names them.
    void Expect(std::size_t Count, const char* What) const {
        if (Rest.size() != Count) throw EUsage{std::string("expected ") + What};
    }

    // The whole number after option Name, at least 0; Default without the option.
    std::int64_t Count(const std::string& Name, std::int64_t Default) const {
        auto option = Options.find(Name);
        if (option == Options.end()) return Default;
        const std::string& text = option->second;
        std::size_t used = 0;
        // Stays -1 when stoll throws, for text without digits or a number out of range, so the
        // test below refuses those cases along with negative numbers.
        long long value = -1;
        try {
            value = std::stoll(text, &used);
        } catch (const std::exception&) {
        }
        // stoll stops quietly at the first character it can't use, so the count of characters used
        // must match the length: "12x" uses 2 of 3 and is refused. It would also accept a leading
        // plus sign, which is therefore tested by itself.
        if (text.empty() || used != text.size() || value < 0 || text[0] == '+')
            throw EUsage{Name + " takes a whole number, not " + text};
        return value;
    }

    // The value of --transparent, or black without it. The result alone doesn't tell whether the
    // option was given; Pack and Unpack look that up in Options where it matters.
    TColor Colour() const {
        auto option = Options.find("--transparent");
        if (option == Options.end()) return clBlack;
        std::optional<TColor> colour = ParseColour(option->second);
        if (!colour)
            throw EUsage{"--transparent takes #RRGGBB or a colour name, not " + option->second};
        return *colour;
    }
};

// Palette pictures store compactly: a strip of at most 256 colours becomes 8-bit with black
// first and white last, the others in the order they first appear.
void ChooseStripFormat(TIOBitmap& Strip) {
    // Keeps the order of first appearance, which the set can't, as it sorts by value; the set only
    // answers whether a colour was seen.
    std::vector<std::uint32_t> colours;
    std::set<std::uint32_t> seen;
    for (std::uint32_t pixel : Strip.Image().Pixels)
        if (seen.insert(pixel).second) {
            // The 257th distinct colour no longer fits an 8-bit palette, so the strip becomes
            // 24-bit and the rest of the pixels need no look.
            if (seen.size() > 256) {
                Strip.SetPixelFormat(pf24bit);
                return;
            }
            colours.push_back(pixel);
        }
    // Two stable passes keep the other colours in order. Red, white, black, blue becomes black,
    // red, white, blue here, and the second pass, which moves white behind the rest, gives black,
    // red, blue, white.
    std::stable_partition(colours.begin(), colours.end(), [](std::uint32_t c) { return c == 0; });
    std::stable_partition(colours.begin(), colours.end(),
                          [](std::uint32_t c) { return c != 0xFFFFFF; });
    Strip.SetPixelFormat(pf8bit);
    Strip.SetPalette(colours);
}

std::string FileStem(const std::string& Path) {
    // Drops the directory and the last extension only: "art/ship.idle.png" gives "ship.idle".
    return std::filesystem::path(Path).stem().string();
}

// The cell size of --grid, WxH with both at least 1.
std::optional<std::pair<int, int>> Grid(const TArguments& Args) {
    auto option = Args.Options.find("--grid");
    if (option == Args.Options.end()) return std::nullopt;
    const std::string& text = option->second;
    int width = 0;
    int height = 0;
    char rest = 0;
    // The third conversion is there to fail: "16x16" fills two values, while "16x16a" fills three
    // and is refused. The search for other characters catches what %d would let through, such as
    // signs and blanks in "+16x 16".
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width < 1 ||
        height < 1 || text.find_first_not_of("0123456789x") != std::string::npos)
        throw EUsage{"--grid takes WxH, a cell's width and height in pixels, not " + text};
    return std::pair{width, height};
}

std::string HexColour(TColor Colour) {
    // Room for '#', six hex digits and the closing zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(ColorToPixel(Colour)));
    return text;
}

// Loads the pictures one by one into a single frame list, settles the strip's format once all are
// in, and only then writes OUT. A failure before that point leaves an existing OUT as it was.
int Pack(const TArguments& Args) {
    if (Args.Rest.size() < 2) throw EUsage{"expected OUT and at least one IMAGE"};
    const std::string& out = Args.Rest[0];
    // Kept apart from the colour itself, because Colour() also returns black when the option is
    // missing.
    const bool colourGiven = Args.Options.count("--transparent") > 0;
    const TColor transparent = Args.Colour();
    const std::optional<std::pair<int, int>> grid = Grid(Args);
    // Pictures with alpha make the list pick a transparent colour that no opaque pixel has.
    TFrameList list(transparent);
    for (std::size_t i = 1; i < Args.Rest.size(); ++i) {
        std::string arg = Args.Rest[i];
        // The first '=' ends the name: "hero=art/h=1.png" is the picture art/h=1.png under the
        // name hero. A path that itself holds '=' therefore needs a name in front.
        std::size_t equals = arg.find('=');
        std::string path = equals == std::string::npos ? arg : arg.substr(equals + 1);
        std::string name = equals == std::string::npos ? FileStem(arg) : arg.substr(0, equals);
        if (name.size() > MaxNameLength)
            throw EFileError{path, "frame name " + name + " is longer than 80 characters"};
        TBitmap picture;
        LoadImage(path, picture);
        try {
            // With a grid, a result of 0 from AddSheet means that no cell fitted, as with a 20 x
            // 20 picture and cells of 32 x 32; without this test the picture would add nothing and
            // go unnoticed.
            if (!grid)
                list.AddPicture(name, picture);
            else if (list.AddSheet(name, picture, grid->first, grid->second) == 0)
                throw EFileError{path, "a " + std::to_string(picture.Width()) + " x " +
                                           std::to_string(picture.Height()) +
                                           " picture holds no whole cell of " +
                                           std::to_string(grid->first) + " x " +
                                           std::to_string(grid->second)};
        } catch (const Exception& e) {
            // The list's own message doesn't get the path from here, so it is rethrown as a file
            // error that names the picture.
            throw EFileError{path, e.Message()};
        }
        // The list may move to another transparent colour, which is fine when it was free to pick
        // but not when the user fixed one. Testing after each picture makes the error name the one
        // that caused the change.
        if (colourGiven && list.TransparentColor() != transparent)
            throw EFileError{path, "opaque pixels have the colour " + HexColour(transparent) +
                                       " given with --transparent; leave it out to have one "
                                       "picked"};
    }
    // Has to wait until the last picture is in, since the count of colours covers the whole strip,
    // and has to come before WriteData, which stores the strip.
    ChooseStripFormat(list.Strip());
    TMemoryStream data;
    list.WriteData(data);
    WriteFileBytes(out, Bytes(data));
    std::printf("%s", DescribeFrames(list).c_str());
    if (!colourGiven) {
        // The sprite's Transparent property has to be this colour.
        std::string colour = HexColour(list.TransparentColor());
        // A colour that has an identifier is shown both ways, as in "#000000 (clBlack)".
        if (std::optional<std::string_view> ident = ColorToIdent(list.TransparentColor()))
            colour += " (" + std::string(*ident) + ")";
        std::printf("transparent colour %s\n", colour.c_str());
    }
    return 0;
}

// Tells whether a frame's name can serve as a file name within the target directory. Names come
// from the data file, so path separators must not get through: "a/b" fails at the slash.
bool IsSafeFileName(const std::string& Name) {
    // The test for a leading dot also covers "." and "..", and with them "../x".
    if (Name.empty() || Name[0] == '.') return false;
    for (char c : Name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// Reads a frame-list Data file; a file of another kind fails, saying what it holds.
void ReadFramesFile(TToolSprite& Sprite, const std::string& Path) {
    const std::string bytes = ReadFileBytes(Path);
    try {
        Sprite.ReadFrames(bytes);
    } catch (const Exception& e) {
        throw EFileError{Path, e.Message()};
    }
}

// Sprite must already carry the About version that the data was stored under, as the sequences are
// read according to it; a failure is reported with the path.
void ReadSequencesFile(TToolSprite& Sprite, const std::string& Path) {
    const std::string bytes = ReadFileBytes(Path);
    try {
        Sprite.ReadSequences(bytes);
    } catch (const Exception& e) {
        throw EFileError{Path, e.Message()};
    }
}

// Works in two passes over the frames: the first adds up their sizes, the second writes the
// pictures. The total is settled before the directory is made, so a refusal leaves nothing behind.
int Unpack(const TArguments& Args) {
    Args.Expect(2, "DATA and DIR");
    const std::string& input = Args.Rest[0];
    std::filesystem::path dir = Args.Rest[1];
    TColor transparent = Args.Colour();
    const char* extension = Args.Options.count("--png") ? ".png" : ".bmp";
    const std::int64_t budget = Args.Count("--max-pixels", kMaxPicturePixels);
    TToolSprite sprite;
    ReadFramesFile(sprite, input);
    // Frames may overlap: a small list can claim its strip many times over.
    std::int64_t pixels = 0;
    for (int i = 0; i < sprite.FrameList()->Count(); ++i) {
        const TFrame& frame = *sprite.FrameList()->Frames(i);
        // Widened before the multiplication, as a product of two int sizes could overflow. Shared
        // pixels count once per frame: two frames that both cover a 6000 x 6000 strip add up to
        // 72000000, over the default limit.
        pixels += std::int64_t{frame.FrameWidth()} * frame.FrameHeight();
    }
    if (pixels > budget)
        throw EFileError{input, "its frames hold " + std::to_string(pixels) +
                                    " pixels in all, more than unpack writes (" +
                                    std::to_string(budget) + "; --max-pixels raises it)"};
    // With the error code the call reports failure without throwing, and a directory that already
    // exists is no failure.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) throw EFileError{dir.string(), error.message()};
    const TFrameList& list = *sprite.FrameList();
    // Holds names in lower case, because "Hero" and "hero" would be one file on a file system that
    // ignores case.
    std::set<std::string> used;
    for (int i = 0; i < list.Count(); ++i) {
        const TFrame& frame = *list.Frames(i);
        std::string stem = frame.Name();
        // The insertion runs only for a name that passes the first test, and fails for one already
        // used. A second "Hero" at index 3 is written as frame3.
        if (!IsSafeFileName(stem) || !used.insert(Lower(stem)).second)
            stem = "frame" + std::to_string(i);
        std::string path = (dir / (stem + extension)).string();
        TBitmap picture;
        // The picture takes the frame's size, so the copy from the strip is one to one, without
        // scaling.
        picture.SetSize(frame.FrameWidth(), frame.FrameHeight());
        picture.Canvas().CopyRect(Rect(0, 0, frame.FrameWidth(), frame.FrameHeight()),
                                  list.Strip().Canvas(), frame.StripRect());
        // The last argument says whether the colour was asked for, since transparent holds black
        // even without the option.
        SaveImage(path, picture, transparent, Args.Options.count("--transparent") > 0);
        // Shows the frame's name beside its file, as the two can differ.
        std::printf("%s -> %s\n", QuoteName(frame.Name()).c_str(), path.c_str());
    }
    return 0;
}

int Frames(const TArguments& Args) {
    Args.Expect(1, "DATA");
    TToolSprite sprite;
    ReadFramesFile(sprite, Args.Rest[0]);
    std::printf("%s", DescribeFrames(*sprite.FrameList()).c_str());
    return 0;
}

int Sequences(const TArguments& Args) {
    Args.Expect(1, "DATA");
    auto about = Args.Options.find("--about");
    // The version goes in at construction because the sequences are read according to it. The Data
    // is read without its component here, so --about supplies a version that differs from the
    // default.
    TToolSprite sprite(about == Args.Options.end() ? "1.1d" : about->second);
    ReadSequencesFile(sprite, Args.Rest[0]);
    // Printed through %s, so that a percent sign in the text is not taken for a format.
    std::printf("%s", PrintSequences(sprite.Sequences()).c_str());
    return 0;
}

// Parses the whole text before OUT is touched, so an error in the text leaves an existing OUT
// alone.
int Compile(const TArguments& Args) {
    Args.Expect(2, "TEXT and OUT");
    TToolSprite sprite;
    try {
        ParseSequences(ReadFileBytes(Args.Rest[0]), sprite.Sequences());
    } catch (const ETextError& e) {
        throw EFileError{Args.Rest[0], e.what()};
    }
    // Straight into the file: the Data is several times the text's size.
    tools::WriteFileWith(Args.Rest[1],
                         [&sprite](TStream& File) { sprite.Sequences().WriteData(File); });
    return 0;
}

// Puts four spaces before each line and ends each with a newline, even a last line that had none:
// "a\nb" becomes two full lines. Empty text stays empty.
std::string Indented(const std::string& Text) {
    std::string indented;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        // For a last line without a newline, start then lands one past the size, which ends the
        // loop.
        if (end == std::string::npos) end = Text.size();
        indented += "    " + Text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return indented;
}

TStoredForm ReadForm(const std::string& Path) {
    const std::string bytes = ReadFileBytes(Path);
    try {
        return TStoredForm(bytes);
    } catch (const Exception& e) {
        throw EFileError{Path, e.Message()};
    }
}

// A sprite without a stored About keeps the version of a new one.
std::string VersionOf(const TStoredComponent& Component) {
    std::string about = StoredAbout(Component);
    return about.empty() ? "1.1d" : about;
}

// Prints while it reads, so when one sprite's data fails, the sprites before it have already been
// listed and the error follows them.
int Form(const TArguments& Args) {
    Args.Expect(1, "FORM");
    const std::string& path = Args.Rest[0];
    const TStoredForm form = ReadForm(path);
    try {
        std::vector<TStoredSprite> sprites = FindSprites(form);
        if (sprites.empty()) std::printf("no sprites\n");
        for (const TStoredSprite& stored : sprites) {
            std::string version = stored.About.empty() ? "1.1d" : stored.About;
            std::printf("sprite %s: %s, About %s\n", stored.Name.c_str(), stored.ClassName.c_str(),
                        QuoteName(version).c_str());
            // A new sprite for each stored one, so that neither frames nor version carry over from
            // the last.
            TToolSprite sprite(version);
            // Frames and sequences are stored apart, and a sprite may have either, both or
            // neither.
            if (stored.HasFrames) {
                sprite.ReadFrames(stored.FrameData);
                std::printf("  frames: %s", DescribeFrames(*sprite.FrameList()).c_str());
            }
            if (stored.HasSequences) {
                sprite.ReadSequences(stored.SequenceData);
                std::printf("  sequences: %d\n%s", sprite.Sequences().Count(),
                            Indented(PrintSequences(sprite.Sequences())).c_str());
            }
        }
    } catch (const Exception& e) {
        throw EFileError{path, e.Message()};
    }
    return 0;
}

// The bytes that Property of Component takes from File, once File is seen to hold that kind
// of data: a frame list, a sequence list for the version that the component stores, or a BMP
// picture.
std::string DataFor(const TStoredComponent& Component, const std::string& Property,
                    const std::string& File) {
    const std::string bytes = ReadFileBytes(File);
    try {
        if (SameText(Property, "Picture.Data")) {
            // Pictures are stored as BMP files.
            std::string extension = std::filesystem::path(File).extension().string();
            // Both the extension and the "BM" signature must fit, so a PNG file renamed to .bmp is
            // refused.
            if (!SameText(extension, ".bmp") || bytes.rfind("BM", 0) != 0)
                throw EFileError{File, "Picture.Data takes a .bmp picture"};
            TBitmap picture;
            TReadOnlyMemoryStream file(bytes.data(), bytes.size());
            // Loaded only to see that it reads as a bitmap; the picture is then dropped, and the
            // file's own bytes are what gets stored.
            picture.LoadFromStream(file);
            if (picture.Empty()) throw EFileError{File, "an empty file, not a BMP picture"};
            // A picture's Data: its graphic's class, then the bitmap's own Data, which keeps
            // the file byte for byte.
            TMemoryStream data;
            // The order is fixed: a length byte and the 7 letters of the class name, the file's
            // size in 4 little-endian bytes, then the file. A file of 1000 bytes gives 8 + 4 +
            // 1000 = 1012 bytes.
            WriteShortString(data, "TBitmap");
            data.WriteLE(static_cast<std::uint32_t>(bytes.size()));
            data.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
            return Bytes(data);
        }
        TToolSprite sprite(VersionOf(Component));
        // Set lets only three property names through, so what is left for the other branch is
        // SequenceList.Data. A further property needs a case here as well as in Set.
        if (SameText(Property, "FrameList.Data"))
            sprite.ReadFrames(bytes);
        else
            sprite.ReadSequences(bytes);
        // The sprite served only as a test; the data goes into the form exactly as the file holds
        // it.
        return bytes;
    } catch (const Exception& e) {
        throw EFileError{File, e.Message()};
    }
}

// FORM is both input and output. The names, the component and the data are all checked first, and
// the file is written as the last step, so a failed check leaves the form as it was.
int Set(const TArguments& Args) {
    Args.Expect(3, "FORM, COMPONENT.PROPERTY and FILE");
    const std::string& path = Args.Rest[0];
    const std::string& target = Args.Rest[1];
    // Only the first dot splits: "Sprite1.FrameList.Data" is the property FrameList.Data of
    // Sprite1. Without a dot the property is empty, and the test below refuses it as a usage
    // error.
    const std::size_t dot = target.find('.');
    const std::string name = target.substr(0, dot);
    const std::string property = dot == std::string::npos ? "" : target.substr(dot + 1);
    if (!SameText(property, "FrameList.Data") && !SameText(property, "SequenceList.Data") &&
        !SameText(property, "Picture.Data"))
        throw EUsage{"set puts FrameList.Data, SequenceList.Data or Picture.Data, not " + target};
    TStoredForm form = ReadForm(path);
    const TStoredComponent* component = form.Find(name);
    // SetBinary requires that the component exists, and DataFor needs it for the version.
    if (!component) throw EFileError{path, "no component named " + name};
    const std::string data = DataFor(*component, property, Args.Rest[2]);
    // The component pointer leads into the form that this call changes, so it must not be used
    // from here on.
    form.SetBinary(name, property, data);
    WriteFileBytes(path, form.Bytes());
    return 0;
}

// Picks the command and hands it its arguments, parsed by the two sets given here: options that
// take a value, then flags. An option in neither set is a usage error before the command runs, so
// a new option has to be listed here too.
int Run(const std::vector<std::string>& Args) {
    if (Args.empty()) throw EUsage{};
    const std::string& command = Args[0];
    if (command == "pack") return Pack(TArguments(Args, {"--transparent", "--grid"}, {}));
    if (command == "unpack")
        return Unpack(TArguments(Args, {"--transparent", "--max-pixels"}, {"--png"}));
    if (command == "frames") return Frames(TArguments(Args, {}, {}));
    if (command == "sequences") return Sequences(TArguments(Args, {"--about"}, {}));
    if (command == "compile") return Compile(TArguments(Args, {}, {}));
    if (command == "form") return Form(TArguments(Args, {}, {}));
    if (command == "set") return Set(TArguments(Args, {}, {}));
    throw EUsage{"unknown command " + command};
}

} // namespace

} // namespace tav::spritepack

int main(int argc, char** argv) {
    return tav::tools::RunTool({"spritepack", tav::spritepack::Usage}, argc, argv,
                               tav::spritepack::Run);
}

// spritepack: builds and takes apart the sprite toolkit's stored data.
//
//   spritepack pack OUT [--transparent COLOUR] [NAME=]IMAGE...   frame-list Data from pictures
//   spritepack unpack DATA DIR [--png] [--transparent COLOUR]   one picture per frame
//   spritepack frames DATA                                      list a frame-list Data
//   spritepack sequences DATA [--version TEXT]                  a sequence-list Data as text
//   spritepack compile TEXT OUT                                 sequence-list Data from text
//   spritepack form FORM                                        the sprites of a form file
//
// Errors name the file and what is wrong with it; the exit code is 1, or 2 for bad usage.
// README.md describes every command and the text form of sequences.
#include "platform/classes/ColorIdents.h"
#include "platform/classes/Exceptions.h"
#include "toolkit/TName.h"
#include "tools/spritepack/FormSprites.h"
#include "tools/spritepack/Images.h"
#include "tools/spritepack/SequenceText.h"
#include "tools/spritepack/SpriteData.h"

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

constexpr const char* Usage =
    "usage: spritepack pack OUT [--transparent COLOUR] [NAME=]IMAGE...\n"
    "       spritepack unpack DATA DIR [--png] [--transparent COLOUR]\n"
    "       spritepack frames DATA\n"
    "       spritepack sequences DATA [--version TEXT]\n"
    "       spritepack compile TEXT OUT\n"
    "       spritepack form FORM\n"
    "COLOUR is #RRGGBB or a colour name such as clBlack; IMAGE is a .bmp or .png file.\n";

struct EUsage {};

// A fault of one file, reported as "spritepack: FILE: WHAT".
struct EFileError {
    std::string File;
    std::string What;
};

std::string ReadWholeFile(const std::string& Path) {
    try {
        TFileStream file(Path, TFileMode::fmOpenRead);
        std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
        file.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return bytes;
    } catch (const Exception& e) {
        throw EFileError{Path, e.Message()};
    }
}

void WriteWholeFile(const std::string& Path, const std::vector<std::uint8_t>& Bytes) {
    try {
        TFileStream file(Path, TFileMode::fmCreate);
        file.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    } catch (const Exception& e) {
        throw EFileError{Path, e.Message()};
    }
}

std::optional<TColor> ParseColour(const std::string& Text) {
    if (Text.size() == 7 && Text[0] == '#') {
        char* end = nullptr;
        unsigned long rgb = std::strtoul(Text.c_str() + 1, &end, 16);
        if (*end) return std::nullopt;
        return PixelToColor(static_cast<std::uint32_t>(rgb));
    }
    if (std::optional<std::int32_t> named = IdentToColor(Text)) return static_cast<TColor>(*named);
    return std::nullopt;
}

// The arguments after the command: the options it knows (with their values, or none for a
// flag), and the rest in order.
struct TArguments {
    std::map<std::string, std::string> Options;
    std::vector<std::string> Rest;

    TArguments(int Count, char** Values, const std::set<std::string>& WithValue,
               const std::set<std::string>& Flags) {
        for (int i = 0; i < Count; ++i) {
            std::string arg = Values[i];
            if (WithValue.count(arg)) {
                if (i + 1 >= Count) throw EUsage{};
                Options[arg] = Values[++i];
            } else if (Flags.count(arg)) {
                Options[arg] = "";
            } else if (arg.rfind("--", 0) == 0) {
                throw EUsage{};
            } else {
                Rest.push_back(arg);
            }
        }
    }

    TColor Colour() const {
        auto option = Options.find("--transparent");
        if (option == Options.end()) return clBlack;
        std::optional<TColor> colour = ParseColour(option->second);
        if (!colour) throw EUsage{};
        return *colour;
    }
};

// Palette pictures store compactly: a strip of at most 256 colours becomes 8-bit with black
// first and white last, the others in the order they first appear.
void ChooseStripFormat(TIOBitmap& Strip) {
    std::vector<std::uint32_t> colours;
    std::set<std::uint32_t> seen;
    for (std::uint32_t pixel : Strip.Image().Pixels)
        if (seen.insert(pixel).second) {
            if (seen.size() > 256) {
                Strip.SetPixelFormat(pf24bit);
                return;
            }
            colours.push_back(pixel);
        }
    std::stable_partition(colours.begin(), colours.end(), [](std::uint32_t c) { return c == 0; });
    std::stable_partition(colours.begin(), colours.end(),
                          [](std::uint32_t c) { return c != 0xFFFFFF; });
    Strip.SetPixelFormat(pf8bit);
    Strip.SetPalette(colours);
}

std::string FileStem(const std::string& Path) {
    return std::filesystem::path(Path).stem().string();
}

int Pack(const TArguments& Args) {
    if (Args.Rest.size() < 2) throw EUsage{};
    const std::string& out = Args.Rest[0];
    TColor transparent = Args.Colour();
    TFrameList list(clBlack); // the masks do not go into the Data
    for (std::size_t i = 1; i < Args.Rest.size(); ++i) {
        std::string arg = Args.Rest[i];
        std::size_t equals = arg.find('=');
        std::string path = equals == std::string::npos ? arg : arg.substr(equals + 1);
        std::string name = equals == std::string::npos ? FileStem(arg) : arg.substr(0, equals);
        if (name.size() > MaxNameLength)
            throw EFileError{path, "frame name " + name + " is longer than 80 characters"};
        TBitmap picture;
        try {
            LoadImage(path, transparent, picture);
            list.AddPicture(name, picture);
        } catch (const EImageError& e) {
            throw EFileError{path, e.what()};
        } catch (const Exception& e) {
            throw EFileError{path, e.Message()};
        }
    }
    ChooseStripFormat(list.Strip());
    TMemoryStream data;
    list.WriteData(data);
    WriteWholeFile(out, data.Bytes());
    std::printf("%s", DescribeFrames(list).c_str());
    return 0;
}

bool IsSafeFileName(const std::string& Name) {
    if (Name.empty() || Name[0] == '.') return false;
    for (char c : Name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

int Unpack(const TArguments& Args) {
    if (Args.Rest.size() != 2) throw EUsage{};
    const std::string& input = Args.Rest[0];
    std::filesystem::path dir = Args.Rest[1];
    TColor transparent = Args.Colour();
    const char* extension = Args.Options.count("--png") ? ".png" : ".bmp";
    TToolSprite sprite;
    try {
        sprite.ReadFrames(ReadWholeFile(input));
    } catch (const Exception& e) {
        throw EFileError{input, e.Message()};
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) throw EFileError{dir.string(), error.message()};
    const TFrameList& list = *sprite.FrameList();
    std::set<std::string> used;
    for (int i = 0; i < list.Count(); ++i) {
        const TFrame& frame = *list.Frames(i);
        std::string stem = frame.Name();
        std::string lower = stem;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!IsSafeFileName(stem) || !used.insert(lower).second) stem = "frame" + std::to_string(i);
        std::string path = (dir / (stem + extension)).string();
        TBitmap picture;
        picture.SetSize(frame.FrameWidth(), frame.FrameHeight());
        picture.Canvas().CopyRect(Rect(0, 0, frame.FrameWidth(), frame.FrameHeight()),
                                  list.Strip().Canvas(), frame.StripRect());
        try {
            SaveImage(path, picture, transparent, Args.Options.count("--transparent") > 0);
        } catch (const EImageError& e) {
            throw EFileError{path, e.what()};
        }
        std::printf("%s -> %s\n", QuoteName(frame.Name()).c_str(), path.c_str());
    }
    return 0;
}

int Frames(const TArguments& Args) {
    if (Args.Rest.size() != 1) throw EUsage{};
    TToolSprite sprite;
    try {
        sprite.ReadFrames(ReadWholeFile(Args.Rest[0]));
    } catch (const Exception& e) {
        throw EFileError{Args.Rest[0], e.Message()};
    }
    std::printf("%s", DescribeFrames(*sprite.FrameList()).c_str());
    return 0;
}

int Sequences(const TArguments& Args) {
    if (Args.Rest.size() != 1) throw EUsage{};
    auto version = Args.Options.find("--version");
    TToolSprite sprite(version == Args.Options.end() ? "1.1d" : version->second);
    try {
        sprite.ReadSequences(ReadWholeFile(Args.Rest[0]));
    } catch (const Exception& e) {
        throw EFileError{Args.Rest[0], e.Message()};
    }
    std::printf("%s", PrintSequences(sprite.Sequences()).c_str());
    return 0;
}

int Compile(const TArguments& Args) {
    if (Args.Rest.size() != 2) throw EUsage{};
    TToolSprite sprite;
    try {
        ParseSequences(ReadWholeFile(Args.Rest[0]), sprite.Sequences());
    } catch (const ETextError& e) {
        throw EFileError{Args.Rest[0], e.what()};
    }
    TMemoryStream data;
    sprite.Sequences().WriteData(data);
    WriteWholeFile(Args.Rest[1], data.Bytes());
    return 0;
}

std::string Indented(const std::string& Text) {
    std::string indented;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string::npos) end = Text.size();
        indented += "    " + Text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return indented;
}

int Form(const TArguments& Args) {
    if (Args.Rest.size() != 1) throw EUsage{};
    const std::string& path = Args.Rest[0];
    std::string bytes = ReadWholeFile(path);
    try {
        TReadOnlyMemoryStream form(bytes.data(), bytes.size());
        std::vector<TStoredSprite> sprites = FindSprites(form);
        if (sprites.empty()) std::printf("no sprites\n");
        for (const TStoredSprite& stored : sprites) {
            // A sprite without a stored About keeps the version of a new one.
            std::string version = stored.About.empty() ? "1.1d" : stored.About;
            std::printf("sprite %s: %s, About %s\n", stored.Name.c_str(), stored.ClassName.c_str(),
                        QuoteName(version).c_str());
            TToolSprite sprite(version);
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

int Run(int Count, char** Values) {
    if (Count < 2) throw EUsage{};
    std::string command = Values[1];
    int rest = Count - 2;
    char** args = Values + 2;
    if (command == "pack") return Pack(TArguments(rest, args, {"--transparent"}, {}));
    if (command == "unpack") return Unpack(TArguments(rest, args, {"--transparent"}, {"--png"}));
    if (command == "frames") return Frames(TArguments(rest, args, {}, {}));
    if (command == "sequences") return Sequences(TArguments(rest, args, {"--version"}, {}));
    if (command == "compile") return Compile(TArguments(rest, args, {}, {}));
    if (command == "form") return Form(TArguments(rest, args, {}, {}));
    throw EUsage{};
}

} // namespace

} // namespace tav::spritepack

int main(int argc, char** argv) {
    try {
        return tav::spritepack::Run(argc, argv);
    } catch (const tav::spritepack::EUsage&) {
        std::fprintf(stderr, "%s", tav::spritepack::Usage);
        return 2;
    } catch (const tav::spritepack::EFileError& e) {
        std::fprintf(stderr, "spritepack: %s: %s\n", e.File.c_str(), e.What.c_str());
        return 1;
    }
}

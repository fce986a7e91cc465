// The end-to-end tests' picture checks, worked out from the pictures themselves rather than
// by the program under test.
//   screen_check expect PICTURES WIDTH HEIGHT FRAME OUT.ppm [SCALE [DESKTOP]]
//     the run mode's screen with frame FRAME (a name of frames.txt, or "none") in the banner;
//     with SCALE, the screen of a monitor at that pixel scale: the layout of WIDTH / SCALE x
//     HEIGHT / SCALE with each pixel a SCALE x SCALE block, or at a scale in quarters between
//     whole numbers ("1.5") that layout stretched smoothly; with DESKTOP (WxH+X+Y), a white
//     desktop of W x H with that monitor at (X, Y) in it
//   screen_check same A.ppm B.ppm
//     exit code 0 when the two pictures are equal; otherwise says how many pixels differ
//   screen_check which PICTURES SHOT.ppm
//     exit code 0 when SHOT.ppm is the run mode's screen at its own size with one whole frame
//     (or none) in the banner, and prints that frame's name ("none" for the plain banner);
//     otherwise says how many pixels differ from the closest
#include "tavistel/platform/classes/Streams.h"
#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/graphics/Canvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels; // 0x00RRGGBB

    std::uint32_t& At(int x, int y) {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
};

Picture FromBmp(const std::string& path) {
    tav::TFileStream file(path, tav::TFileMode::fmOpenRead);
    tav::TBitmap bitmap;
    bitmap.LoadFromStream(file);
    Picture picture{bitmap.Width(), bitmap.Height(), {}};
    for (int y = 0; y < bitmap.Height(); ++y)
        picture.Pixels.insert(picture.Pixels.end(), bitmap.PixelRow(y),
                              bitmap.PixelRow(y) + bitmap.Width());
    return picture;
}

bool ReadPpm(const std::string& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    auto skip = [&in] {
        while (in && (std::isspace(in.peek()) || in.peek() == '#'))
            if (in.get() == '#') in.ignore(1 << 20, '\n');
    };
    in >> magic;
    skip();
    in >> picture.Width;
    skip();
    in >> picture.Height;
    skip();
    in >> maximum;
    in.get();
    if (!in || magic != "P6" || maximum != 255) return false;
    picture.Pixels.resize(static_cast<std::size_t>(picture.Width) *
                          static_cast<std::size_t>(picture.Height));
    for (std::uint32_t& pixel : picture.Pixels) {
        unsigned char rgb[3];
        in.read(reinterpret_cast<char*>(rgb), 3);
        pixel = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
    }
    return static_cast<bool>(in);
}

bool WritePpm(const std::string& path, const Picture& picture) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.Width << ' ' << picture.Height << "\n255\n";
    for (std::uint32_t pixel : picture.Pixels) {
        const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                             static_cast<char>(pixel)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

Picture White(int width, int height) {
    return {width, height,
            std::vector<std::uint32_t>(
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x00FFFFFF)};
}

// Where a monitor lies on the desktop, and the desktop's size.
struct Placement {
    int Width = 0;
    int Height = 0;
    int X = 0;
    int Y = 0;
};

// Copies w x h pixels from (sx, sy) of `from` to (dx, dy) of `to`, skipping black ones when
// asked; whatever lies outside either picture is left out.
void Copy(const Picture& from, int sx, int sy, int w, int h, Picture& to, int dx, int dy,
          bool skipBlack) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int fx = sx + i, fy = sy + j, tx = dx + i, ty = dy + j;
            if (fx < 0 || fy < 0 || fx >= from.Width || fy >= from.Height) continue;
            if (tx < 0 || ty < 0 || tx >= to.Width || ty >= to.Height) continue;
            const std::uint32_t pixel =
                from.Pixels[static_cast<std::size_t>(fy) * static_cast<std::size_t>(from.Width) +
                            static_cast<std::size_t>(fx)];
            if (skipBlack && pixel == 0) continue;
            to.At(tx, ty) = pixel;
        }
}

// The strip rectangle of frame `name` from frames.txt: name, left, top, width, height.
bool FindFrame(const std::string& pictures, const std::string& name, int rect[4]) {
    std::ifstream list(pictures + "/frames.txt");
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string first;
        if (fields >> first && first == name && fields >> rect[0] >> rect[1] >> rect[2] >> rect[3])
            return true;
    }
    return false;
}

int Layout(const std::string& pictures, int width, int height, const std::string& frame,
           Picture& screen) {
    const Picture background = FromBmp(pictures + "/background.bmp");
    screen = White(width, height);
    // The background centred, cut by the screen's edges; the banner centred on it.
    const int left = (width - 800) / 2, top = (height - 600) / 2;
    Copy(background, 0, 0, 800, 600, screen, left, top, false);
    if (frame != "none") {
        int rect[4];
        if (!FindFrame(pictures, frame, rect)) return false;
        const int bannerLeft = left + (800 - 666) / 2;
        const int bannerTop = top + (600 - 63) / 2;
        Copy(FromBmp(pictures + "/banner-strip.bmp"), rect[0], rect[1], rect[2], rect[3], screen,
             bannerLeft + (666 - rect[2]) / 2, bannerTop + (63 - rect[3]) / 2, true);
    }
    return 0;
}

// The layout stretched smoothly by quarters / 4, as the program stretches it between whole
// scales.
Picture SmoothlyStretched(const Picture& layout, int quarters) {
    tav::TBitmap from;
    from.SetSize(layout.Width, layout.Height);
    for (int y = 0; y < layout.Height; ++y)
        std::copy_n(
            &layout.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.Width)],
            layout.Width, from.MutablePixelRow(y));
    const int width = layout.Width * quarters / 4, height = layout.Height * quarters / 4;
    tav::TBitmap to;
    to.SetSize(width, height);
    to.Canvas().SmoothStretchDraw(tav::Rect(0, 0, width, height), from);
    Picture stretched{width, height, {}};
    for (int y = 0; y < height; ++y)
        stretched.Pixels.insert(stretched.Pixels.end(), to.PixelRow(y), to.PixelRow(y) + width);
    return stretched;
}

// The monitor's screen at `quarters` / 4, placed on the desktop.
int Expect(const std::string& pictures, int width, int height, const std::string& frame,
           const std::string& out, int quarters, const Placement& desktop) {
    Picture layout;
    if (const int status =
            Layout(pictures, width * 4 / quarters, height * 4 / quarters, frame, layout))
        return status;
    const bool whole = quarters % 4 == 0;
    const int scale = whole ? quarters / 4 : 1;
    if (!whole) layout = SmoothlyStretched(layout, quarters);
    Picture screen = White(desktop.Width, desktop.Height);
    for (int y = 0; y < layout.Height * scale; ++y)
        for (int x = 0; x < layout.Width * scale; ++x) {
            const int tx = desktop.X + x, ty = desktop.Y + y;
            if (tx >= 0 && ty >= 0 && tx < screen.Width && ty < screen.Height)
                screen.At(tx, ty) = layout.At(x / scale, y / scale);
        }
    return WritePpm(out, screen) ? 0 : 2;
}

// "WxH+X+Y"; false when it is not that.
bool ReadPlacement(const std::string& text, Placement& placement) {
    char x = 0, plus1 = 0, plus2 = 0;
    std::istringstream in(text);
    in >> placement.Width >> x >> placement.Height >> plus1 >> placement.X >> plus2 >> placement.Y;
    return in && in.peek() == EOF && x == 'x' && plus1 == '+' && plus2 == '+';
}

std::size_t Differing(const Picture& first, const Picture& second) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < first.Pixels.size(); ++i)
        if (first.Pixels[i] != second.Pixels[i]) ++differing;
    return differing;
}

int Which(const std::string& pictures, const std::string& shotPath) {
    Picture shot;
    if (!ReadPpm(shotPath, shot)) {
        std::fprintf(stderr, "screen_check: cannot read %s\n", shotPath.c_str());
        return 2;
    }
    std::vector<std::string> frames{"none"};
    std::ifstream list(pictures + "/frames.txt");
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string name;
        if (fields >> name && name[0] != '#') frames.push_back(name);
    }
    std::size_t closest = shot.Pixels.size();
    for (const std::string& frame : frames) {
        Picture screen;
        Layout(pictures, shot.Width, shot.Height, frame, screen);
        const std::size_t differing = Differing(shot, screen);
        if (differing == 0) {
            std::printf("%s\n", frame.c_str());
            return 0;
        }
        closest = std::min(closest, differing);
    }
    std::printf("no whole frame: %zu pixels differ from the closest\n", closest);
    return 1;
}

int Same(const std::string& a, const std::string& b) {
    Picture first, second;
    if (!ReadPpm(a, first) || !ReadPpm(b, second)) {
        std::fprintf(stderr, "screen_check: cannot read %s or %s\n", a.c_str(), b.c_str());
        return 2;
    }
    if (first.Width != second.Width || first.Height != second.Height) {
        std::printf("sizes differ: %dx%d and %dx%d\n", first.Width, first.Height, second.Width,
                    second.Height);
        return 1;
    }
    const std::size_t differing = Differing(first, second);
    if (differing == 0) return 0;
    std::printf("%zu pixels differ\n", differing);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 6 && args.size() <= 8 && args[0] == "expect") {
            const int width = std::stoi(args[2]), height = std::stoi(args[3]);
            const int quarters =
                args.size() >= 7 ? static_cast<int>(std::lround(std::stod(args[6]) * 4)) : 4;
            Placement desktop{width, height, 0, 0};
            if (quarters >= 4 && (args.size() < 8 || ReadPlacement(args[7], desktop)))
                return Expect(args[1], width, height, args[4], args[5], quarters, desktop);
        }
        if (args.size() == 3 && args[0] == "same") return Same(args[1], args[2]);
        if (args.size() == 3 && args[0] == "which") return Which(args[1], args[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screen_check: %s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: screen_check expect PICTURES WIDTH HEIGHT FRAME OUT.ppm "
                         "[SCALE [WxH+X+Y]]\n"
                         "       screen_check same A.ppm B.ppm\n"
                         "       screen_check which PICTURES SHOT.ppm\n");
    return 2;
}

#include "tavistel/backends/x11/X11Image.h"

#include "tavistel/backends/x11/X11Backend.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>

namespace tav {

namespace {

int BitsPerPixel(Display* d, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats != nullptr) XFree(formats);
    return bits;
}

// One 8-bit channel placed into a visual's mask.
unsigned long Channel(std::uint32_t value8, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long scaled = bits <= 8 ? value8 >> (8 - bits) : value8 << (bits - 8);
    return (scaled << shift) & mask;
}

} // namespace

// A segment of a window's pixels, attached to the server, and the image that shows it.
struct SharedStore {
    std::shared_ptr<Display*> Dpy;
    XShmSegmentInfo Segment{};
    XImage* Image = nullptr;

    SharedStore() { Segment.shmid = -1; }
    ~SharedStore() {
        if (Image != nullptr && *Dpy != nullptr && Segment.shmaddr != nullptr) {
            XShmDetach(*Dpy, &Segment);
            XSync(*Dpy, False);
        }
        if (Segment.shmaddr != nullptr) shmdt(Segment.shmaddr);
        if (Image != nullptr) {
            Image->data = nullptr;
            XDestroyImage(Image);
        }
    }
    SharedStore(const SharedStore&) = delete;
    SharedStore& operator=(const SharedStore&) = delete;
};

ImageUploader::ImageUploader(X11Session& x, bool trySharedMemory)
    : x_(x), display_(std::make_shared<Display*>(x.Dpy)) {
    segment_.shmid = -1;
    const Visual* v = x.Vis;
    if (v->c_class != TrueColor)
        throw EX11Unavailable("the X display's default visual is not TrueColor");
    direct_ = v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF &&
              BitsPerPixel(x.Dpy, x.ColourDepth) == 32;
    // Shared images are in the server's byte order, which must then be ours.
    const int ours = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    shmAvailable_ = trySharedMemory && direct_ && XImageByteOrder(x.Dpy) == ours &&
                    XShmQueryExtension(x.Dpy) == True && EnsureShared(64, 64);
}

ImageUploader::~ImageUploader() {
    ReleaseShared();
    *display_ = nullptr;
}

PixelMemory ImageUploader::SharedPixels(std::int32_t stride, std::int32_t height) {
    if (!shmAvailable_) return {};
    auto store = std::make_shared<SharedStore>();
    store->Dpy = display_;
    store->Image = XShmCreateImage(x_.Dpy, x_.Vis, static_cast<unsigned>(x_.ColourDepth), ZPixmap,
                                   nullptr, &store->Segment, static_cast<unsigned>(stride),
                                   static_cast<unsigned>(height));
    if (store->Image == nullptr || store->Image->bytes_per_line != stride * 4) return {};
    store->Segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) * 4,
               IPC_CREAT | 0600);
    if (store->Segment.shmid < 0) return {};
    void* address = shmat(store->Segment.shmid, nullptr, 0);
    // Marked for removal now, the segment goes away with the last user, even after a crash.
    shmctl(store->Segment.shmid, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) return {};
    store->Segment.shmaddr = static_cast<char*>(address);
    store->Image->data = store->Segment.shmaddr;
    store->Segment.readOnly = False;
    XErrorTrap trap(x_.Dpy);
    XShmAttach(x_.Dpy, &store->Segment);
    XSync(x_.Dpy, False);
    if (trap.Failed()) {
        store->Image->data = nullptr;
        XDestroyImage(store->Image);
        store->Image = nullptr; // nothing attached to detach
        return {};
    }
    auto* pixels = reinterpret_cast<std::uint32_t*>(store->Segment.shmaddr);
    return {pixels, std::move(store)};
}

void ImageUploader::PutStore(Drawable target, GC gc, const std::shared_ptr<void>& keeper,
                             std::span<const TRect> areas) {
    XImage* image = static_cast<SharedStore*>(keeper.get())->Image;
    for (const TRect& area : areas)
        XShmPutImage(x_.Dpy, target, gc, image, area.Left, area.Top, area.Left, area.Top,
                     static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()),
                     False);
    // The form draws into the segment again next: the server must be done reading it.
    XSync(x_.Dpy, False);
}

void ImageUploader::Put(Drawable target, GC gc, const ConstPixelView& source, const TRect& area,
                        int x, int y) {
    TRect clipped = area.Intersect({0, 0, source.Width, source.Height});
    if (clipped.Empty()) return;
    x += clipped.Left - area.Left;
    y += clipped.Top - area.Top;
    if (shmAvailable_ && EnsureShared(clipped.Width(), clipped.Height()))
        PutShared(target, gc, source, clipped, x, y);
    else if (direct_)
        PutDirect(target, gc, source, clipped, x, y);
    else
        PutConverted(target, gc, source, clipped, x, y);
}

void ImageUploader::PutAreas(Drawable target, GC gc, const ConstPixelView& source,
                             std::span<const TRect> areas) {
    std::vector<TRect> clipped;
    TRect bounds;
    std::int64_t width = 0, height = 0;
    for (const TRect& area : areas) {
        const TRect inside = area.Intersect({0, 0, source.Width, source.Height});
        if (inside.Empty()) continue;
        clipped.push_back(inside);
        bounds = bounds.Union(inside);
        width = std::max<std::int64_t>(width, inside.Width());
        height += inside.Height();
    }
    if (clipped.empty()) return;
    const bool stacked = width * height <= std::int64_t{bounds.Width()} * bounds.Height();
    if (!shmAvailable_ || !stacked || clipped.size() == 1 ||
        !EnsureShared(static_cast<int>(width), static_cast<int>(height))) {
        if (!stacked) clipped = {bounds};
        for (const TRect& area : clipped) Put(target, gc, source, area, area.Left, area.Top);
        return;
    }
    int top = 0;
    for (const TRect& area : clipped) {
        const std::size_t rowBytes = static_cast<std::size_t>(area.Width()) * 4;
        for (int row = 0; row < area.Height(); ++row)
            std::memcpy(shared_->data + std::ptrdiff_t{top + row} * shared_->bytes_per_line,
                        source.Row(area.Top + row) + area.Left, rowBytes);
        XShmPutImage(x_.Dpy, target, gc, shared_, 0, top, area.Left, area.Top,
                     static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()),
                     False);
        top += area.Height();
    }
    // The segment is written again by the next call: the server must be done reading it.
    XSync(x_.Dpy, False);
}

void ImageUploader::PutShared(Drawable target, GC gc, const ConstPixelView& source,
                              const TRect& area, int x, int y) {
    const std::size_t rowBytes = static_cast<std::size_t>(area.Width()) * 4;
    for (int row = 0; row < area.Height(); ++row)
        std::memcpy(shared_->data + std::ptrdiff_t{row} * shared_->bytes_per_line,
                    source.Row(area.Top + row) + area.Left, rowBytes);
    XShmPutImage(x_.Dpy, target, gc, shared_, 0, 0, x, y, static_cast<unsigned>(area.Width()),
                 static_cast<unsigned>(area.Height()), False);
    // The segment is written again by the next call: the server must be done reading it.
    XSync(x_.Dpy, False);
}

void ImageUploader::PutDirect(Drawable target, GC gc, const ConstPixelView& source,
                              const TRect& area, int x, int y) {
    XImage image{};
    image.width = source.Width;
    image.height = source.Height;
    image.format = ZPixmap;
    // XPutImage only reads it.
    image.data = const_cast<char*>(reinterpret_cast<const char*>(source.Pixels));
    image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = x_.ColourDepth;
    image.bytes_per_line = source.Stride * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (XInitImage(&image) == 0) return;
    XPutImage(x_.Dpy, target, gc, &image, area.Left, area.Top, x, y,
              static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()));
}

void ImageUploader::PutConverted(Drawable target, GC gc, const ConstPixelView& source,
                                 const TRect& area, int x, int y) {
    const Visual* v = x_.Vis;
    XImage* image = XCreateImage(x_.Dpy, x_.Vis, static_cast<unsigned>(x_.ColourDepth), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(area.Width()),
                                 static_cast<unsigned>(area.Height()), 32, 0);
    if (image == nullptr) return;
    image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line) *
                                                     static_cast<std::size_t>(area.Height()),
                                                 1));
    if (image->data != nullptr) {
        for (int row = 0; row < area.Height(); ++row) {
            const std::uint32_t* pixels = source.Row(area.Top + row) + area.Left;
            for (int col = 0; col < area.Width(); ++col) {
                const std::uint32_t p = pixels[col];
                XPutPixel(image, col, row,
                          Channel((p >> 16) & 0xFF, v->red_mask) |
                              Channel((p >> 8) & 0xFF, v->green_mask) |
                              Channel(p & 0xFF, v->blue_mask));
            }
        }
        XPutImage(x_.Dpy, target, gc, image, 0, 0, x, y, static_cast<unsigned>(area.Width()),
                  static_cast<unsigned>(area.Height()));
    }
    XDestroyImage(image); // frees the pixels too
}

bool ImageUploader::EnsureShared(int width, int height) {
    if (shared_ != nullptr && shared_->width >= width && shared_->height >= height) return true;
    width = std::max(width, shared_ != nullptr ? shared_->width : 0);
    height = std::max(height, shared_ != nullptr ? shared_->height : 0);
    ReleaseShared();

    shared_ =
        XShmCreateImage(x_.Dpy, x_.Vis, static_cast<unsigned>(x_.ColourDepth), ZPixmap, nullptr,
                        &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (shared_ == nullptr) return shmAvailable_ = false;
    segment_.shmid =
        shmget(IPC_PRIVATE,
               static_cast<std::size_t>(shared_->bytes_per_line) * static_cast<std::size_t>(height),
               IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        ReleaseShared();
        return shmAvailable_ = false;
    }
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
        segment_.shmaddr = nullptr;
        ReleaseShared();
        return shmAvailable_ = false;
    }
    shared_->data = segment_.shmaddr;
    segment_.readOnly = False;
    XErrorTrap trap(x_.Dpy);
    XShmAttach(x_.Dpy, &segment_);
    const bool attached = !trap.Failed(); // a server on another machine cannot attach
    // Marked for removal now, the segment goes away with the last user, even after a crash.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        segment_.shmid = -1;
        ReleaseShared();
        return shmAvailable_ = false;
    }
    return true;
}

void ImageUploader::ReleaseShared() {
    if (shared_ != nullptr && segment_.shmaddr != nullptr && segment_.shmid >= 0) {
        XShmDetach(x_.Dpy, &segment_);
        XSync(x_.Dpy, False);
    }
    if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
    if (segment_.shmid >= 0 && shared_ != nullptr) shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (shared_ != nullptr) {
        shared_->data = nullptr;
        XDestroyImage(shared_);
    }
    shared_ = nullptr;
    segment_ = XShmSegmentInfo{};
    segment_.shmid = -1;
}

} // namespace tav

/*
 * Chooses once, in the constructor, how pixels can reach the server, from the visual's masks, its
 * pixel size and the server's byte order. SharedPixels hands out a segment together with a keeper,
 * and PutSurface takes that keeper back to find the image to show; without one, each area goes
 * through Put, which clips it and picks the direct or the converting path. The uploader and its
 * stores share one pointer to the connection. The uploader's destructor nulls it, so a store
 * released later only frees what is local.
 */
#include "tavistel/backends/x11/X11Image.h"

#include "tavistel/backends/x11/X11Backend.h"

#include <X11/extensions/XShm.h>
#include <bit>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace tav {

namespace {

// Depth and storage differ: a depth of 24 is commonly kept in 32 bits. The result is 0 when no
// format has the depth, which then fails the test for 32.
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
    // An empty mask would make the shift as wide as the type, which is undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // Narrow channels drop low bits and wide ones are shifted up. For a green mask of 0x7E0 the
    // shift is 5 and the width 6, so 0xFF becomes 0x3F and then 0x7E0.
    const unsigned long scaled = bits <= 8 ? value8 >> (8 - bits) : value8 << (bits - 8);
    return (scaled << shift) & mask;
}

} // namespace

// A segment of a window's pixels, attached to the server, and the image that shows it.
struct SharedStore {
    // Points at the uploader's connection pointer rather than holding a copy, so the store notices
    // when the uploader has gone.
    std::shared_ptr<Display*> Dpy;
    XShmSegmentInfo Segment{};
    XImage* Image = nullptr;

    // Zero is a valid segment id, so -1 stands for none.
    SharedStore() { Segment.shmid = -1; }
    ~SharedStore() {
        // All three hold only after a successful attach: shmaddr stays null until shmat works, and
        // SharedPixels clears Image when the server refuses. The sync has the server let go before
        // the memory is unmapped here.
        if (Image != nullptr && *Dpy != nullptr && Segment.shmaddr != nullptr) {
            XShmDetach(*Dpy, &Segment);
            XSync(*Dpy, False);
        }
        if (Segment.shmaddr != nullptr) shmdt(Segment.shmaddr);
        if (Image != nullptr) {
            // The pixels belonged to the segment, which is unmapped by now, so the image must not
            // keep a pointer to them.
            Image->data = nullptr;
            XDestroyImage(Image);
        }
    }
    // A copy would detach and unmap the same segment twice.
    SharedStore(const SharedStore&) = delete;
    SharedStore& operator=(const SharedStore&) = delete;
};

ImageUploader::ImageUploader(X11Session& x, bool trySharedMemory)
    : x_(x), display_(std::make_shared<Display*>(x.Dpy)) {
    const Visual* v = x.Vis;
    // Only with TrueColor do the masks alone turn a colour into a pixel value, which is what the
    // conversion relies on.
    if (v->c_class != TrueColor)
        throw EX11Unavailable("the X display's default visual is not TrueColor");
    // The masks are not enough: the same masks with pixels packed into 24 bits would not match our
    // 32-bit rows.
    direct_ = v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF &&
              BitsPerPixel(x.Dpy, x.ColourDepth) == 32;
    // Shared images are in the server's byte order, which must then be ours.
    const int ours = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // Shared pixels reach the server unconverted, so both the layout and the byte order have to
    // match.
    shmAvailable_ = trySharedMemory && direct_ && XImageByteOrder(x.Dpy) == ours &&
                    XShmQueryExtension(x.Dpy) == True;
}

ImageUploader::~ImageUploader() {
    *display_ = nullptr;
}

// Each early return drops the store, whose destructor undoes just the steps taken so far. Null
// pixels tell the caller to use memory of its own.
PixelMemory ImageUploader::SharedPixels(std::int32_t stride, std::int32_t height) {
    if (!shmAvailable_) return {};
    auto store = std::make_shared<SharedStore>();
    store->Dpy = display_;
    store->Image = XShmCreateImage(x_.Dpy, x_.Vis, static_cast<unsigned>(x_.ColourDepth), ZPixmap,
                                   nullptr, &store->Segment, static_cast<unsigned>(stride),
                                   static_cast<unsigned>(height));
    // The image is created stride pixels wide, and the caller steps through rows by that stride. A
    // stride of 800 needs exactly 3200 bytes a line; padding added by Xlib would slant the
    // picture.
    if (store->Image == nullptr || store->Image->bytes_per_line != stride * 4) return {};
    store->Segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) * 4,
               IPC_CREAT | 0600);
    if (store->Segment.shmid < 0) return {};
    void* address = shmat(store->Segment.shmid, nullptr, 0);
    // Marked for removal now, the segment goes away with the last user, even after a crash.
    shmctl(store->Segment.shmid, IPC_RMID, nullptr);
    // shmat reports failure as -1, not null. Returning before shmaddr is set keeps the destructor
    // from unmapping a bad address.
    if (address == reinterpret_cast<void*>(-1)) return {};
    store->Segment.shmaddr = static_cast<char*>(address);
    store->Image->data = store->Segment.shmaddr;
    store->Segment.readOnly = False;
    // A refused attach comes back as an asynchronous error, so the sync has to run while the trap
    // is in place.
    XErrorTrap trap(x_.Dpy);
    XShmAttach(x_.Dpy, &store->Segment);
    XSync(x_.Dpy, False);
    if (trap.Failed()) {
        store->Image->data = nullptr;
        XDestroyImage(store->Image);
        store->Image = nullptr; // nothing attached to detach
        shmAvailable_ = false;  // a server on another machine: it never will attach
        return {};
    }
    auto* pixels = reinterpret_cast<std::uint32_t*>(store->Segment.shmaddr);
    // The store moves into the result as the keeper, and the pixels stay mapped only as long as
    // someone holds it.
    return {pixels, std::move(store)};
}

void ImageUploader::PutSurface(Drawable target, GC gc, const ConstPixelView& surface,
                               const std::shared_ptr<void>& keeper, std::span<const TRect> areas) {
    if (!keeper) {
        for (const TRect& area : areas) Put(target, gc, surface, area, area.Left, area.Top);
        return;
    }
    // The cast holds only for a keeper that SharedPixels gave out. Areas are not clipped on this
    // path, so they must lie inside the image.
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
    // What clipping cuts off at the left or top moves the target by as much: an area starting at
    // -10 and shown at x = 0 is drawn from x = 10.
    x += clipped.Left - area.Left;
    y += clipped.Top - area.Top;
    if (direct_)
        PutDirect(target, gc, source, clipped, x, y);
    else
        PutConverted(target, gc, source, clipped, x, y);
}

void ImageUploader::PutDirect(Drawable target, GC gc, const ConstPixelView& source,
                              const TRect& area, int x, int y) {
    // Describes the caller's memory without copying it. The struct lives on the stack and must not
    // go to XDestroyImage, which would free pixels that are not ours.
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
    // Rows are Stride pixels apart, which may be more than Width.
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
    // Allocated with calloc because XDestroyImage releases the data with free. If this fails,
    // nothing is drawn.
    image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line) *
                                                     static_cast<std::size_t>(area.Height()),
                                                 1));
    if (image->data != nullptr) {
        for (int row = 0; row < area.Height(); ++row) {
            const std::uint32_t* pixels = source.Row(area.Top + row) + area.Left;
            for (int col = 0; col < area.Width(); ++col) {
                const std::uint32_t p = pixels[col];
                // XPutPixel stores the value in the image's own pixel size and byte order, so this
                // path works for layouts that the direct one cannot take.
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

} // namespace tav

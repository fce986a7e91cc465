// Shows 32-bit 0x00RRGGBB pixels on an X drawable: a window's surface from the shared-memory
// segment (MIT-SHM) that it lives in when the server offers that, other pixels (and a surface
// without a segment) straight from their memory with XPutImage when the visual keeps pixels
// that way, and converted pixel by pixel for other TrueColor layouts.
#pragma once

#include "tavistel/backends/x11/X11Session.h"

#include <cstddef>
#include <memory>
#include <span>

namespace tav {

class ImageUploader {
public:
    // Throws EX11Unavailable when the default visual is not TrueColor.
    ImageUploader(X11Session& x, bool trySharedMemory);
    ~ImageUploader();
    ImageUploader(const ImageUploader&) = delete;
    ImageUploader& operator=(const ImageUploader&) = delete;

    bool UsesSharedMemory() const { return shmAvailable_; }

    // A window's surface in a segment of its own that the server reads: Stride x Height pixels.
    // Null pixels where shared memory is not there (a server on another machine among them):
    // the surface then has memory of its own, shown with XPutImage.
    PixelMemory SharedPixels(std::int32_t stride, std::int32_t height);
    // Shows `areas` of a window's surface, each at its own place on `target`, straight from
    // where the surface lies: its shared segment when SharedPixels gave it (`keeper` is its
    // Keeper), else its own memory. Waits for the server once, when it reads the segment.
    void PutSurface(Drawable target, GC gc, const ConstPixelView& surface,
                    const std::shared_ptr<void>& keeper, std::span<const TRect> areas);
    // Shows `area` of `source` (clipped to it) with its top-left at (x, y) on `target`.
    void Put(Drawable target, GC gc, const ConstPixelView& source, const TRect& area, int x, int y);

private:
    void PutDirect(Drawable target, GC gc, const ConstPixelView& source, const TRect& area, int x,
                   int y);
    void PutConverted(Drawable target, GC gc, const ConstPixelView& source, const TRect& area,
                      int x, int y);

    X11Session& x_;
    // The connection while the uploader lives, null after: surfaces that outlive it leave the
    // server alone.
    std::shared_ptr<Display*> display_;
    bool direct_ = false; // the visual stores 0x00RRGGBB in 32 bits
    bool shmAvailable_ = false;
};

} // namespace tav

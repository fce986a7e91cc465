// Shows 32-bit 0x00RRGGBB pixels on an X drawable: through a shared-memory segment (MIT-SHM)
// when the server offers it, else straight from the caller's memory with XPutImage when the
// visual keeps pixels that way, and converted pixel by pixel for other TrueColor layouts.
#pragma once

#include "tavistel/backends/x11/X11Session.h"

#include <X11/extensions/XShm.h>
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

    // A window's pixels in a segment of their own that the server reads: Stride x Height
    // pixels, shown with PutStore and no copy. Null pixels where shared memory is not there.
    PixelMemory SharedPixels(std::int32_t stride, std::int32_t height);
    // Shows `areas` of a store whose memory SharedPixels gave (`keeper` is its Keeper), each at
    // its own place, and waits for the server once.
    void PutStore(Drawable target, GC gc, const std::shared_ptr<void>& keeper,
                  std::span<const TRect> areas);
    // Shows `area` of `source` (clipped to it) with its top-left at (x, y) on `target`.
    void Put(Drawable target, GC gc, const ConstPixelView& source, const TRect& area, int x, int y);
    // Shows `areas` of `source` (clipped to it), each at its own place on `target`, waiting for
    // the server once: through shared memory the areas lie one below the other in the
    // segment, or their bounding rectangle goes as one when that is smaller.
    void PutAreas(Drawable target, GC gc, const ConstPixelView& source,
                  std::span<const TRect> areas);

private:
    void PutShared(Drawable target, GC gc, const ConstPixelView& source, const TRect& area, int x,
                   int y);
    void PutDirect(Drawable target, GC gc, const ConstPixelView& source, const TRect& area, int x,
                   int y);
    void PutConverted(Drawable target, GC gc, const ConstPixelView& source, const TRect& area,
                      int x, int y);
    // A shared image of at least width x height; false when shared memory failed.
    bool EnsureShared(int width, int height);
    void ReleaseShared();

    X11Session& x_;
    // The connection while the uploader lives, null after: stores that outlive it leave the
    // server alone.
    std::shared_ptr<Display*> display_;
    bool direct_ = false; // the visual stores 0x00RRGGBB in 32 bits
    bool shmAvailable_ = false;
    XShmSegmentInfo segment_{};
    XImage* shared_ = nullptr;
};

} // namespace tav

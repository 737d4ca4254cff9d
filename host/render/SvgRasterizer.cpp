/*
 * Parses SVG text with librsvg and either reports its natural size or draws it into a cairo
 * surface and copies the pixels out as straight-alpha RGBA. Both public functions open their own
 * handle and share SizeOf, so the size reported is the one used for scaling. Nothing is kept
 * between calls.
 */
#include "host/render/SvgRasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <memory>

namespace Host::Render {
namespace {

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Failure shows as a null handle, which callers test; the error's text is freed unread.
HandlePtr Open(std::string_view svg) {
    GError* error = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                              static_cast<gsize>(svg.size()), &error);
    if (error)
        g_error_free(error);
    return HandlePtr(h);
}

SvgSize SizeOf(RsvgHandle* h) {
    gdouble w = 0, hgt = 0;
    // Fails for documents without a usable pixel size, such as percentage widths; the viewBox then
    // stands in.
    if (rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt) && w > 0 && hgt > 0)
        return {static_cast<float>(w), static_cast<float>(hgt)};
    gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
    RsvgLength lw, lh;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasViewBox, &viewBox);
    // The viewBox is passed on unchecked and the last resort is 0 x 0, so both callers test for
    // positive sizes themselves.
    if (hasViewBox)
        return {static_cast<float>(viewBox.width), static_cast<float>(viewBox.height)};
    return {};
}

} // namespace

std::optional<SvgSize> SvgIntrinsicSize(std::string_view svg) {
    HandlePtr h = Open(svg);
    if (!h)
        return std::nullopt;
    SvgSize s = SizeOf(h.get());
    if (s.width <= 0 || s.height <= 0)
        return std::nullopt;
    return s;
}

std::optional<Bitmap> RasterizeSvg(std::string_view svg, int width, int height) {
    if (width <= 0 || height <= 0)
        return std::nullopt;
    HandlePtr h = Open(svg);
    if (!h)
        return std::nullopt;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the surface's status, not a null pointer, and even a failed
    // surface is released with destroy.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    // Fill the whole target: documents are drawn to their sprite's rectangle.
    SvgSize natural = SizeOf(h.get());
    bool ok = true;
    if (natural.width > 0 && natural.height > 0) {
        // The axes scale separately, so proportions may change: a 24 x 24 document drawn at 48 x
        // 96 is scaled by 2 and 4. The viewport is then given in the document's own units.
        cairo_scale(cr, width / natural.width, height / natural.height);
        viewport = {0, 0, natural.width, natural.height};
    }
    GError* error = nullptr;
    ok = rsvg_handle_render_document(h.get(), cr, &viewport, &error);
    if (error)
        g_error_free(error);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(surface);

    std::optional<Bitmap> out;
    if (ok) {
        Bitmap bmp;
        bmp.width = width;
        bmp.height = height;
        bmp.rgba.resize(static_cast<size_t>(width) * height * 4);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            // Rows are found by the stride, which cairo chooses and which may exceed width * 4;
            // the output rows are tight.
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            uint8_t* dst = bmp.rgba.data() + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                uint32_t p = row[x]; // premultiplied ARGB in native order
                uint32_t a = p >> 24;
                uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                // Undoes the premultiplication, rounding to nearest: alpha 128 with red 64 gives
                // (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero, and at 255 the values
                // are already straight.
                if (a != 0 && a != 255) {
                    r = (r * 255 + a / 2) / a;
                    g = (g * 255 + a / 2) / a;
                    b = (b * 255 + a / 2) / a;
                }
                dst[x * 4 + 0] = static_cast<uint8_t>(r);
                dst[x * 4 + 1] = static_cast<uint8_t>(g);
                dst[x * 4 + 2] = static_cast<uint8_t>(b);
                dst[x * 4 + 3] = static_cast<uint8_t>(a);
            }
        }
        out = std::move(bmp);
    }
    // Only now, since the copy loop reads memory the surface owns.
    cairo_surface_destroy(surface);
    return out;
}

} // namespace Host::Render

#if defined(__SANITIZE_ADDRESS__)
// librsvg lays out the text of SVG documents with Pango, whose fontconfig
// caches live until the process ends, and SDL's window backend keeps a D-Bus
// connection for the whole run; LeakSanitizer is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

// JPEG through libjpeg; a failure jumps back to the decoder and becomes a refusal.
#include "jpeg_errors.h"
#include "picture_bytes.h"

#include <cstdlib>
#include <stdexcept>

namespace d3d {

// Turns JPEG bytes into a single-image picture of 32-bit colours, and pixels supplied by a
// callback into JPEG bytes, both one scanline at a time through libjpeg. libjpeg expects its
// fatal-error handler not to return, so both directions install the same one, which formats the
// message and jumps to the caller's setjmp point. There the decoder answers with a refusal and the
// encoder with an exception. The TJpegErrors must live as long as the libjpeg object that points
// to it.
jpeg_error_mgr* InstallJpegErrors(TJpegErrors& errors) {
    jpeg_std_error(&errors.Base);
    errors.Base.error_exit = [](j_common_ptr info) {
        // libjpeg hands back only the jpeg_error_mgr pointer, so this cast needs Base to sit at
        // the very start of TJpegErrors.
        auto* manager = reinterpret_cast<TJpegErrors*>(info->err);
        info->err->format_message(info, manager->Message);
        std::longjmp(manager->Jump, 1);
    };
    errors.Base.emit_message = [](j_common_ptr, int) {};
    return &errors.Base;
}

TPictureResult DecodeJpeg(TByteSpan data) {
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return Refuse("not a JPEG file (no start-of-image marker)");
    jpeg_decompress_struct info{};
    TJpegErrors errors{};
    info.err = InstallJpegErrors(errors);
    // Everything with a destructor lives outside the region a failure jumps over.
    TPictureResult result;
    std::vector<JSAMPLE> row;
    // Armed before the first libjpeg call that can fail. info was zeroed above, so it can be
    // destroyed here even if its creation failed.
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&info);
        return Refuse(std::string("damaged JPEG: ") + errors.Message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (!PlausibleSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return Refuse("JPEG has an implausible size");
    }
    // Must come after the header is read, which picks a default, and before decompression starts,
    // which fixes the conversion; the loop below relies on three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    result.Picture = SingleImagePicture(D3DXIFF_JPG, D3DFMT_X8R8G8B8, info.output_width, info.output_height);
    D3DCOLOR* out = result.Picture.Images[0].Pixels.data();
    row.resize(size_t{info.output_width} * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (size_t x = 0; x < info.output_width; ++x)
            out[y * info.output_width + x] = D3DCOLOR_XRGB(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return result;
}

std::vector<uint8_t> EncodeJpeg(UINT width, UINT height, int quality,
                                const std::function<D3DCOLOR(UINT x, UINT y)>& pixelAt) {
    jpeg_compress_struct info{};
    TJpegErrors errors{};
    info.err = InstallJpegErrors(errors);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row(size_t{width} * 3);
    if (setjmp(errors.Jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw std::runtime_error(std::string("JPEG encoding failed: ") + errors.Message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows, as the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const UINT y = info.next_scanline;
        for (UINT x = 0; x < width; ++x) {
            const D3DCOLOR c = pixelAt(x, y);
            // The casts keep the low byte: 0xFF102030 is stored as 0x10, 0x20, 0x30, and alpha is
            // dropped.
            row[3 * x] = static_cast<JSAMPLE>(c >> 16);
            row[3 * x + 1] = static_cast<JSAMPLE>(c >> 8);
            row[3 * x + 2] = static_cast<JSAMPLE>(c);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace d3d

// JPEG through libjpeg; a failure jumps back to the decoder and becomes a refusal.
#include "jpeg_errors.h"
#include "picture_bytes.h"

namespace d3d {

jpeg_error_mgr* InstallJpegErrors(TJpegErrors& errors) {
    jpeg_std_error(&errors.Base);
    errors.Base.error_exit = [](j_common_ptr info) {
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
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    result.Picture = SingleImagePicture(D3DXIFF_JPG, D3DFMT_X8R8G8B8, info.output_width, info.output_height);
    D3DCOLOR* out = result.Picture.Images[0].Pixels.data();
    row.resize(size_t{info.output_width} * 3);
    while (info.output_scanline < info.output_height) {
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

} // namespace d3d

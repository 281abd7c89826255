/*
 * Decodes JPEG data into a 24-bit bitmap and encodes that bitmap again, using libjpeg on memory
 * buffers. Both directions read or build the complete compressed data in memory and handle one row
 * at a time. A libjpeg error formats its message in OnError and jumps back to the setjmp of the
 * running method, which releases the library's state and throws. That setjmp must therefore come
 * before the first library call that can fail.
 */
#include "vcl/jpeg.h"

#include "vcl/streams.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace vcl {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump back out
// of the library and raise the exception from C++ code.
struct ErrorManager {
    // Must stay the first member: OnError gets a pointer to base and casts it to the whole
    // ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void Quiet(j_common_ptr, int) {}

} // namespace

void TJPEGImage::LoadFromStream(TStream& Stream) {
    const int64_t size = Stream.Size() - Stream.Position();
    if (size <= 0 || size > (int64_t{1} << 31))
        throw EInvalidGraphic("JPEG error: empty or too large");
    std::vector<uint8_t> data(static_cast<size_t>(size));
    Stream.ReadBuffer(data.data(), static_cast<int32_t>(size));

    jpeg_decompress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.emit_message = Quiet;
    QImage image;
    std::vector<uint8_t> row; // made before setjmp: a jump back must not skip destructors
    // Answers 0 on the direct call and 1 when OnError jumps back. info is zeroed and has its error
    // manager by then, so it can be destroyed even if jpeg_create_decompress is what failed.
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_decompress(&info);
        throw EInvalidGraphic(std::string("JPEG error: ") + err.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // The colour space is known once the header is read. libjpeg does not convert these two to
    // RGB, so they are refused before decompression starts.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        throw EInvalidGraphic("JPEG error: CMYK pictures are not supported");
    }
    // Has to follow jpeg_read_header, which sets the default, and precede jpeg_start_decompress.
    // Greyscale files are expanded to RGB too, so a row is 3 bytes per pixel in either case.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_BGR888);
    row.resize(static_cast<size_t>(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Taken before the read, which advances output_scanline.
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        // QImage pads rows to 4 bytes (5 pixels take 15 bytes, stored as 16), so the start of each
        // row is asked for, not computed.
        uint8_t* out = image.scanLine(y);
        for (size_t x = 0; x < info.output_width; ++x) {
            // Swaps red and blue for Format_BGR888: pixel 1 fills out[3] to out[5] from row[5],
            // row[4] and row[3].
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    Grayscale = info.jpeg_color_space == JCS_GRAYSCALE;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);

    // bitmap_ is touched only after the full decode, so a failed load keeps the old picture.
    bitmap_.SetImage(image);
    bitmap_.SetPixelFormat(TPixelFormat::pf24bit);
    Changed();
}

void TJPEGImage::SaveToStream(TStream& Stream) {
    if (bitmap_.Empty())
        throw EInvalidGraphicOperation("Cannot save an empty JPEG image");
    const QImage image = bitmap_.Image().convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    // While this is null, jpeg_mem_dest allocates the memory with malloc, and the caller has to
    // free it. Pointer and length are final after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw EInvalidGraphic(std::string("JPEG error: ") + err.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Chooses its defaults from in_color_space, so that must be set before, and the quality after.
    jpeg_set_defaults(&info);
    // Out-of-range settings are pulled in: 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&info, std::clamp(CompressionQuality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(image.constScanLine(static_cast<int>(info.next_scanline)))};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Stream.WriteBuffer(buffer, static_cast<int32_t>(length));
    std::free(buffer);
}

void TJPEGImage::Assign(TPersistent* Source) {
    if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
        bitmap_.Assign(&j->bitmap_);
        CompressionQuality = j->CompressionQuality;
        Grayscale = j->Grayscale;
        Changed();
    } else if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        // A plain bitmap brings only pixels; CompressionQuality stays as set on this object.
        bitmap_.Assign(b);
        Changed();
    } else {
        TGraphic::Assign(Source);
    }
}

} // namespace vcl

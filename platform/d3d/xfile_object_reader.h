// Reads the values of a data object in order; any value missing or a count larger than the
// data can hold throws TXFormatError naming the object and what was being read.
#pragma once

#include "d3dx_math.h"
#include "xfile_lexer.h"
#include "xfile_model.h"

#include <string>

namespace d3d {

// Wraps TXDataReader so that callers need not test each read: a read either returns a value or
// throws. It refers to the object without owning it, so the object must outlive the reader, and
// its Template must be set because Fail uses the name.
class TXObjectReader {
public:
    TXObjectReader(const TXDataObject& object) : object_(object), reader_(object) {}

    DWORD Count(size_t bytesPerElement, const char* what) {
        const DWORD count = DWord(what);
        // The product is formed in 64 bits: 1073741824 elements of 4 bytes would wrap to 0 in 32
        // bits and pass. With 36 bytes left and 12 per element, a count of 3 passes and 4 throws.
        if (uint64_t(count) * bytesPerElement > reader_.Remaining())
            Fail(std::string(what) + " count " + std::to_string(count) + " is more than the data holds");
        return count;
    }
    DWORD DWord(const char* what) {
        DWORD value;
        if (!reader_.DWord(value))
            Fail(std::string("data ends before ") + what);
        return value;
    }
    float Float(const char* what) {
        float value;
        if (!reader_.Float(value))
            Fail(std::string("data ends before ") + what);
        return value;
    }
    D3DXMATRIX Matrix(const char* what) {
        D3DXMATRIX m;
        // Values are stored row by row: the seventh, i = 6, goes to m[1][2].
        for (int i = 0; i < 16; ++i)
            m.m[i / 4][i % 4] = Float(what);
        return m;
    }
    D3DXVECTOR3 Vector(const char* what) {
        const float x = Float(what), y = Float(what), z = Float(what);
        return {x, y, z};
    }
    D3DCOLORVALUE Color(bool alpha, const char* what) {
        D3DCOLORVALUE c;
        c.r = Float(what);
        c.g = Float(what);
        c.b = Float(what);
        // Without alpha only 12 bytes are consumed, so the flag must match the template or later
        // values are read from the wrong place.
        c.a = alpha ? Float(what) : 1.0f;
        return c;
    }
    std::string String(const char* what) {
        std::string value;
        if (!reader_.String(value))
            Fail(std::string("data ends before ") + what);
        return value;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw TXFormatError(object_.Template->Name + " '" + object_.Name + "': " + what);
    }

private:
    const TXDataObject& object_;
    TXDataReader reader_;
};

} // namespace d3d

/*
 * Wraps a fixed-size byte block as a reference-counted ID3DXBuffer and copies arrays or text into
 * such blocks for callers.
 */
#include "d3dx_buffer.h"

#include "device_child.h"

#include <cstring>

namespace d3d {

namespace {

class TD3DXBuffer final : public TRefCounted<ID3DXBuffer> {
public:
    explicit TD3DXBuffer(DWORD size) : bytes_(size) {}
    void* GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return DWORD(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace

HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer) {
    if (!ppBuffer)
        return D3DERR_INVALIDCALL;
    *ppBuffer = new TD3DXBuffer(NumBytes);
    return S_OK;
}

HRESULT HandOutDWords(const std::vector<DWORD>& values, ID3DXBuffer** ppBuffer) {
    if (!ppBuffer)
        return S_OK;
    const HRESULT hr = D3DXCreateBuffer(DWORD(values.size() * sizeof(DWORD)), ppBuffer);
    // An empty vector still yields a buffer, of size 0; its data() may be null, which memcpy must
    // not be given.
    if (SUCCEEDED(hr) && !values.empty())
        std::memcpy((*ppBuffer)->GetBufferPointer(), values.data(), values.size() * sizeof(DWORD));
    return hr;
}

HRESULT HandOutText(std::string_view text, ID3DXBuffer** ppBuffer) {
    if (!ppBuffer)
        return S_OK;
    // The storage starts zeroed, so the extra byte is already the terminator: "abc" takes 4 bytes
    // and 3 are copied.
    const HRESULT hr = D3DXCreateBuffer(DWORD(text.size() + 1), ppBuffer);
    if (SUCCEEDED(hr))
        std::memcpy((*ppBuffer)->GetBufferPointer(), text.data(), text.size());
    return hr;
}

} // namespace d3d

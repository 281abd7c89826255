// The mesh library's byte buffer, and handing arrays out through one.
#pragma once

#include "d3dx_mesh.h"

#include <string_view>
#include <vector>

namespace d3d {

// *ppBuffer := a new buffer holding the values; nothing is made when ppBuffer is nullptr.
HRESULT HandOutDWords(const std::vector<DWORD>& values, ID3DXBuffer** ppBuffer);
// *ppBuffer := a new buffer holding the text and a terminating zero; nothing when nullptr.
HRESULT HandOutText(std::string_view text, ID3DXBuffer** ppBuffer);

} // namespace d3d

// Colour values and materials.
#pragma once

#include "global_types.h"

namespace engine {

// ---- materials and colours

D3DCOLORVALUE MakeColorValue(float R, float G, float B, float A);
// Diffuse = Ambient = (R, G, B, A), Specular white, Emissive black, Power 20.
D3DMATERIAL9 MakeMaterial(float R, float G, float B, float A);
// MakeMaterial of the colour 0xAARRGGBB, each byte times 1/255.
D3DMATERIAL9 MaterialFromColor(D3DCOLOR Colour);
D3DMATERIAL9 MakeMaterialEx(const D3DCOLORVALUE& Diffuse, const D3DCOLORVALUE& Ambient,
                            const D3DCOLORVALUE& Specular, const D3DCOLORVALUE& Emissive, float Power);
// Equal byte for byte: +0.0 and -0.0 differ.
bool SameMaterial(const D3DMATERIAL9& A, const D3DMATERIAL9& B);

} // namespace engine

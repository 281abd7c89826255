// Material and colour builders.
#include "global_material.h"

#include <cstring>

namespace engine {

// Four colours of four floats and Power make 17 floats, so this size leaves no room for padding.
// Padding bytes hold no defined value, and SameMaterial would then tell equal materials apart.
static_assert(sizeof(D3DMATERIAL9) == 17 * sizeof(float), "compared as raw bytes");

D3DCOLORVALUE MakeColorValue(float R, float G, float B, float A) {
    return {R, G, B, A};
}

D3DMATERIAL9 MakeMaterial(float R, float G, float B, float A) {
    return MakeMaterialEx(MakeColorValue(R, G, B, A), MakeColorValue(R, G, B, A), MakeColorValue(1, 1, 1, 1),
                          MakeColorValue(0, 0, 0, 0), 20.0f);
}

// 0x80FF0000 gives red 255 x factor, about 1, green and blue 0, and alpha 128 x factor, about
// 0.502. Alpha needs no mask because the shift leaves only the top byte.
D3DMATERIAL9 MaterialFromColor(D3DCOLOR Colour) {
    const float factor = 0.003921569f; // 1/255 as a Single
    return MakeMaterial(float((Colour >> 16) & 0xFF) * factor, float((Colour >> 8) & 0xFF) * factor,
                        float(Colour & 0xFF) * factor, float(Colour >> 24) * factor);
}

D3DMATERIAL9 MakeMaterialEx(const D3DCOLORVALUE& Diffuse, const D3DCOLORVALUE& Ambient,
                            const D3DCOLORVALUE& Specular, const D3DCOLORVALUE& Emissive, float Power) {
    D3DMATERIAL9 material;
    material.Diffuse = Diffuse;
    material.Ambient = Ambient;
    material.Specular = Specular;
    material.Emissive = Emissive;
    material.Power = Power;
    return material;
}

// A NaN equals another with the same bits here, unlike under ==.
bool SameMaterial(const D3DMATERIAL9& A, const D3DMATERIAL9& B) {
    return std::memcmp(&A, &B, sizeof(D3DMATERIAL9)) == 0;
}

} // namespace engine

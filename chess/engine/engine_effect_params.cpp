// Applying the effect-parameter record: each coded entry of an effect's table is set from the
// record, the engine's camera, time and lights, or the object's projector.
#include "engine.h"

#include "d3d/d3dx_math.h"

#include <algorithm>
#include <array>

namespace engine {

using namespace d3d;

namespace {

constexpr D3DCOLORVALUE kOffColour{0, 0, 0, 1};

// An ARGB colour value as four channels of 0..1, in the order red, green, blue, alpha.
D3DCOLORVALUE ColourOfValue(DWORD Value) {
    auto channel = [Value](int Shift) { return float((Value >> Shift) & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

// A flat (singular) matrix has no inverse; identity stands in for it.
D3DXMATRIX Inverse(const D3DXMATRIX& M) {
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &M))
        D3DXMatrixIdentity(&inverse);
    return inverse;
}

// The matrix that carries normals: the transpose of the inverse.
D3DXMATRIX InverseTranspose(const D3DXMATRIX& M) {
    const D3DXMATRIX inverse = Inverse(M);
    D3DXMATRIX result;
    D3DXMatrixTranspose(&result, &inverse);
    return result;
}

// Sets one table's entries on one effect and keeps whether every setting succeeded.
class TParamWriter {
public:
    TParamWriter(TEngine& Engine, ID3DXEffect& Effect, TEffectParams& Params)
        : engine_(Engine), effect_(Effect), params_(Params) {}

    void Apply(const TEffectParam& Entry);
    bool Ok() const { return ok_; }

private:
    void Track(HRESULT Result) { ok_ = ok_ && SUCCEEDED(Result); }
    void Value(D3DXHANDLE Handle, const void* Data, UINT Bytes) {
        Track(effect_.SetValue(Handle, Data, Bytes));
    }
    void Float(D3DXHANDLE Handle, float F) { Track(effect_.SetFloat(Handle, F)); }
    void Matrix(D3DXHANDLE Handle, const D3DXMATRIX& M) { Track(effect_.SetMatrix(Handle, &M)); }

    void Generic(const TEffectParam& Entry);
    void Placement(const TEffectParam& Entry);
    void AmbientAndMaterial(const TEffectParam& Entry);
    void LightSlots(const TEffectParam& Entry);
    void EffectLight(uint8_t Code, D3DXHANDLE Handle, const TEffectLight& Light, bool Reaches);
    void FirstLight(const TEffectParam& Entry);
    void Textures(const TEffectParam& Entry);
    void ListTexture(D3DXHANDLE Handle, int32_t& Index, bool Cube);
    void TextureObject(D3DXHANDLE Handle, IDirect3DBaseTexture9*& Texture);
    void Projector(const TEffectParam& Entry);
    const TEffectLight* EffectLightAt(int32_t Index) const;
    const TKamera* Camera() const { return engine_.Cameras[engine_.CurrentCamera]; }

    TEngine& engine_;
    ID3DXEffect& effect_;
    TEffectParams& params_;
    bool ok_ = true;
};

void TParamWriter::Apply(const TEffectParam& Entry) {
    const uint8_t code = Entry.Code;
    if (code <= 16)
        Generic(Entry);
    else if (code <= 30)
        Placement(Entry);
    else if (code <= 36)
        AmbientAndMaterial(Entry);
    else if (code <= 44)
        LightSlots(Entry);
    else if (code <= 53)
        FirstLight(Entry);
    else if (code <= 68)
        Textures(Entry);
    else
        Projector(Entry);
}

// Codes 0..16 and 27..29: the values the drawing object put into the record itself.
void TParamWriter::Generic(const TEffectParam& Entry) {
    const uint8_t code = Entry.Code;
    const D3DXHANDLE h = Entry.Handle;
    if (code <= 4)
        Float(h, params_.Floats[code]);
    else if (code <= 9)
        Value(h, &params_.Vectors[code - 5], sizeof(D3DXVECTOR3));
    else if (code <= 12)
        Matrix(h, params_.Matrices[code - 10]);
    else if (code <= 15)
        Value(h, params_.Colours[code - 13].data(), sizeof(params_.Colours[0]));
    else if (code == 16)
        Track(effect_.SetBool(h, params_.Flag));
    else
        Value(h, params_.Pairs[code - 27].data(), sizeof(params_.Pairs[0]));
}

// Codes 17..30: matrices, the camera, the generic pairs and the engine time.
void TParamWriter::Placement(const TEffectParam& Entry) {
    const D3DXHANDLE h = Entry.Handle;
    const D3DXMATRIX& world = params_.World;
    const D3DXMATRIX& view = engine_.ViewMatrix;
    switch (Entry.Code) {
    case 17:
        return Matrix(h, world * view * engine_.ProjectionMatrix);
    case 18:
        return Matrix(h, world * view);
    case 19:
        return Matrix(h, world);
    case 20:
        return Matrix(h, InverseTranspose(world));
    case 21:
        return Matrix(h, InverseTranspose(world * view));
    case 22:
        return Matrix(h, view);
    case 23:
        return Matrix(h, Inverse(view));
    case 24:
        if (const TKamera* camera = Camera())
            Value(h, &camera->Position, sizeof(D3DXVECTOR3));
        return;
    case 25:
        if (const TKamera* camera = Camera()) {
            const std::array<float, 4> position{camera->Position.x, camera->Position.y, camera->Position.z,
                                                1.0f};
            Value(h, position.data(), sizeof(position));
        }
        return;
    case 26:
        return Matrix(h, engine_.ProjectionMatrix);
    case 30:
        return Float(h, float(engine_.EngineTime));
    default:
        return Generic(Entry);
    }
}

// Codes 31..36: the device's ambient light and the object's material.
void TParamWriter::AmbientAndMaterial(const TEffectParam& Entry) {
    const D3DXHANDLE h = Entry.Handle;
    const D3DMATERIAL9& material = params_.Material;
    switch (Entry.Code) {
    case 31: {
        DWORD ambient = 0;
        if (!engine_.Device || FAILED(engine_.Device->GetRenderState(D3DRS_AMBIENT, &ambient)))
            return Track(E_FAIL);
        const D3DCOLORVALUE colour = ColourOfValue(ambient);
        return Value(h, &colour, sizeof(colour));
    }
    case 32:
        return Value(h, &material.Ambient, sizeof(D3DCOLORVALUE));
    case 33:
        return Value(h, &material.Diffuse, sizeof(D3DCOLORVALUE));
    case 34:
        return Value(h, &material.Emissive, sizeof(D3DCOLORVALUE));
    case 35:
        return Value(h, &material.Specular, sizeof(D3DCOLORVALUE));
    default:
        return Float(h, material.Power);
    }
}

const TEffectLight* TParamWriter::EffectLightAt(int32_t Index) const {
    return Index >= 0 && size_t(Index) < engine_.EffectLights.size() ? &engine_.EffectLights[size_t(Index)]
                                                                     : nullptr;
}

// Codes 37..44: the object's light slots. An entry over the elements of "lights" gets slot
// k in element k; an entry with one top-level light structure (the parallax effect) gets
// slot 0. Slots without a light are left as the effect has them.
void TParamWriter::LightSlots(const TEffectParam& Entry) {
    if (!params_.LightIndices)
        return;
    const std::array<int32_t, 5>& slots = *params_.LightIndices;
    const bool elements = std::any_of(Entry.Elements.begin(), Entry.Elements.end(),
                                      [](D3DXHANDLE Element) { return Element != nullptr; });
    const auto reaches = [this](size_t Slot) { return !((params_.LightsOutOfReach >> Slot) & 1); };
    if (!elements) {
        if (const TEffectLight* light = EffectLightAt(slots[0]))
            EffectLight(Entry.Code, Entry.Handle, *light, reaches(0));
        return;
    }
    // A slot with a light beyond the effect's elements fails through the empty handle.
    for (size_t k = 0; k < slots.size(); ++k)
        if (const TEffectLight* light = EffectLightAt(slots[k]))
            EffectLight(Entry.Code, Entry.Elements[k], *light, reaches(k));
}

void TParamWriter::EffectLight(uint8_t Code, D3DXHANDLE Handle, const TEffectLight& Light, bool Reaches) {
    const bool on = Light.Enabled;
    switch (Code) {
    case 37:
        return Value(Handle, &Light.Direction, sizeof(D3DXVECTOR3));
    case 38:
        return Value(Handle, &Light.Position, sizeof(D3DXVECTOR3));
    case 39:
        return Value(Handle, on ? &Light.Ambient : &kOffColour, sizeof(D3DCOLORVALUE));
    case 40:
        return Value(Handle, on ? &Light.Diffuse : &kOffColour, sizeof(D3DCOLORVALUE));
    case 41:
        return Value(Handle, on ? &Light.Specular : &kOffColour, sizeof(D3DCOLORVALUE));
    default: {
        const float value = !on          ? 0.0f
                            : Code == 42 ? Light.SpotInnerCone
                            : Code == 43 ? Light.SpotOuterCone
                            : Reaches    ? Light.Radius
                                         : 0.0f;
        return Value(Handle, &value, sizeof(value));
    }
    }
}

// Codes 45..53: the first fixed-function light; nothing without one.
void TParamWriter::FirstLight(const TEffectParam& Entry) {
    const TD3DLight* light = engine_.LightObjects[0];
    if (!light)
        return;
    const D3DXHANDLE h = Entry.Handle;
    switch (Entry.Code) {
    case 45:
        return Value(h, &light->Direction, sizeof(D3DXVECTOR3));
    case 46:
        return Value(h, &light->Position, sizeof(D3DXVECTOR3));
    case 47:
        return Value(h, &light->Ambient, sizeof(D3DCOLORVALUE));
    case 48:
        return Value(h, &light->Diffuse, sizeof(D3DCOLORVALUE));
    case 49:
        return Value(h, &light->Specular, sizeof(D3DCOLORVALUE));
    case 50: {
        const std::array<float, 3> attenuation{light->Light.Attenuation0, light->Light.Attenuation1,
                                               light->Light.Attenuation2};
        return Value(h, attenuation.data(), sizeof(attenuation));
    }
    case 51:
        return Float(h, light->Light.Falloff);
    case 52:
        return Float(h, light->Light.Theta);
    default:
        return Float(h, light->Light.Phi);
    }
}

// Codes 54..68: textures of the lists (each at most once per filling of the record) and
// textures handed over directly.
void TParamWriter::Textures(const TEffectParam& Entry) {
    const uint8_t code = Entry.Code;
    const D3DXHANDLE h = Entry.Handle;
    switch (code) {
    case 54:
        return ListTexture(h, params_.TextureIndex, false);
    case 55:
        return ListTexture(h, params_.NormalMapIndex, false);
    case 56:
        return ListTexture(h, params_.HeightMapIndex, false);
    case 57:
        return;
    case 64:
        return ListTexture(h, params_.EnvMapIndex, true);
    default:
        if (code <= 63)
            return ListTexture(h, params_.ExtraTextures[code - 58], false);
        return TextureObject(h, params_.TextureObjects[code - 65]);
    }
}

// Below 0 the blank texture (for a cube map: the parameter's default, as the blank texture
// is flat); an index outside its list or a free slot sets nothing and fails.
void TParamWriter::ListTexture(D3DXHANDLE Handle, int32_t& Index, bool Cube) {
    if (Index == AppliedIndex)
        return;
    IDirect3DBaseTexture9* texture = nullptr;
    bool found = true;
    if (Index < 0) {
        texture = Cube ? nullptr : engine_.BlankTexture;
    } else if (Cube) {
        const TCubicEnv* entry = engine_.CubeMaps[Index];
        found = entry != nullptr;
        texture = found ? entry->CubeTexture : nullptr;
    } else {
        const TTexture* entry = engine_.Textures[Index];
        found = entry != nullptr;
        texture = found ? entry->Texture : nullptr;
    }
    Track(found ? effect_.SetTexture(Handle, texture) : E_FAIL);
    Index = AppliedIndex;
}

void TParamWriter::TextureObject(D3DXHANDLE Handle, IDirect3DBaseTexture9*& Texture) {
    if (!Texture)
        return;
    Track(effect_.SetTexture(Handle, Texture));
    Texture->Release();
    Texture = nullptr;
}

// Codes 69..79: the object's projector. Its colours and spot power (73..76) are not the
// projector's to give: the effect keeps its own values for them. Without a projector the view
// puts every point in the middle of the picture, whichever object had one before.
void TParamWriter::Projector(const TEffectParam& Entry) {
    const TProjector* projector = engine_.Projectors[params_.ProjectorIndex];
    const D3DXHANDLE h = Entry.Handle;
    const D3DXVECTOR3 none{0, 0, 0};
    switch (Entry.Code) {
    case 69:
        return Value(h, projector ? &projector->Position : &none, sizeof(D3DXVECTOR3));
    case 70:
        return Value(h, projector ? &projector->Direction : &none, sizeof(D3DXVECTOR3));
    case 71: {
        if (projector)
            return Matrix(h, params_.World * projector->View * projector->Projection);
        const D3DXMATRIX middle(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        return Matrix(h, middle);
    }
    case 72: {
        const TTexture* picture = projector ? engine_.Textures[projector->TextureIndex] : nullptr;
        return Track(effect_.SetTexture(h, picture ? picture->Texture : engine_.BlankTexture));
    }
    default:
        return;
    }
}

} // namespace

bool TEngine::ApplyEffectParams(TEffectParams& Params, const TArrEffectParam& Table, bool PostProcess) {
    if (Params.EffectIndex == -1)
        return false;
    const TEffectFile* file = PostProcess ? PostProcessEffect.get() : EffectFiles[Params.EffectIndex];
    if (!file || !file->Effect)
        return false;
    TParamWriter writer(*this, *file->Effect, Params);
    for (const TEffectParam& entry : Table.empty() ? file->Params : Table)
        writer.Apply(entry);
    return writer.Ok();
}

} // namespace engine

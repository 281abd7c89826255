/*
 * Keeps parameter values as 32-bit words in one array and textures in one slot each, and turns
 * them into device state when a pass needs them. Setters change only these stores; BeginPass and
 * CommitChanges bind the textures, choose a program and hand a new pass state to the device. The
 * program depends on switches evaluated from the values, and each pass caches one per combination.
 * The expected order is Begin, BeginPass, setters followed by CommitChanges, EndPass, End. Begin
 * records the device state that the technique's passes change, and End puts it back.
 */
#include "effect.h"

#include "effect_program.h"
#include "os/log.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace d3d {

namespace {

// Shared by all effects, so pass states handed over by different effects get different serials
// too.
std::atomic<uint64_t> nextPassSerial{1};

// Accepts nullptr, so the result of a failed lookup can be passed straight in. Callers that want
// one scalar type give it twice.
bool Is(const TEffectParameterNode* node, TEffectScalar a, TEffectScalar b) {
    return node && node->IsSingle() && (node->Type->Scalar == a || node->Type->Scalar == b);
}

// A handle is simply the address of a parameter node or technique, so it holds only while that
// object stays where it is; nullptr stays a null handle.
D3DXHANDLE Handle(const void* object) {
    return static_cast<D3DXHANDLE>(object);
}

// Indexed by TDefaultTexture, so the order here has to follow that enumeration.
constexpr D3DCOLOR kDefaultColours[] = {0xFFFFFFFF, 0xFF000000, 0xFF8080FF}; // white, black, flat normal

// Makes a texture of a single texel and gives its one reference to the caller. The managed pool
// lets it outlive a device reset, which is why OnLostDevice leaves the default textures alone.
IDirect3DBaseTexture9* MakeDefaultTexture(IDirect3DDevice9* device, TDefaultTexture kind, bool cube) {
    const D3DCOLOR colour = kDefaultColours[size_t(kind)];
    D3DLOCKED_RECT locked;
    if (cube) {
        IDirect3DCubeTexture9* texture = nullptr;
        if (FAILED(device->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
            return nullptr;
        for (DWORD face = 0; face < 6; ++face)
            if (SUCCEEDED(texture->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0))) {
                std::memcpy(locked.pBits, &colour, sizeof colour);
                texture->UnlockRect(D3DCUBEMAP_FACES(face), 0);
            }
        return texture;
    }
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
        return nullptr;
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        std::memcpy(locked.pBits, &colour, sizeof colour);
        texture->UnlockRect(0);
    }
    return texture;
}

// Level 0 answers for the whole texture. The casts hold because SetTexture admits only cube and
// flat textures, each checked by its type.
D3DPOOL TexturePool(IDirect3DBaseTexture9* texture) {
    D3DSURFACE_DESC desc{};
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
        static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
    else
        static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
    return desc.Pool;
}

// The new reference is taken before the old one is dropped: setting the texture a slot already
// holds could otherwise destroy it when the slot has the last reference.
void Replace(IDirect3DBaseTexture9*& slot, IDirect3DBaseTexture9* texture) {
    if (texture)
        texture->AddRef();
    if (slot)
        slot->Release();
    slot = texture;
}

} // namespace

// The initialisers depend on the order of the members in the class: parameters_ and switches_ are
// built from description_, and values_ and textures_ from parameters_. Moving a declaration there
// would make one of them read an object not yet built.
TEffect::TEffect(TDeviceBase* device, TEffectDescription description, const std::string& defines)
    : device_(device), description_(std::move(description)), parameters_(description_),
      switches_(description_, parameters_), defines_(defines), values_(parameters_.Initial()),
      textures_(parameters_.Textures().size(), nullptr) {
    device_->AddRef();
    // textureDefaults_ is indexed by slot, so this relies on slots being numbered in the order the
    // texture parameters are declared.
    for (const TEffectParameterDecl& decl : description_.Parameters)
        if (description_.Types[decl.Declared.Type].IsTexture())
            textureDefaults_.push_back(decl.Default);
    for (const TEffectTechniqueDecl& technique : description_.Techniques) {
        TTechnique& added = techniques_.emplace_back(TTechnique{&technique, {}});
        for (const TEffectPassDecl& pass : technique.Passes) {
            const uint32_t initial = switches_.Evaluate(values_);
            added.Passes.push_back(
                {&pass,
                 {{initial, std::make_shared<const TEffectProgramSource>(MakeEffectProgram(
                                description_, parameters_, pass, defines_ + switches_.Defines(initial)))}}});
        }
    }
    // Taken after the loop because growing techniques_ would move its elements. The list does not
    // change from here on, so current_ and the technique handles stay valid. There has to be at
    // least one technique.
    current_ = &techniques_.front();
}

// An open Begin is closed first, since restoring needs the device and drops the saved texture
// references. The device's own reference goes last.
TEffect::~TEffect() {
    if (begun_)
        End();
    for (IDirect3DBaseTexture9* texture : textures_)
        if (texture)
            texture->Release();
    for (IDirect3DBaseTexture9* texture : defaults_)
        if (texture)
            texture->Release();
    device_->Release();
}

HRESULT TEffect::Prepare(std::string& error) {
    // A texture's slot is also its stage on the device, so the number of declared textures is
    // limited even if no single pass samples them all.
    if (parameters_.Textures().size() > kMaxTextureStages) {
        error = "the effect declares " + std::to_string(parameters_.Textures().size()) +
                " textures; at most " + std::to_string(kMaxTextureStages) + " are drawn";
        return D3DXERR_INVALIDDATA;
    }
    for (const TTechnique& technique : techniques_)
        for (const TPass& pass : technique.Passes) {
            std::string log;
            // The front entry is the combination of the initial values. Others are prepared by
            // Build when a pass first needs them, so a refusal there shows up only while drawing.
            if (FAILED(device_->PrepareEffectProgram(pass.Built.front().second, log))) {
                error = "technique " + technique.Decl->Name + ", pass " + pass.Decl->Name + ": " + log;
                return D3DXERR_INVALIDDATA;
            }
        }
    return S_OK;
}

HRESULT TEffect::GetDevice(IDirect3DDevice9** ppDevice) {
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return S_OK;
}

// ---- handles

const TEffectParameterNode* TEffect::Parameter(D3DXHANDLE handle) const {
    // Technique handles are turned away first: the name lookup below would otherwise read the
    // bytes of a TTechnique as text.
    if (!handle || Technique(handle))
        return nullptr;
    if (const TEffectParameterNode* node = parameters_.FromHandle(handle))
        return node;
    return parameters_.Find(handle); // a handle may be the parameter's name
}

const TEffectParameterNode* TEffect::Single(D3DXHANDLE handle, TEffectScalar a, TEffectScalar b) const {
    const TEffectParameterNode* node = Parameter(handle);
    return Is(node, a, b) ? node : nullptr;
}

const TEffect::TTechnique* TEffect::Technique(D3DXHANDLE handle) const {
    if (!handle)
        return nullptr;
    // Compares addresses without reading through the handle, so a name passed as a handle just
    // matches nothing.
    for (const TTechnique& technique : techniques_)
        if (Handle(&technique) == handle)
            return &technique;
    return nullptr;
}

D3DXHANDLE TEffect::GetParameterByName(D3DXHANDLE hParent, const char* pName) {
    if (!pName)
        return nullptr;
    if (!hParent)
        return Handle(parameters_.Find(pName));
    const TEffectParameterNode* parent = Parameter(hParent);
    return parent ? Handle(TEffectParameters::Member(*parent, pName)) : nullptr;
}

D3DXHANDLE TEffect::GetParameterElement(D3DXHANDLE hParent, UINT Index) {
    if (!hParent)
        return Handle(parameters_.TopLevel(Index));
    const TEffectParameterNode* parent = Parameter(hParent);
    // Only arrays are indexed; a struct's members are reached by name through GetParameterByName.
    if (!parent || !parent->Elements || Index >= parent->Children.size())
        return nullptr;
    return Handle(parent->Children[Index]);
}

D3DXHANDLE TEffect::GetTechniqueByName(const char* pName) {
    if (!pName)
        return nullptr;
    for (const TTechnique& technique : techniques_)
        if (technique.Decl->Name == pName)
            return Handle(&technique);
    return nullptr;
}

HRESULT TEffect::SetTechnique(D3DXHANDLE hTechnique) {
    const TTechnique* technique = Technique(hTechnique);
    if (!technique && hTechnique)
        technique = Technique(GetTechniqueByName(hTechnique)); // a handle may be the name
    // Refused between Begin and End, because the saved state was collected from the current
    // technique's passes and pass_ may point into them.
    if (!technique || begun_)
        return D3DERR_INVALIDCALL;
    current_ = technique;
    return S_OK;
}

D3DXHANDLE TEffect::GetCurrentTechnique() {
    return Handle(current_);
}

// ---- drawing

void TEffect::Save(DWORD flags) {
    // saved_ stays empty in this case, so the Restore in End changes nothing.
    if (flags & D3DXFX_DONOTSAVESTATE)
        return;
    auto saved = [](const auto& list, const auto& key) {
        return std::find(list.begin(), list.end(), key) != list.end();
    };
    std::vector<D3DRENDERSTATETYPE> states;
    std::vector<std::pair<DWORD, D3DSAMPLERSTATETYPE>> samplers;
    // Every pass is scanned, as Begin cannot know which ones will be drawn. A state set by several
    // passes is listed once.
    for (const TPass& pass : current_->Passes) {
        for (const TEffectRenderState& state : pass.Decl->RenderStates)
            if (!saved(states, state.State))
                states.push_back(state.State);
        // Skips the sampler states only; render states and textures are still saved.
        if (flags & D3DXFX_DONOTSAVESAMPLERSTATE)
            continue;
        for (const TEffectSamplerState& state : pass.Decl->SamplerStates) {
            // The sampler unit is the slot of the texture it names, so that name has to be a
            // declared parameter. SetPassStates works out the unit in the same way.
            const std::pair<DWORD, D3DSAMPLERSTATETYPE> key{
                DWORD(parameters_.Find(state.Texture)->TextureSlot), state.Type};
            if (!saved(samplers, key))
                samplers.push_back(key);
        }
    }
    for (D3DRENDERSTATETYPE state : states) {
        DWORD value = 0;
        device_->GetRenderState(state, &value);
        saved_.RenderStates.emplace_back(state, value);
    }
    for (const auto& [unit, type] : samplers) {
        DWORD value = 0;
        device_->GetSamplerState(unit, type, &value);
        saved_.SamplerStates.emplace_back(unit, type, value);
    }
    // All slots are saved because BindTextures writes all of them. GetTexture adds a reference to
    // each texture it returns, which Restore releases.
    saved_.Textures.resize(textures_.size(), nullptr);
    for (DWORD unit = 0; unit < textures_.size(); ++unit)
        device_->GetTexture(unit, &saved_.Textures[unit]);
}

void TEffect::Restore() {
    for (const auto& [state, value] : saved_.RenderStates)
        device_->SetRenderState(state, value);
    for (const auto& [unit, type, value] : saved_.SamplerStates)
        device_->SetSamplerState(unit, type, value);
    for (DWORD unit = 0; unit < saved_.Textures.size(); ++unit) {
        // The saved reference is dropped only once the texture is back on the device, so it cannot
        // be destroyed in between.
        device_->SetTexture(unit, saved_.Textures[unit]);
        if (saved_.Textures[unit])
            saved_.Textures[unit]->Release();
    }
    // Save appends to these lists, so they have to be empty before the next Begin.
    saved_ = {};
}

HRESULT TEffect::Begin(UINT* pPasses, DWORD Flags) {
    if (begun_)
        return D3DERR_INVALIDCALL;
    Save(Flags);
    begun_ = true;
    if (pPasses)
        *pPasses = UINT(current_->Passes.size());
    return S_OK;
}

IDirect3DBaseTexture9* TEffect::DefaultTexture(size_t slot) {
    const bool cube = parameters_.Textures()[slot]->Type->Scalar == TEffectScalar::TextureCube;
    const TDefaultTexture kind = textureDefaults_[slot];
    // Two entries per kind, flat then cube: kind 2 as a cube is at 2 * 2 + 1 = 5, the last of the
    // six. The array keeps the reference until the destructor; if creation fails the entry stays
    // null and the next call tries again.
    IDirect3DBaseTexture9*& made = defaults_[size_t(kind) * 2 + (cube ? 1 : 0)];
    if (!made)
        made = MakeDefaultTexture(device_, kind, cube);
    return made;
}

// Fills the unset slots with their declared defaults, so a pass does not sample a texture left
// there by earlier drawing.
void TEffect::BindTextures() {
    for (size_t slot = 0; slot < textures_.size(); ++slot)
        device_->SetTexture(DWORD(slot), textures_[slot] ? textures_[slot] : DefaultTexture(slot));
}

// The result points into pass.Built and holds only until the next entry is added, which may move
// the list; ProgramFor copies the shared pointer at once.
const std::shared_ptr<const TEffectProgramSource>* TEffect::Build(const TPass& pass, uint32_t combination) {
    // An entry with a null program records an earlier refusal. Finding it ends the search, so a
    // refused combination is neither built nor logged again.
    for (const auto& [built, program] : pass.Built)
        if (built == combination)
            return program ? &program : nullptr;
    auto program = std::make_shared<const TEffectProgramSource>(
        MakeEffectProgram(description_, parameters_, *pass.Decl, defines_ + switches_.Defines(combination)));
    std::string log;
    if (FAILED(device_->PrepareEffectProgram(program, log))) {
        os::Log("effect: technique " + current_->Decl->Name + ", pass " + pass.Decl->Name + " with " +
                (combination == switches_.AllOn() ? std::string("every switch on")
                                                  : "switches " + switches_.Off(combination) + " off") +
                " refused: " + log);
        program = nullptr; // not tried again
    }
    auto& added = pass.Built.emplace_back(combination, std::move(program)).second;
    return added ? &added : nullptr;
}

std::shared_ptr<const TEffectProgramSource> TEffect::ProgramFor(const TPass& pass) {
    // Evaluated anew on each call, so changing a value that drives a switch selects another
    // program at the next BeginPass or CommitChanges.
    if (const auto* program = Build(pass, switches_.Evaluate(values_)))
        return *program;
    // Every switch on draws the same, only slower; should even that be refused, there is no
    // program and the device refuses the draw.
    if (const auto* program = Build(pass, switches_.AllOn()))
        return *program;
    return nullptr;
}

// Makes a new state object each time instead of editing the previous one, which the device may
// still share. Textures are not part of it, so BindTextures has to run as well.
void TEffect::HandToDevice() {
    auto state = std::make_shared<TEffectPassState>();
    state->Technique = current_->Decl->Name;
    state->Pass = pass_->Decl->Name;
    state->Program = ProgramFor(*pass_);
    state->Uniforms = parameters_.Uniforms();
    state->Values = values_;
    state->Serial = nextPassSerial++;
    device_->SetEffectPass(std::move(state));
}

void TEffect::SetPassStates(const TPass& pass) {
    for (const TEffectRenderState& state : pass.Decl->RenderStates)
        device_->SetRenderState(state.State, state.Value);
    for (const TEffectSamplerState& state : pass.Decl->SamplerStates)
        device_->SetSamplerState(DWORD(parameters_.Find(state.Texture)->TextureSlot), state.Type,
                                 state.Value);
}

// One pass can be open at a time. pass_ is set before the hand-over because HandToDevice reads it.
HRESULT TEffect::BeginPass(UINT Pass) {
    if (!begun_ || pass_ || Pass >= current_->Passes.size())
        return D3DERR_INVALIDCALL;
    pass_ = &current_->Passes[Pass];
    SetPassStates(*pass_);
    BindTextures();
    HandToDevice();
    return S_OK;
}

// Sends textures and values again but not the pass's render and sampler states, which stay as
// BeginPass set them. If a switch has changed, this may build a program in the middle of drawing.
HRESULT TEffect::CommitChanges() {
    if (!pass_)
        return S_OK; // BeginPass hands the values over
    BindTextures();
    HandToDevice();
    return S_OK;
}

HRESULT TEffect::EndPass() {
    if (!pass_)
        return D3DERR_INVALIDCALL;
    // Takes the effect off the device but leaves the render states, samplers and textures in
    // place; End restores those.
    pass_ = nullptr;
    device_->SetEffectPass(nullptr);
    return S_OK;
}

HRESULT TEffect::End() {
    if (!begun_)
        return D3DERR_INVALIDCALL;
    // Closing an open pass here lets the destructor and OnLostDevice call End alone at any point
    // of the bracket.
    if (pass_)
        EndPass();
    Restore();
    begun_ = false;
    return S_OK;
}

// ---- values

HRESULT TEffect::SetFloat(D3DXHANDLE hParameter, float f) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Float, TEffectScalar::Float);
    if (!node)
        return D3DERR_INVALIDCALL;
    // Offset counts 32-bit words, and the float's bit pattern is stored unchanged: 1.0f becomes
    // 0x3F800000.
    values_[node->Offset] = std::bit_cast<uint32_t>(f);
    return S_OK;
}

HRESULT TEffect::SetBool(D3DXHANDLE hParameter, BOOL b) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Bool, TEffectScalar::Int);
    if (!node)
        return D3DERR_INVALIDCALL;
    // Stored as exactly 1 or 0, whatever nonzero value BOOL carried; an int parameter gets the
    // same.
    values_[node->Offset] = b ? 1 : 0;
    return S_OK;
}

HRESULT TEffect::SetInt(D3DXHANDLE hParameter, INT n) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Int, TEffectScalar::Bool);
    if (!node)
        return D3DERR_INVALIDCALL;
    // For n = 5 a bool parameter stores 1 and an int one stores 5. Negative numbers keep their
    // bits, and GetInt turns them back.
    values_[node->Offset] = node->Type->Scalar == TEffectScalar::Bool ? (n != 0) : uint32_t(n);
    return S_OK;
}

// Copies raw bytes, also into whole arrays and structs, since it does not ask for a single
// parameter. Fewer bytes than the parameter holds leave the rest unchanged; more are refused.
// Nothing is converted, so the caller's layout has to match the stored words.
HRESULT TEffect::SetValue(D3DXHANDLE hParameter, const void* pData, UINT Bytes) {
    const TEffectParameterNode* node = Parameter(hParameter);
    if (!node || !pData || node->TextureSlot >= 0 || Bytes > node->Words * sizeof(uint32_t))
        return D3DERR_INVALIDCALL;
    std::memcpy(values_.data() + node->Offset, pData, Bytes);
    return S_OK;
}

HRESULT TEffect::SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Float, TEffectScalar::Float);
    if (!node || !pVector || node->Words > 4)
        return D3DERR_INVALIDCALL;
    // Copies only as many components as the parameter has: one of 3 words takes 12 bytes and
    // ignores w.
    std::memcpy(values_.data() + node->Offset, pVector, node->Words * sizeof(float));
    return S_OK;
}

HRESULT TEffect::SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Float, TEffectScalar::Float);
    // Exactly 16 words are required, and they are copied in memory order without transposing.
    if (!node || !pMatrix || node->Words != 16)
        return D3DERR_INVALIDCALL;
    std::memcpy(values_.data() + node->Offset, pMatrix, 16 * sizeof(float));
    return S_OK;
}

HRESULT TEffect::SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) {
    const TEffectParameterNode* node = Parameter(hParameter);
    if (!node || node->TextureSlot < 0)
        return D3DERR_INVALIDCALL;
    // The type is checked here because TexturePool later casts by it. nullptr is accepted and
    // returns the slot to its default texture.
    if (pTexture) {
        const D3DRESOURCETYPE wanted =
            node->Type->Scalar == TEffectScalar::TextureCube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
        if (pTexture->GetType() != wanted)
            return D3DERR_INVALIDCALL;
    }
    Replace(textures_[size_t(node->TextureSlot)], pTexture);
    return S_OK;
}

HRESULT TEffect::GetFloat(D3DXHANDLE hParameter, float* pf) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Float, TEffectScalar::Float);
    if (!node || !pf)
        return D3DERR_INVALIDCALL;
    *pf = std::bit_cast<float>(values_[node->Offset]);
    return S_OK;
}

HRESULT TEffect::GetBool(D3DXHANDLE hParameter, BOOL* pb) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Bool, TEffectScalar::Int);
    if (!node || !pb)
        return D3DERR_INVALIDCALL;
    *pb = values_[node->Offset] != 0;
    return S_OK;
}

HRESULT TEffect::GetInt(D3DXHANDLE hParameter, INT* pn) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Int, TEffectScalar::Bool);
    if (!node || !pn)
        return D3DERR_INVALIDCALL;
    *pn = INT(values_[node->Offset]);
    return S_OK;
}

HRESULT TEffect::GetValue(D3DXHANDLE hParameter, void* pData, UINT Bytes) {
    const TEffectParameterNode* node = Parameter(hParameter);
    if (!node || !pData || node->TextureSlot >= 0 || Bytes > node->Words * sizeof(uint32_t))
        return D3DERR_INVALIDCALL;
    std::memcpy(pData, values_.data() + node->Offset, Bytes);
    return S_OK;
}

HRESULT TEffect::GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Float, TEffectScalar::Float);
    if (!node || !pVector || node->Words > 4)
        return D3DERR_INVALIDCALL;
    *pVector = D3DXVECTOR4(0, 0, 0, 0);
    // Components the parameter lacks stay 0 from the line above: a 2-word parameter holding 3 and
    // 4 gives (3, 4, 0, 0).
    std::memcpy(static_cast<void*>(pVector), values_.data() + node->Offset, node->Words * sizeof(float));
    return S_OK;
}

HRESULT TEffect::GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) {
    const TEffectParameterNode* node = Single(hParameter, TEffectScalar::Float, TEffectScalar::Float);
    if (!node || !pMatrix || node->Words != 16)
        return D3DERR_INVALIDCALL;
    std::memcpy(static_cast<void*>(pMatrix), values_.data() + node->Offset, 16 * sizeof(float));
    return S_OK;
}

// Gives the caller a reference of its own. A slot with nothing set answers nullptr, not the
// default texture drawn in its place.
HRESULT TEffect::GetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9** ppTexture) {
    const TEffectParameterNode* node = Parameter(hParameter);
    if (!node || node->TextureSlot < 0 || !ppTexture)
        return D3DERR_INVALIDCALL;
    *ppTexture = textures_[size_t(node->TextureSlot)];
    if (*ppTexture)
        (*ppTexture)->AddRef();
    return S_OK;
}

// ---- device life

HRESULT TEffect::OnLostDevice() {
    // Ending first also drops the references taken by Save, which could otherwise hold
    // default-pool textures through the reset.
    if (begun_)
        End();
    // Default-pool textures have to be released before a Direct3D 9 device can be reset, so the
    // caller must set them again afterwards. Textures from other pools keep their slots.
    for (IDirect3DBaseTexture9*& texture : textures_)
        if (texture && TexturePool(texture) == D3DPOOL_DEFAULT)
            Replace(texture, nullptr);
    return S_OK;
}

// Nothing to rebuild: the values are in values_, and the textures kept by OnLostDevice are outside
// the default pool.
HRESULT TEffect::OnResetDevice() {
    return S_OK;
}

} // namespace d3d

// Walking, finding, counting and freeing the frames of a hierarchy.
#include "d3dx_hierarchy.h"

#include <cstring>
#include <set>
#include <string>

namespace d3d {

namespace {

bool Named(const D3DXFRAME* frame) {
    return frame->Name && frame->Name[0];
}

} // namespace

HRESULT D3DXFrameDestroy(D3DXFRAME* pFrameRoot, ID3DXAllocateHierarchy* pAlloc) {
    if (!pFrameRoot || !pAlloc)
        return D3DERR_INVALIDCALL;
    HRESULT result = S_OK;
    for (D3DXFRAME* frame = pFrameRoot; frame;) {
        D3DXFRAME* sibling = frame->pFrameSibling;
        if (frame->pFrameFirstChild) {
            const HRESULT hr = D3DXFrameDestroy(frame->pFrameFirstChild, pAlloc);
            result = FAILED(result) ? result : hr;
        }
        for (D3DXMESHCONTAINER* container = frame->pMeshContainer; container;) {
            D3DXMESHCONTAINER* next = container->pNextMeshContainer;
            const HRESULT hr = pAlloc->DestroyMeshContainer(container);
            result = FAILED(result) ? result : hr;
            container = next;
        }
        const HRESULT hr = pAlloc->DestroyFrame(frame);
        result = FAILED(result) ? result : hr;
        frame = sibling;
    }
    return result;
}

D3DXFRAME* D3DXFrameFind(const D3DXFRAME* pFrameRoot, const char* Name) {
    if (!Name)
        return nullptr;
    for (const D3DXFRAME* frame = pFrameRoot; frame; frame = frame->pFrameSibling) {
        if (frame->Name && std::strcmp(frame->Name, Name) == 0)
            return const_cast<D3DXFRAME*>(frame);
        if (D3DXFRAME* found = D3DXFrameFind(frame->pFrameFirstChild, Name))
            return found;
    }
    return nullptr;
}

UINT D3DXFrameNumNamedMatrices(const D3DXFRAME* pFrameRoot) {
    UINT count = 0;
    for (const D3DXFRAME* frame = pFrameRoot; frame; frame = frame->pFrameSibling)
        count += (Named(frame) ? 1 : 0) + D3DXFrameNumNamedMatrices(frame->pFrameFirstChild);
    return count;
}

namespace {

HRESULT RegisterNamed(D3DXFRAME* frames, ID3DXAnimationController* controller, std::set<std::string>& taken) {
    for (D3DXFRAME* frame = frames; frame; frame = frame->pFrameSibling) {
        if (Named(frame) && taken.insert(frame->Name).second) {
            const HRESULT hr = controller->RegisterAnimationOutput(frame->Name, &frame->TransformationMatrix,
                                                                   nullptr, nullptr, nullptr);
            if (FAILED(hr))
                return hr;
        }
        if (frame->pFrameFirstChild) {
            const HRESULT hr = RegisterNamed(frame->pFrameFirstChild, controller, taken);
            if (FAILED(hr))
                return hr;
        }
    }
    return S_OK;
}

} // namespace

HRESULT D3DXFrameRegisterNamedMatrices(D3DXFRAME* pFrameRoot, ID3DXAnimationController* pAnimController) {
    if (!pAnimController)
        return D3DERR_INVALIDCALL;
    std::set<std::string> taken;
    return RegisterNamed(pFrameRoot, pAnimController, taken);
}

} // namespace d3d

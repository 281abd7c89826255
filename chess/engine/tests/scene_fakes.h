// Recording stand-ins for the scene classes: each notes its lost, reset and destroy calls
// in one shared journal, and a reset can be told to fail.
#pragma once

#include "engine/object_list.h"
#include "engine/scene_factories.h"
#include "groundless_terrain.h"

#include <string>
#include <vector>

namespace engine::testing {

using Journal = std::vector<std::string>;

// What every fake shares: a name for the journal and a reset result.
struct TRecording {
    // The journal is kept by reference and the destructor still writes to it, so it must outlive
    // the fakes.
    TRecording(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    // TRecording is the last base of the fakes, so this runs after a derived destructor's body and
    // before the scene base goes: a FakeMesh has given back its file before its free entry
    // appears.
    ~TRecording() { journal_.push_back("free " + name_); }
    void Lost() { journal_.push_back("lose " + name_); }
    // The entry is made before the result is returned, so a reset told to fail still shows in the
    // journal.
    HRESULT Reset() {
        journal_.push_back("reset " + name_);
        return ResetResult;
    }
    Journal& journal_;
    std::string name_;
    HRESULT ResetResult = 0;
};

// The top bit is set, so as an HRESULT it is negative and counts as a failure; assign it to
// ResetResult.
constexpr HRESULT kResetFails = static_cast<HRESULT>(0x80004005u);

template <class Base> struct TFakeRenderobject : Base, TRecording {
    TFakeRenderobject(Journal& journal, std::string name, int32_t index, uint8_t kind)
        : Base(index, kind), TRecording(journal, std::move(name)) {}
    int32_t Render() override { return 0; }
    // The comma runs Lost, which returns nothing, then yields 0: ResetResult has no say in losing
    // the device.
    HRESULT OnLostDevice() override { return Lost(), 0; }
    HRESULT OnResetDevice() override { return Reset(); }
};

// A mesh object; built on a shared file of the given list, it holds one use of it as the
// real ones do.
struct FakeMesh : TFakeRenderobject<TD3DObject> {
    // Without a list, file is just the number GetXFileIndex reports. With one it must be a valid
    // index, as the default -1 would be looked up too.
    FakeMesh(Journal& journal, std::string name, int32_t index, uint8_t kind,
             TObjectList<TXFile>* files = nullptr, int32_t file = -1)
        : TFakeRenderobject(journal, std::move(name), index, kind), files_(files), file_(file) {
        if (files_)
            (*files_)[file_]->IncUse();
    }
    // Looks the file up again by index, so the list must outlive the mesh and keep the same file
    // in that place.
    ~FakeMesh() override {
        if (files_)
            (*files_)[file_]->DecUse();
    }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, int32_t&,
                      uint8_t) override {
        return false;
    }
    int32_t GetXFileIndex() override { return file_; }

private:
    TObjectList<TXFile>* files_;
    int32_t file_;
};

struct FakeTerrain : TGroundlessTerrain<TFakeRenderobject<TD3DTerrain>> {
    using TGroundlessTerrain::TGroundlessTerrain;
    // Covers the square [-Half, Half] on x and z; nothing while Half is negative.
    bool ContainsPoint(float X, float Z) override {
        // Edges count as inside. With Half at -1, X would have to be >= 1 and <= -1 at once.
        return X >= -Half && X <= Half && Z >= -Half && Z <= Half;
    }
    float Half = -1;
};

struct FakeSimpleObj : TFakeRenderobject<TSimpleObj> {
    using TFakeRenderobject::TFakeRenderobject;
    void SetLighting(bool) override {}
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, uint8_t,
                      bool) override {
        return false;
    }
};

struct FakeMeshPool : TFakeRenderobject<TD3DMeshPool> {
    FakeMeshPool(Journal& journal) : TFakeRenderobject(journal, "mesh pool", 0, 24) {}
};

// The inherited constructor takes only journal and name, and leaves TD3DWater default constructed.
struct FakeWater : TD3DWater, TRecording {
    using TRecording::TRecording;
    void Update() override {}
    int32_t Render() override { return 0; }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, uint8_t,
                      bool) override {
        return false;
    }
    void OnLostDevice() override { Lost(); }
    HRESULT OnResetDevice() override { return Reset(); }
};

struct FakeLight : TD3DLight, TRecording {
    using TRecording::TRecording;
    void SetEnabled(bool On) override { Enabled = On; }
    void OnLostDevice() override { Lost(); }
    HRESULT OnResetDevice() override { return Reset(); }
};

struct FakeXFile : TXFile, TRecording {
    FakeXFile(Journal& journal, const std::string& name) : TXFile(name), TRecording(journal, name) {}
    void GetScale(uint8_t, D3DXVECTOR3&) override {}
    void SetScale(const D3DXVECTOR3&) override {}
    void SetShadowMeshDetail(float) override {}
    void OnLostDevice() override { Lost(); }
    // The result is dropped, as the method returns nothing: setting ResetResult has no effect here
    // beyond the journal entry.
    void OnResetDevice() override { Reset(); }
};

struct FakeMirror : TD3DEnvMirror, TRecording {
    using TRecording::TRecording;
    int32_t BeginReflection() override { return 1; }
    void EndReflection() override {}
    bool IsCameraBehind() override { return false; }
    void RenderSurface() override {}
    void OnLostDevice() override { Lost(); }
    void OnResetDevice() override { Reset(); }
};

struct FakeEditor : TFEdit {
    void ShowPickedObject() override {}
};

} // namespace engine::testing

// Render objects that write their updates and draws into a shared log, for the frame loop's
// tests: "update <name>" and "draw <name>"; an image array draws as "<name>(i, j)" with the
// instances listed for that draw.
#pragma once

#include "engine/engine.h"
#include "groundless_terrain.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::testing {

using FrameLog = std::vector<std::string>;

template <class Base> struct TLogged : Base {
    TLogged(FrameLog& log, std::string name, int32_t index, uint8_t kind)
        : Base(index, kind), log_(log), name_(std::move(name)) {}
    int32_t Render() override {
        const uint8_t flags = Engine ? Engine->RenderFlags : 0;
        log_.push_back("draw " + name_ + (LogFlags && flags ? " flags " + std::to_string(flags) : ""));
        return 2;
    }
    void Update() override {
        log_.push_back("update " + name_);
        if (OnUpdate)
            OnUpdate();
    }
    std::function<void()> OnUpdate;
    bool LogFlags = false; // a draw under render flags names them

protected:
    FrameLog& log_;
    std::string name_;
};

struct LoggedMesh : TLogged<TD3DObject> {
    using TLogged::TLogged;
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, int32_t&,
                      uint8_t) override {
        return false;
    }
    int32_t GetXFileIndex() override { return -1; }
};

struct LoggedModel : TLogged<TD3DMD2> {
    using TLogged::TLogged;
    void RefreshMatrix() override {}
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, uint8_t,
                      bool) override {
        return false;
    }
    int32_t GetModelIndex() override { return -1; }
};

struct LoggedTerrain : TGroundlessTerrain<TLogged<TD3DTerrain>> {
    using TGroundlessTerrain::TGroundlessTerrain;
    bool ContainsPoint(float, float) override { return false; }
};

struct LoggedSimple : TLogged<TSimpleObj> {
    using TLogged::TLogged;
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, uint8_t,
                      bool) override {
        return false;
    }
};

struct LoggedParticles : TLogged<TParticlesystem> {
    using TLogged::TLogged;
    void SetVelocityScale(const D3DXVECTOR3&) override {}
};

// Instances with their own sort keys; a draw names the instances listed for it.
struct LoggedImageArray : TLogged<TImageArray> {
    LoggedImageArray(FrameLog& log, std::string name, int32_t index, std::vector<float> keys)
        : TLogged(log, std::move(name), index, KIND_IMAGEARRAY), keys_(std::move(keys)) {
        Transparent = true;
        InstanceCount = int32_t(keys_.size());
    }
    void SetImageSize(float, float) override {}
    void GetInstance(int32_t Index, TImageInstance& Instance) override {
        Instance.Visible = true;
        Instance.SortKey = keys_[size_t(Index)];
    }
    void AddDrawIndex(int32_t InstanceIndex) override { listed_.push_back(InstanceIndex); }
    int32_t Render() override {
        std::string text = name_ + "(";
        for (size_t i = 0; i < listed_.size(); ++i)
            text += (i ? ", " : "") + std::to_string(listed_[i]);
        log_.push_back(text + ")");
        listed_.clear();
        return 2;
    }

private:
    std::vector<float> keys_;
    std::vector<int32_t> listed_;
};

// A mirror whose reflection is always set up; the camera may be behind it.
struct LoggedMirror : TD3DEnvMirror {
    explicit LoggedMirror(FrameLog& log) : log_(log) {}
    int32_t BeginReflection() override {
        log_.push_back("begin reflection");
        return 0;
    }
    void EndReflection() override { log_.push_back("end reflection"); }
    bool IsCameraBehind() override { return Behind; }
    void RenderSurface() override { log_.push_back("mirror surface"); }
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    bool Behind = false;

private:
    FrameLog& log_;
};

} // namespace engine::testing

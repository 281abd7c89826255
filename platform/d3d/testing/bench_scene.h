// What the device benchmarks share: a headless GL device with a 1280 x 1024 back buffer, a
// round piece-like mesh with texture coordinates, flat and checkered textures, the light of
// the board, and the end of a frame.
#pragma once

#include "d3d/d3dx_math.h"
#include "d3d_testing/gl_headless_device.h"

#include <string>
#include <vector>

namespace d3d {

constexpr UINT kBenchWidth = 1280;
constexpr UINT kBenchHeight = 1024;

class TBenchDevice {
public:
    TBenchDevice();
    ~TBenchDevice();
    TBenchDevice(const TBenchDevice&) = delete;
    TBenchDevice& operator=(const TBenchDevice&) = delete;

    // nullptr when no GL device could be made; Error() says why.
    TGLDevice* Device() const { return device_; }
    const std::string& Error() const { return error_; }

private:
    TGLDirect3D* direct3D_ = nullptr;
    TGLDevice* device_ = nullptr;
    std::string error_;
};

// An indexed triangle list in a vertex and an index buffer of the managed pool.
class TBenchMesh {
public:
    // A body of revolution one unit high, slices x stacks quads (2 x slices x stacks faces),
    // its faces clockwise seen from outside.
    TBenchMesh(IDirect3DDevice9* device, UINT slices, UINT stacks);
    ~TBenchMesh();
    TBenchMesh(const TBenchMesh&) = delete;
    TBenchMesh& operator=(const TBenchMesh&) = delete;

    UINT FaceCount() const { return faces_; }
    // The geometry as it went into the buffers, for whoever needs it on the CPU (shadow
    // volumes). The seam's vertices appear twice, at the start and the end of each ring.
    const std::vector<TLitVertex>& Vertices() const { return cpuVertices_; }
    const std::vector<uint16_t>& Indices() const { return cpuIndices_; }
    // Sets the buffers and the FVF, then draws.
    void Draw(IDirect3DDevice9* device) const;

private:
    IDirect3DVertexBuffer9* vertices_ = nullptr;
    IDirect3DIndexBuffer9* indices_ = nullptr;
    UINT vertexCount_ = 0, faces_ = 0;
    std::vector<TLitVertex> cpuVertices_;
    std::vector<uint16_t> cpuIndices_;
};

// A managed A8R8G8B8 texture of size x size texels in squares of 8 texels of the two colours.
IDirect3DTexture9* CreateCheckerTexture(IDirect3DDevice9* device, UINT size, D3DCOLOR first, D3DCOLOR second);

// A lit material of the colour (ambient and diffuse), white specular of the power.
D3DMATERIAL9 BenchMaterial(float r, float g, float b, float power = 20);

// One directional light from above the white side and a dim point light, with ambient.
void SetBenchLights(IDirect3DDevice9* device);

// A camera above and behind the white side looking at the board's centre.
void SetBenchCamera(IDirect3DDevice9* device, D3DXMATRIX& view, D3DXMATRIX& projection);

// The CPU time the process has used so far in all its threads (the software renderer
// rasterises on every core), in seconds.
double ProcessCpuSeconds();

// Presents and waits until the renderer has finished the frame.
void FinishFrame(IDirect3DDevice9* device);

} // namespace d3d

// Small .x files and pictures written by the tests.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace scene::testing {

// One subset of a test mesh: a unit quad at height Z with this diffuse colour and texture.
struct Subset {
    float R = 1, G = 1, B = 1, A = 1;
    std::string Texture;
};

// The Mesh data object of quads side by side in x, one per subset, each in its own material.
inline std::string QuadMesh(const std::string& name, const std::vector<Subset>& subsets, float z = 0) {
    std::ostringstream s;
    const size_t n = subsets.size();
    s << "Mesh " << name << " {\n " << n * 4 << ";\n";
    for (size_t i = 0; i < n; ++i) {
        const float x = float(i);
        s << " " << x << ";0;" << z << ";, " << x << ";1;" << z << ";, " << x + 1 << ";1;" << z << ";, "
          << x + 1 << ";0;" << z << (i + 1 == n ? ";;\n" : ";,\n");
    }
    s << " " << n << ";\n";
    for (size_t i = 0; i < n; ++i)
        s << " 4;" << i * 4 << "," << i * 4 + 1 << "," << i * 4 + 2 << "," << i * 4 + 3
          << (i + 1 == n ? ";;\n" : ";,\n");
    s << " MeshNormals { 1; 0;0;-1;; " << n << ";\n";
    for (size_t i = 0; i < n; ++i)
        s << "  4;0,0,0,0" << (i + 1 == n ? ";;\n" : ";,\n");
    s << " }\n MeshTextureCoords { " << n * 4 << ";\n";
    for (size_t i = 0; i < n; ++i)
        s << "  0;1;, 0;0;, 1;0;, 1;1" << (i + 1 == n ? ";;\n" : ";,\n");
    s << " }\n";
    s << " MeshMaterialList {\n  " << n << ";\n  " << n << ";\n  ";
    for (size_t i = 0; i < n; ++i)
        s << i << (i + 1 == n ? ";\n" : ", ");
    for (const Subset& m : subsets) {
        s << "  Material {\n   " << m.R << ";" << m.G << ";" << m.B << ";" << m.A
          << ";;\n   10.0;\n   1;1;1;;\n"
          << "   0;0;0;;\n";
        if (!m.Texture.empty())
            s << "   TextureFilename { \"" << m.Texture << "\"; }\n";
        s << "  }\n";
    }
    s << " }\n}\n";
    return s.str();
}

inline std::string XText(const std::string& body) {
    return "xof 0303txt 0032\n" + body;
}

// A 24-bit 2 x 2 picture of one colour (0xRRGGBB).
inline std::string SolidBmp(uint32_t rgb) {
    std::string b = "BM";
    auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char(v >> (8 * i) & 0xFF);
    };
    auto put16 = [&b](uint16_t v) {
        b += char(v & 0xFF);
        b += char(v >> 8);
    };
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(2);
    put32(2);
    put16(1);
    put16(24);
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 2; ++x) {
            b += char(rgb & 0xFF);
            b += char(rgb >> 8 & 0xFF);
            b += char(rgb >> 16 & 0xFF);
        }
        b += std::string(2, '\0');
    }
    return b;
}

} // namespace scene::testing

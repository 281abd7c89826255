// A small skinned .x model written by the tests: two frames, Root and its child Arm (two
// units up), and Parts quads side by side in x, each skinned like this: the lower corners
// follow Root, the upper left one Arm, the upper right one half each. Two sets at 100 ticks
// per second: "Wave" moves Arm from (0, 2, 0) to (2, 2, 0) and turns it a quarter about z in
// one second; "Lift" raises Arm from (0, 2, 0) to (0, 4, 0) in two seconds. Textured: the
// quads wear "skin.bmp", and Arm carries a plain (unskinned) triangle wearing "arm.bmp".
#pragma once

#include <sstream>
#include <string>

namespace scene::testing {

inline std::string Material(const std::string& Texture) {
    std::string m = "Material { 1.0;0.2;0.2;1.0;; 5.0; 0;0;0;; 0;0;0;;";
    if (!Texture.empty())
        m += " TextureFilename { \"" + Texture + "\"; }";
    return m + " }";
}

inline std::string SkinnedQuad(int Index, bool WithBoneFrames = true, bool Textured = false) {
    const float x = float(Index) * 2;
    std::ostringstream s;
    s << " Mesh Part" << Index << " {\n  4;\n";
    s << "  " << x << ";0;0;, " << x + 1 << ";0;0;, " << x << ";2;0;, " << x + 1 << ";2;0;;\n";
    s << "  2;\n  3;0,2,1;,\n  3;1,2,3;;\n";
    s << "  MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }\n";
    s << "  MeshMaterialList { 1; 2; 0, 0;;\n   " << Material(Textured ? "skin.bmp" : "") << "\n  }\n";
    s << "  XSkinMeshHeader { 2; 2; 2; }\n";
    s << "  SkinWeights { \"Root\"; 3; 0, 1, 3; 1.0, 1.0, 0.5;\n"
         "   1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n";
    s << "  SkinWeights { \"" << (WithBoneFrames ? "Arm" : "Elbow") << "\"; 2; 2, 3; 1.0, 0.5;\n"
      << "   1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-2,0,1;; }\n";
    s << " }\n";
    return s.str();
}

inline std::string SkinnedModel(int Parts, bool WithBoneFrames = true, bool Textured = false) {
    std::ostringstream s;
    s << "xof 0303txt 0032\nAnimTicksPerSecond { 100; }\nFrame Root {\n";
    s << " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n";
    for (int i = 0; i < Parts; ++i)
        s << SkinnedQuad(i, WithBoneFrames, Textured);
    s << " Frame Arm { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,0,1;; }\n";
    if (Textured)
        s << "  Mesh Hand { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;\n"
             "   MeshNormals { 1; 0;0;-1;; 1; 3;0,0,0;; }\n"
             "   MeshMaterialList { 1; 1; 0;; "
          << Material("arm.bmp") << " }\n  }\n";
    s << " }\n}\n";
    s << "AnimationSet Wave {\n Animation {\n  { Arm }\n"
         "  AnimationKey { 0; 2; 0;4;1,0,0,0;;, 100;4;0.7071068,0,0,-0.7071068;;; }\n"
         "  AnimationKey { 2; 2; 0;3;0,2,0;;, 100;3;2,2,0;;; }\n }\n}\n";
    s << "AnimationSet Lift {\n Animation {\n  { Arm }\n"
         "  AnimationKey { 2; 2; 0;3;0,2,0;;, 200;3;0,4,0;;; }\n }\n}\n";
    return s.str();
}

} // namespace scene::testing

/*
 * Keeps the standard templates as .x text and turns that text into a template set with the same
 * parser that reads model files. The set is built on the first call of StandardTemplates and
 * shared by later callers. The ids below it repeat ids from the text in binary form, so that code
 * holding a parsed object can tell its type by comparing template ids. An id changed in one place
 * must be changed in the other, or objects of that type are no longer recognised.
 */
#include "xfile_templates.h"

#include "xfile_parser.h"

#include <cstring>

namespace d3d {

namespace {

// Dereferences the parse result unchecked, so the text must be a well-formed id; meant for the
// literals below.
GUID Guid(const char* text) {
    return *ParseGuid(text);
}

} // namespace

// The header has to be the very first bytes, so the text begins right after the opening
// parenthesis. Each template stands after those its members use, and each array size names a
// member declared earlier in the same template, because the count must be known before the array
// is read. "[...]" lets an object hold any children, a name in brackets limits them to that
// template, and no brackets means none.
const char D3DRM_XTEMPLATES[] = R"(xof 0303txt 0032
template Header {
 <3D82AB43-62DA-11CF-AB39-0020AF71E433>
 WORD major;
 WORD minor;
 DWORD flags;
}
template Vector {
 <3D82AB5E-62DA-11CF-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}
template Coords2d {
 <F6F23F44-7686-11CF-8F52-0040333594A3>
 FLOAT u;
 FLOAT v;
}
template Matrix4x4 {
 <F6F23F45-7686-11CF-8F52-0040333594A3>
 array FLOAT matrix[16];
}
template ColorRGBA {
 <35FF44E0-6C7C-11CF-8F52-0040333594A3>
 FLOAT red;
 FLOAT green;
 FLOAT blue;
 FLOAT alpha;
}
template ColorRGB {
 <D3E16E81-7835-11CF-8F52-0040333594A3>
 FLOAT red;
 FLOAT green;
 FLOAT blue;
}
template IndexedColor {
 <1630B820-7842-11CF-8F52-0040333594A3>
 DWORD index;
 ColorRGBA indexColor;
}
template TextureFilename {
 <A42790E1-7810-11CF-8F52-0040333594A3>
 STRING filename;
}
template Material {
 <3D82AB4D-62DA-11CF-AB39-0020AF71E433>
 ColorRGBA faceColor;
 FLOAT power;
 ColorRGB specularColor;
 ColorRGB emissiveColor;
 [...]
}
template MeshFace {
 <3D82AB5F-62DA-11CF-AB39-0020AF71E433>
 DWORD nFaceVertexIndices;
 array DWORD faceVertexIndices[nFaceVertexIndices];
}
template MeshTextureCoords {
 <F6F23F40-7686-11CF-8F52-0040333594A3>
 DWORD nTextureCoords;
 array Coords2d textureCoords[nTextureCoords];
}
template MeshMaterialList {
 <F6F23F42-7686-11CF-8F52-0040333594A3>
 DWORD nMaterials;
 DWORD nFaceIndexes;
 array DWORD faceIndexes[nFaceIndexes];
 [Material <3D82AB4D-62DA-11CF-AB39-0020AF71E433>]
}
template MeshNormals {
 <F6F23F43-7686-11CF-8F52-0040333594A3>
 DWORD nNormals;
 array Vector normals[nNormals];
 DWORD nFaceNormals;
 array MeshFace faceNormals[nFaceNormals];
}
template MeshVertexColors {
 <1630B821-7842-11CF-8F52-0040333594A3>
 DWORD nVertexColors;
 array IndexedColor vertexColors[nVertexColors];
}
template Mesh {
 <3D82AB44-62DA-11CF-AB39-0020AF71E433>
 DWORD nVertices;
 array Vector vertices[nVertices];
 DWORD nFaces;
 array MeshFace faces[nFaces];
 [...]
}
template FrameTransformMatrix {
 <F6F23F41-7686-11CF-8F52-0040333594A3>
 Matrix4x4 frameMatrix;
}
template Frame {
 <3D82AB46-62DA-11CF-AB39-0020AF71E433>
 [...]
}
template FloatKeys {
 <10DD46A9-775B-11CF-8F52-0040333594A3>
 DWORD nValues;
 array FLOAT values[nValues];
}
template TimedFloatKeys {
 <F406B180-7B3B-11CF-8F52-0040333594A3>
 DWORD time;
 FloatKeys tfkeys;
}
template AnimationKey {
 <10DD46A8-775B-11CF-8F52-0040333594A3>
 DWORD keyType;
 DWORD nKeys;
 array TimedFloatKeys keys[nKeys];
}
template AnimationOptions {
 <E2BF56C0-840F-11CF-8F52-0040333594A3>
 DWORD openclosed;
 DWORD positionquality;
}
template Animation {
 <3D82AB4F-62DA-11CF-AB39-0020AF71E433>
 [...]
}
template AnimationSet {
 <3D82AB50-62DA-11CF-AB39-0020AF71E433>
 [Animation <3D82AB4F-62DA-11CF-AB39-0020AF71E433>]
}
template AnimTicksPerSecond {
 <9E415A43-7BA6-4A73-8743-B73D47E88476>
 DWORD AnimTicksPerSecond;
}
template XSkinMeshHeader {
 <3CF169CE-FF7C-44AB-93C0-F78F62D172E2>
 WORD nMaxSkinWeightsPerVertex;
 WORD nMaxSkinWeightsPerFace;
 WORD nBones;
}
template VertexDuplicationIndices {
 <B8D65549-D7C9-4995-89CF-53A9A8B031E3>
 DWORD nIndices;
 DWORD nOriginalVertices;
 array DWORD indices[nIndices];
}
template SkinWeights {
 <6F0D123B-BAD2-4167-A0D0-80224F25FABB>
 STRING transformNodeName;
 DWORD nWeights;
 array DWORD vertexIndices[nWeights];
 array FLOAT weights[nWeights];
 Matrix4x4 matrixOffset;
}
)";
// Leaves out the literal's terminating zero, which is not part of the file.
const size_t D3DRM_XTEMPLATE_BYTES = sizeof(D3DRM_XTEMPLATES) - 1;

const TXTemplateSet& StandardTemplates() {
    // Parsed against an empty set, so the text must define every template it uses. The set is
    // copied out because the document is a temporary. If parsing throws, the static stays
    // uninitialised and the next call tries again.
    static const TXTemplateSet templates =
        *ParseXFile({D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES}, {}).Templates;
    return templates;
}

// These ids are filled by running Guid at program start. Initialisers of globals in other source
// files may run earlier and must not rely on them.
const GUID TID_D3DRMMesh = Guid("3D82AB44-62DA-11CF-AB39-0020AF71E433");
const GUID TID_D3DRMFrame = Guid("3D82AB46-62DA-11CF-AB39-0020AF71E433");
const GUID TID_D3DRMFrameTransformMatrix = Guid("F6F23F41-7686-11CF-8F52-0040333594A3");
const GUID TID_D3DRMMaterial = Guid("3D82AB4D-62DA-11CF-AB39-0020AF71E433");
const GUID TID_D3DRMTextureFilename = Guid("A42790E1-7810-11CF-8F52-0040333594A3");
const GUID TID_D3DRMMeshNormals = Guid("F6F23F43-7686-11CF-8F52-0040333594A3");
const GUID TID_D3DRMMeshTextureCoords = Guid("F6F23F40-7686-11CF-8F52-0040333594A3");
const GUID TID_D3DRMMeshMaterialList = Guid("F6F23F42-7686-11CF-8F52-0040333594A3");
const GUID TID_D3DRMMeshVertexColors = Guid("1630B821-7842-11CF-8F52-0040333594A3");
const GUID TID_D3DRMAnimationSet = Guid("3D82AB50-62DA-11CF-AB39-0020AF71E433");
const GUID TID_D3DRMAnimation = Guid("3D82AB4F-62DA-11CF-AB39-0020AF71E433");
const GUID TID_D3DRMAnimationKey = Guid("10DD46A8-775B-11CF-8F52-0040333594A3");
const GUID TID_AnimTicksPerSecond = Guid("9E415A43-7BA6-4A73-8743-B73D47E88476");
const GUID TID_XSkinMeshHeader = Guid("3CF169CE-FF7C-44AB-93C0-F78F62D172E2");
const GUID TID_SkinWeights = Guid("6F0D123B-BAD2-4167-A0D0-80224F25FABB");

} // namespace d3d

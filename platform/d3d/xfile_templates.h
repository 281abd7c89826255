// The standard templates of the .x format and the ids of the types the engine looks for.
#pragma once

#include "xfile_model.h"

namespace d3d {

// The standard templates as an .x text file, for RegisterTemplates.
extern const char D3DRM_XTEMPLATES[];
extern const size_t D3DRM_XTEMPLATE_BYTES;

// The standard templates, read once.
const TXTemplateSet& StandardTemplates();

extern const GUID TID_D3DRMMesh;
extern const GUID TID_D3DRMFrame;
extern const GUID TID_D3DRMFrameTransformMatrix;
extern const GUID TID_D3DRMMaterial;
extern const GUID TID_D3DRMTextureFilename;
extern const GUID TID_D3DRMMeshNormals;
extern const GUID TID_D3DRMMeshTextureCoords;
extern const GUID TID_D3DRMMeshMaterialList;
extern const GUID TID_D3DRMMeshVertexColors;
extern const GUID TID_D3DRMAnimationSet;
extern const GUID TID_D3DRMAnimation;
extern const GUID TID_D3DRMAnimationKey;
extern const GUID TID_AnimTicksPerSecond;
extern const GUID TID_XSkinMeshHeader;
extern const GUID TID_SkinWeights;

} // namespace d3d

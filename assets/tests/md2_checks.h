// Checks every animated model of the generator passes, the pieces' and the scenes' alike.
#pragma once

#include "assets/figure_kit.h"

#include <string>
#include <vector>

namespace assets {

// The file read back is whole, holds the frames the manifest asks of it, and the loader's
// strips and fans cover each of its triangles once.
void ExpectReadsBackAsListed(const std::string& file, const Md2Read& read);

// Through the loader's reversal every face is the model's face the device's way round, and
// in each frame named it points the way the surface of its part faces in that frame's pose.
void ExpectFacesTurnedOutward(const Figure& figure, const std::vector<FigureFrame>& frames,
                              const Md2Model& model, const Md2Read& read, const std::vector<int>& checked);

// The largest distance any vertex moves between two frames.
float Step(const std::vector<d3d::D3DXVECTOR3>& a, const std::vector<d3d::D3DXVECTOR3>& b);
// The frame's positions times the scale.
std::vector<d3d::D3DXVECTOR3> Scaled(const Md2Frame& frame, float scale);
// The box round the points.
MeshBox Box(const std::vector<d3d::D3DXVECTOR3>& points);

} // namespace assets

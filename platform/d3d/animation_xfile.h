// Animation sets in .x files: AnimTicksPerSecond, AnimationSet, Animation and AnimationKey
// objects read into keyframed sets and written from the data of a set. Rotation keys keep
// the file's quaternions (w, x, y, z) as they stand.
#pragma once

#include "animation_data.h"
#include "xfile_model.h"

#include <functional>
#include <memory>
#include <string>

namespace d3d {

constexpr double kDefaultTicksPerSecond = 4800;

// The first AnimTicksPerSecond object of the document, kDefaultTicksPerSecond without one;
// throws TXFormatError for a rate of 0.
double ReadTicksPerSecond(const TXDocument& document);

// The animations of an AnimationSet object, each named by the frame it references; throws
// TXFormatError (naming the set and what is wrong) for an animation whose frame HasFrame
// denies, keys of a wrong size or out of time order.
TAnimationData ReadAnimationSet(const TXDataObject& set, double ticksPerSecond,
                                const std::function<bool(const std::string&)>& hasFrame);

// Objects for writing: the rate, and a set whose animations reference the frame objects that
// FrameObject gives by name (nullptr: no such frame, and TXFormatError is thrown). Key times
// are converted to the file's rate and rounded to whole ticks.
std::shared_ptr<TXDataObject> TicksPerSecondObject(double ticksPerSecond);
std::shared_ptr<TXDataObject>
AnimationSetObject(const TAnimationData& data, double fileTicksPerSecond,
                   const std::function<std::shared_ptr<TXDataObject>(const std::string&)>& frameObject);

} // namespace d3d

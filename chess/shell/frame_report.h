// A test switch for the whole-program smoke runs. With the environment variable
// BRASTEL_FRAME_REPORT naming a file, the program writes there, once the main loop has drawn
// its first 3D frame, how long the start took with the times of its steps, and the screen
// points of the 64 board squares as the camera shows them; a line "faded-in" follows once
// the scene's fade-in has ended, and the count of frames drawn is brought up to date after
// every frame, so that a driver can wait for frames rather than for a time. Without the
// variable each call costs one test of a flag.
//
// The file, one item a line (times in milliseconds since the process started, the loading
// of its shared libraries included):
//   step <ms> <name>       for every noted start-up step, in order ("program-loaded" first:
//                          the libraries are loaded, the program's own code begins)
//   cpu <ms> <name>        the main thread's processor time at each step, in the same order,
//                          then at the first frame
//   first-frame <ms>
//   square <a1..h8> <x> <y> screen pixels of the square's centre on the board
//   faded-in <ms>
//   pace <full|resting>    the pace of the last frame
//   fading <0|1>           whether the screen fade (at the start or after a scene change) runs
//   frames <count>         always the last line
#pragma once

#include "frame_pacer.h"

namespace shell {

constexpr const char* FrameReportVariable = "BRASTEL_FRAME_REPORT";

// Notes the time of a start-up step (Step must outlive the program: a literal).
void NoteStartUpStep(const char* Step);
// Called after every 3D frame the main loop draws, with its pace.
void ReportFrame(TFramePace Pace);

} // namespace shell

// The options kept between runs: the registry key "Software\Brastel" (vcl's TRegIniFile, no
// section), read once while the main window is created and written once when it closes.
// The option handlers change only the values in memory. Main thread only.
#pragma once

#include "game/game_state.h"

#include <cstdint>
#include <string>

namespace vcl {
class TCustomIniFile;
}

namespace shell {

class TFMain;

constexpr const char* SettingsKey = "Software\\Brastel";
constexpr const char* SettingsSection = "";

// Option values kept by the shell; the others are the game's variables (the piece size,
// "Scale" / 100, is game::PieceScale, set through game::SetPieceScale), the player records
// and the options panel's buttons and sliders.
extern int8_t MusicVolume;   // 0..50
extern bool SoundOn;         // game sounds play: btSoundOn down and SoundVolume above 0
extern bool MusicOn;         // off at every start
extern bool ShowCoordinates; // board coordinates shown ("ShowKO")

// Every value back to its start value.
void ResetOptionValues();

// Reads every setting from Ini in its order and applies it: the players (their engines
// started), the levels, the look values, the options panel's buttons and sliders. Every
// integer is range-checked; a value out of range takes its default or its nearest limit.
// Every value that is no number or lies out of range, and every key this version does not
// know, is refused in log.log with what was used instead: a line each, its text from the
// file escaped and cut, up to a limit per reading; one line counts the refusals beyond it.
// When "ExceptFireWall" is not set, the firewall exception is added and the flag written.
void ReadSettings(TFMain& Form, vcl::TCustomIniFile& Ini);
// Writes every setting into Ini, in its order.
void WriteSettings(TFMain& Form, vcl::TCustomIniFile& Ini);
// The same on the registry key; the file's lines that hold no setting are logged too.
void ReadSettings(TFMain& Form);
void WriteSettings(TFMain& Form);
// Only the window mode ("Fenstermodus") on the registry key; the other settings stay as
// they lie in the file.
void WriteWindowMode(TFMain& Form);
// Only the view on the registry key: the scene ("Environment", 0 the 2D board alone) and
// "GrafikMode"; the other settings stay as they lie in the file.
void WriteView();

} // namespace shell

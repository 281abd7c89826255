#include "settings.h"

#include "lobby.h"

#include "umain.h"

#include "game/game_state.h"
#include "game/pieces/piece_set_tables.h"
#include "game/scenes/look_tables.h"
#include "game/scenes/scene_tables.h"

#include "engine/global_system.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules_vcl/engine_table.h"

#include "vcl/ini_files.h"
#include "vcl/rounding.h"

#include <algorithm>

namespace shell {

int8_t MusicVolume = 50;
bool SoundOn = true;
bool MusicOn = false;
bool ShowCoordinates = true;

void ResetOptionValues() {
    MusicVolume = 50;
    SoundOn = true;
    MusicOn = false;
    game::SetPieceScale(1.4F);
    ShowCoordinates = true;
}

namespace {

constexpr int32_t LevelCount = 9;

// The integer value of Key: Default when it is missing, not a number or outside Min..Max.
int32_t ReadChecked(vcl::TCustomIniFile& Ini, const char* Key, int32_t Default, int32_t Min, int32_t Max) {
    const int32_t value = Ini.ReadInteger(SettingsSection, Key, Default);
    return value < Min || value > Max ? Default : value;
}

// The integer value of Key limited to Min..Max; Default when it is missing or not a number.
int32_t ReadLimited(vcl::TCustomIniFile& Ini, const char* Key, int32_t Default, int32_t Min, int32_t Max) {
    return std::clamp(Ini.ReadInteger(SettingsSection, Key, Default), Min, Max);
}

bool ReadBool(vcl::TCustomIniFile& Ini, const char* Key, bool Default) {
    return Ini.ReadBool(SettingsSection, Key, Default);
}

// The player lists' entry of a side: 0 "Player", 1 "Brastel standard", 2.. the engines.
void ApplyPlayerChoice(TFMain& Form, int32_t White, int32_t Black) {
    if (White > 0 && Black > 0)
        White = 0;
    const int32_t choice[2] = {White, Black};
    vcl::TComboBox* lists[2] = {Form.cbOptWhitePlayer, Form.cbOptBlackPlayer};
    for (size_t side = 0; side < 2; ++side) {
        const auto player = static_cast<int32_t>(side);
        const int32_t engine = choice[side] - 2;
        rules::SetComputerPlays(player, choice[side] > 0);
        rules::SetPlayerEngine(
            player, static_cast<int16_t>(engine >= 0 ? rules::EnsureEngineRunning(engine) : engine));
        lists[side]->SetItemIndex(choice[side]);
    }
}

void ReadPlayers(TFMain& Form, vcl::TCustomIniFile& Ini) {
    const int32_t last = static_cast<int32_t>(rules::EngineTable.size()) + 1;
    ApplyPlayerChoice(Form, ReadChecked(Ini, "PWhite", 0, 0, last), ReadChecked(Ini, "PBlack", 1, 0, last));
}

// A level outside 1..9 becomes 1; a missing one is 4.
int16_t ReadLevel(vcl::TCustomIniFile& Ini, const char* Key, vcl::TComboBox* List) {
    const int32_t value = Ini.ReadInteger(SettingsSection, Key, 4);
    const auto level = static_cast<int16_t>(value < 1 || value > LevelCount ? 1 : value);
    List->SetItemIndex(level - 1);
    return level;
}

void ReadLevels(TFMain& Form, vcl::TCustomIniFile& Ini) {
    const int16_t white = ReadLevel(Ini, "LevelWhite", Form.cbStrengthWhite);
    rules::SetPlayerDepths(white, ReadLevel(Ini, "LevelBlack", Form.cbStrengthBlack));
}

void ReadSoundAndMotion(TFMain& Form, vcl::TCustomIniFile& Ini, game::TGameSettings& Options) {
    const int32_t scale = ReadChecked(Ini, "Scale", 140, 80, 140);
    game::SetPieceScale(static_cast<float>(scale) / 100.0F);
    Form.pgZughoehe->SetUserValue(ReadLimited(Ini, "Zughoehe", 1, 0, Form.pgZughoehe->MaxValue()));
    MusicVolume = static_cast<int8_t>(ReadLimited(Ini, "VMusic", 50, 0, 50));
    Options.SoundVolume = static_cast<int8_t>(ReadLimited(Ini, "VSound", 50, 0, 50));
    SoundOn = Options.SoundVolume > 0;
    Form.btSoundOn->SetPressed(SoundOn);
    Form.btAnimMD2->SetPressed(ReadBool(Ini, "Animated", true));
    Form.pgAnimSpeed->SetUserValue(ReadLimited(Ini, "AnimSpeed", 8, 1, Form.pgAnimSpeed->MaxValue()));
    Form.Brett2D->Animation = static_cast<uint8_t>(Form.pgAnimSpeed->UserValue());
}

void ReadViewOptions(TFMain& Form, vcl::TCustomIniFile& Ini, game::TGameSettings& Options) {
    ShowCoordinates = ReadBool(Ini, "ShowKO", true);
    Form.btSchrift->SetPressed(ShowCoordinates);
    for (vcl::TImage* frame : {Form.ImgBorderl, Form.ImgBorderO, Form.ImgBorderR, Form.ImgBorderu})
        frame->SetVisible(ShowCoordinates);
    Form.btOpenLib->SetPressed(ReadBool(Ini, "UseOpenLib", true));
    Form.bt2DView->SetPressed(ReadBool(Ini, "Show2DView", false));
    Options.UseODEStatic = ReadBool(Ini, "UseODEStatic", true);
    Options.UseODEAnim = ReadBool(Ini, "UseODEAnim", false);
    Options.UseAutoSave = ReadBool(Ini, "UseAutoSave", true);
    Options.TeachingMode = ReadBool(Ini, "Lernmodus", false);
    Form.btLern->SetPressed(Options.TeachingMode);
    Form.btWindowed->SetPressed(ReadBool(Ini, "Fenstermodus", false));
    Form.pgBrightness->SetUserValue(ReadLimited(Ini, "Helligkeit", 170, 0, 200));
    Form.btMirrorBrett->SetPressed(ReadBool(Ini, "MirrorBrett", true));
    Form.btReflexion->SetPressed(ReadBool(Ini, "Reflections", true));
    Form.btSchatten->SetPressed(ReadBool(Ini, "Schatten", true));
    Options.AskLowFrameRate = ReadBool(Ini, "AskLowFrameRate", true);
}

void ReadLook(TFMain& Form, vcl::TCustomIniFile& Ini, game::TGameSettings& Options) {
    const int32_t theme = Ini.ReadInteger(SettingsSection, "TexBrett", 2);
    Options.BoardTheme = static_cast<int16_t>(theme < 0 || theme >= game::BoardThemeCount ? 0 : theme);
    Options.WhitePieceSet = static_cast<uint8_t>(ReadChecked(Ini, "SetFigW", 2, 0, game::PieceSetCount - 1));
    Options.BlackPieceSet = static_cast<uint8_t>(ReadChecked(Ini, "SetFigS", 2, 0, game::PieceSetCount - 1));
    const int32_t material = Ini.ReadInteger(SettingsSection, "TexFig", 2);
    Options.PieceTexture =
        static_cast<int16_t>(material < 0 || material >= game::PieceTextureCount ? 0 : material);
    Form.btStatistik->SetPressed(ReadBool(Ini, "ShowStatistik", false));
    Options.SceneNumber = static_cast<uint8_t>(ReadChecked(Ini, "Environment", 1, 0, game::SceneCount - 1));
}

void AddFirewallExceptionOnce(vcl::TCustomIniFile& Ini) {
    if (ReadBool(Ini, "ExceptFireWall", false))
        return;
    engine::AddFirewallException(ProgramFolder + "/chess", "Brastel");
    Ini.WriteBool(SettingsSection, "ExceptFireWall", true);
}

} // namespace

void ReadSettings(TFMain& Form, vcl::TCustomIniFile& Ini) {
    MusicOn = false;
    ReadPlayers(Form, Ini);
    ReadLevels(Form, Ini);
    game::TGameSettings options;
    ReadSoundAndMotion(Form, Ini, options);
    ReadViewOptions(Form, Ini, options);
    ReadLook(Form, Ini, options);
    game::ApplyGameSettings(options);
    LobbyBaseUrl = Ini.ReadString(SettingsSection, "LobbyURL", ""); // never written
    AddFirewallExceptionOnce(Ini);
}

void WriteSettings(TFMain& Form, vcl::TCustomIniFile& Ini) {
    auto integer = [&Ini](const char* key, int32_t value) { Ini.WriteInteger(SettingsSection, key, value); };
    auto boolean = [&Ini](const char* key, bool value) { Ini.WriteBool(SettingsSection, key, value); };
    Ini.WriteString(SettingsSection, "Version", VersionText);
    boolean("GrafikMode", game::Mode3D);
    boolean("MusicOn", MusicOn);
    integer("FPS", LastFps);
    integer("LevelWhite", rules::Players[0].Depth);
    integer("LevelBlack", rules::Players[1].Depth);
    integer("VMusic", MusicVolume);
    integer("VSound", game::SoundVolume);
    integer("PWhite", Form.cbOptWhitePlayer->ItemIndex());
    integer("PBlack", Form.cbOptBlackPlayer->ItemIndex());
    integer("Scale", vcl::Round(game::PieceScale * 100.0));
    integer("Zughoehe", Form.pgZughoehe->UserValue());
    boolean("Animated", Form.btAnimMD2->Pressed());
    integer("AnimSpeed", Form.pgAnimSpeed->UserValue());
    boolean("ShowKO", ShowCoordinates);
    boolean("UseOpenLib", Form.btOpenLib->Pressed());
    boolean("Show2DView", Form.bt2DView->Pressed());
    boolean("UseODEStatic", game::UseODEStatic);
    boolean("UseODEAnim", game::UseODEAnim);
    boolean("UseAutoSave", game::UseAutoSave);
    boolean("Lernmodus", game::TeachingMode);
    integer("Helligkeit", Form.pgBrightness->UserValue());
    boolean("MirrorBrett", Form.btMirrorBrett->Pressed());
    boolean("Reflections", Form.btReflexion->Pressed());
    boolean("Schatten", Form.btSchatten->Pressed());
    boolean("AskLowFrameRate", game::AskLowFrameRate);
    integer("TexBrett", Form.cbDarstellungBrett->ItemIndex());
    integer("SetFigW", game::WhitePieceSet);
    integer("SetFigS", game::BlackPieceSet);
    integer("TexFig", game::PieceTexture);
    integer("Environment", game::SceneNumber);
    boolean("Fenstermodus", Form.btWindowed->Pressed());
    boolean("ShowStatistik", Form.btStatistik->Pressed());
    Ini.UpdateFile();
}

void ReadSettings(TFMain& Form) {
    vcl::TRegIniFile ini(SettingsKey);
    ReadSettings(Form, ini);
}

void WriteSettings(TFMain& Form) {
    vcl::TRegIniFile ini(SettingsKey);
    WriteSettings(Form, ini);
}

} // namespace shell

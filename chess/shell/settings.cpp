/*
 * Moves the options between the stored settings and the running program: reading spreads them over
 * the form's controls, the player records, the game's settings and the variables below, and
 * writing collects them from there. A reading pairs the store with a TRefusalLog and wraps both in
 * TStoredValues, through which numbers are checked before use. The game's options gather in one
 * local TGameSettings and take effect together, while players, levels and controls change as they
 * are read. The sliders' limits and the engine table must therefore be ready before a reading
 * starts.
 */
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

#include "engine/engine_log.h"
#include "os/log_limiter.h"
#include "vcl/ini_files.h"
#include "vcl/rounding.h"
#include "vcl/string_list.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

namespace shell {

int8_t MusicVolume = 50;
bool SoundOn = true;
bool MusicOn = false;
bool ShowCoordinates = true;

// The same start values stand in the initialisers above and as defaults in ReadSoundAndMotion,
// where a scale of 140 / 100 gives this 1.4. A changed default has to be changed in all of these
// places.
void ResetOptionValues() {
    MusicVolume = 50;
    SoundOn = true;
    MusicOn = false;
    game::SetPieceScale(1.4F);
    ShowCoordinates = true;
}

namespace {

constexpr int32_t LevelCount = 9;

// The keys this version reads or writes; any other key in the file is noted as unknown.
constexpr std::string_view KnownKeys[] = {"Version",     "GrafikMode",     "MusicOn",         "FPS",
                                          "LevelWhite",  "LevelBlack",     "VMusic",          "VSound",
                                          "PWhite",      "PBlack",         "Scale",           "Zughoehe",
                                          "Animated",    "AnimSpeed",      "ShowKO",          "UseOpenLib",
                                          "Show2DView",  "UseODEStatic",   "UseODEAnim",      "UseAutoSave",
                                          "Lernmodus",   "Fenstermodus",   "Helligkeit",      "MirrorBrett",
                                          "Reflections", "Schatten",       "AskLowFrameRate", "TexBrett",
                                          "SetFigW",     "SetFigS",        "TexFig",          "ShowStatistik",
                                          "Environment", "ExceptFireWall", "LobbyURL"};

// Bytes of the file's text that a refusal shows, escaped.
constexpr size_t RefusedTextShown = 80;

// One reading's refusals in log.log: the first few, each escaped and cut, then one line that
// counts the rest, so that a file of junk neither fills the log nor slows the start.
class TRefusalLog {
public:
    // The limiter keeps a callback that holds this object's address, so the object must stay where
    // it was built. prefix_ is declared before lines_ because members are built in that order and
    // lines_ takes it.
    explicit TRefusalLog(const std::string& File)
        : prefix_("settings " + File + ": "),
          lines_(prefix_, "refusals", Limits,
                 [this](std::string_view Line) { log_.WriteLog(std::string(Line)); }) {}

    // With 25 refusals in one reading, 20 are written as they come and the closing line counts the
    // other 5.
    void Refuse(const std::string& Refusal) { lines_.Log(prefix_ + Refusal); }

private:
    // A reading is over long before the interval, so the limit is one per reading.
    static constexpr os::LogLimits Limits{
        .linesPerInterval = 20, .intervalMs = std::numeric_limits<int64_t>::max(), .lineLength = 400};

    engine::TEngineLog log_;
    const std::string prefix_;
    os::LogLimiter lines_; // last: its count is written while the log still lives
};

// The stored values as the reading takes them: a value that is no number or lies outside its
// range is noted with the value used instead, so that a damaged file does not pass unsaid.
class TStoredValues {
public:
    // Holds references only: the store and the log must outlive this object.
    TStoredValues(vcl::TCustomIniFile& Ini, TRefusalLog& Refusals) : ini_(Ini), refusals_(Refusals) {}

    // Default when missing or not a number; OutOfRange outside Min..Max.
    int32_t Checked(const char* Key, int32_t Default, int32_t Min, int32_t Max, int32_t OutOfRange) {
        const std::optional<int32_t> value = Number(Key, Default);
        if (!value)
            return Default;
        if (*value >= Min && *value <= Max)
            return *value;
        // For "LevelWhite=12" the range is 1..9 and OutOfRange is 1, so the refusal is logged and
        // 1 is returned, not the default of 4.
        Refuse(Key, "outside " + std::to_string(Min) + ".." + std::to_string(Max), OutOfRange);
        return OutOfRange;
    }
    // Here a value out of range falls back to the default, not to the nearest limit: a "Scale" of
    // 50 with the range 80..140 gives 140.
    int32_t Checked(const char* Key, int32_t Default, int32_t Min, int32_t Max) {
        return Checked(Key, Default, Min, Max, Default);
    }
    // Limited to Min..Max; Default when missing or not a number.
    int32_t Limited(const char* Key, int32_t Default, int32_t Min, int32_t Max) {
        const std::optional<int32_t> value = Number(Key, Default);
        if (!value)
            return Default;
        // Min must not exceed Max, or std::clamp is undefined; this matters where Max comes from a
        // slider. A "Helligkeit" of 250 becomes 200, and the log names 200 as the value used.
        const int32_t limited = std::clamp(*value, Min, Max);
        if (limited != *value)
            Refuse(Key, "outside " + std::to_string(Min) + ".." + std::to_string(Max), limited);
        return limited;
    }
    // True for any non-zero number; Default when missing or not a number.
    bool Bool(const char* Key, bool Default) {
        // The default is turned into 1 or 0 so that a refusal can name the value used; the result
        // itself comes from Default when there is no number.
        const std::optional<int32_t> value = Number(Key, Default ? 1 : 0);
        return value ? *value != 0 : Default;
    }
    std::string String(const char* Key) { return ini_.ReadString(SettingsSection, Key, ""); }
    vcl::TCustomIniFile& Ini() { return ini_; }

private:
    // The stored number of Key; none when it is missing or (noted) not a number.
    std::optional<int32_t> Number(const char* Key, int32_t Default) {
        // A missing key is normal, as on a first start, and is not logged.
        if (!ini_.ValueExists(SettingsSection, Key))
            return std::nullopt;
        // A number reads the same whatever the default; anything else reads as the default.
        const int32_t value = ini_.ReadInteger(SettingsSection, Key, 0);
        // "7" reads as 7 both times and is taken. "abc" reads as 0 and then as 1, and that
        // difference shows that it is no number. One reading alone could not tell it from a stored
        // 0.
        if (value == ini_.ReadInteger(SettingsSection, Key, 1))
            return value;
        Refuse(Key, "not a number", Default);
        return std::nullopt;
    }
    void Refuse(const char* Key, const std::string& Why, int32_t Used) {
        // Quotes the stored text, not the number read from it, so that junk can be recognised:
        // "LevelWhite=12" refused (outside 1..9), 1 used.
        refusals_.Refuse("\"" + std::string(Key) + "=" + os::CutForLog(String(Key), RefusedTextShown) +
                         "\" refused (" + Why + "), " + std::to_string(Used) + " used");
    }

    vcl::TCustomIniFile& ini_;
    TRefusalLog& refusals_;
};

// The player lists' entry of a side: 0 "Player", 1 "Brastel standard", 2.. the engines.
void ApplyPlayerChoice(TFMain& Form, int32_t White, int32_t Black) {
    // At most one side may be the computer, and Black keeps it: choices 2 and 1 become 0 and 1.
    if (White > 0 && Black > 0)
        White = 0;
    const int32_t choice[2] = {White, Black};
    vcl::TComboBox* lists[2] = {Form.cbOptWhitePlayer, Form.cbOptBlackPlayer};
    for (size_t side = 0; side < 2; ++side) {
        const auto player = static_cast<int32_t>(side);
        // Entry 2 is engine 0 of the table. Entries 0 and 1 give -2 and -1, which go to the player
        // record as they are; from 0 on, the number returned by EnsureEngineRunning is stored in
        // place of the table index.
        const int32_t engine = choice[side] - 2;
        rules::SetComputerPlays(player, choice[side] > 0);
        rules::SetPlayerEngine(
            player, static_cast<int16_t>(engine >= 0 ? rules::EnsureEngineRunning(engine) : engine));
        // Shows the choice after the correction above. WriteSettings saves the list's position, so
        // the corrected choice is also what gets stored unless the player changes it.
        lists[side]->SetItemIndex(choice[side]);
    }
}

void ReadPlayers(TFMain& Form, TStoredValues& Stored) {
    // Two fixed entries come before the engines: three engines give entries 0 to 4, so last is 4,
    // and an empty table leaves 0 and 1. An engine removed since the last run thus puts a stored
    // choice out of range, and the default is used.
    const int32_t last = static_cast<int32_t>(rules::EngineTable.size()) + 1;
    ApplyPlayerChoice(Form, Stored.Checked("PWhite", 0, 0, last), Stored.Checked("PBlack", 1, 0, last));
}

// A level outside 1..9 becomes 1; a missing one is 4.
int16_t ReadLevel(TStoredValues& Stored, const char* Key, vcl::TComboBox* List) {
    const auto level = static_cast<int16_t>(Stored.Checked(Key, 4, 1, LevelCount, 1));
    // Levels count from 1 and list entries from 0, so level 4 is entry 3.
    List->SetItemIndex(level - 1);
    return level;
}

void ReadLevels(TFMain& Form, TStoredValues& Stored) {
    // Both depths are set by one call, so White's level is held until Black's has been read.
    const int16_t white = ReadLevel(Stored, "LevelWhite", Form.cbStrengthWhite);
    rules::SetPlayerDepths(white, ReadLevel(Stored, "LevelBlack", Form.cbStrengthBlack));
}

void ReadSoundAndMotion(TFMain& Form, TStoredValues& Stored, game::TGameSettings& Options) {
    const int32_t scale = Stored.Checked("Scale", 140, 80, 140);
    game::SetPieceScale(static_cast<float>(scale) / 100.0F);
    Form.pgZughoehe->SetUserValue(Stored.Limited("Zughoehe", 1, 0, Form.pgZughoehe->MaxValue()));
    MusicVolume = static_cast<int8_t>(Stored.Limited("VMusic", 50, 0, 50));
    Options.SoundVolume = static_cast<int8_t>(Stored.Limited("VSound", 50, 0, 50));
    // Whether sound is on has no key of its own: it follows from the volume, and a stored volume
    // of 0 starts with the sound button up.
    SoundOn = Options.SoundVolume > 0;
    Form.btSoundOn->SetPressed(SoundOn);
    Form.btAnimMD2->SetPressed(Stored.Bool("Animated", true));
    Form.pgAnimSpeed->SetUserValue(Stored.Limited("AnimSpeed", 8, 1, Form.pgAnimSpeed->MaxValue()));
    // Taken from the slider, not from the store, so that board and slider hold the same speed.
    Form.Brett2D->Animation = static_cast<uint8_t>(Form.pgAnimSpeed->UserValue());
}

void ReadViewOptions(TFMain& Form, TStoredValues& Stored, game::TGameSettings& Options) {
    // One stored value drives three things that must agree: the variable, the button and the four
    // border images.
    ShowCoordinates = Stored.Bool("ShowKO", true);
    Form.btSchrift->SetPressed(ShowCoordinates);
    for (vcl::TImage* frame : {Form.ImgBorderl, Form.ImgBorderO, Form.ImgBorderR, Form.ImgBorderu})
        frame->SetVisible(ShowCoordinates);
    Form.btOpenLib->SetPressed(Stored.Bool("UseOpenLib", true));
    Form.bt2DView->SetPressed(Stored.Bool("Show2DView", false));
    Options.UseODEStatic = Stored.Bool("UseODEStatic", true);
    Options.UseODEAnim = Stored.Bool("UseODEAnim", false);
    Options.UseAutoSave = Stored.Bool("UseAutoSave", true);
    Options.TeachingMode = Stored.Bool("Lernmodus", false);
    Form.btLern->SetPressed(Options.TeachingMode);
    Form.btWindowed->SetPressed(Stored.Bool("Fenstermodus", false));
    Form.pgBrightness->SetUserValue(Stored.Limited("Helligkeit", 170, 0, 200));
    Form.btMirrorBrett->SetPressed(Stored.Bool("MirrorBrett", true));
    Form.btReflexion->SetPressed(Stored.Bool("Reflections", true));
    Form.btSchatten->SetPressed(Stored.Bool("Schatten", true));
    Options.AskLowFrameRate = Stored.Bool("AskLowFrameRate", true);
}

void ReadLook(TFMain& Form, TStoredValues& Stored, game::TGameSettings& Options) {
    // A missing board theme gives 2, but one out of range gives 0; "TexFig" does the same, while
    // the piece sets and the scene fall back to their defaults in both cases. The upper limits are
    // count - 1 because the numbers start at 0.
    Options.BoardTheme = static_cast<int16_t>(Stored.Checked("TexBrett", 2, 0, game::BoardThemeCount - 1, 0));
    Options.WhitePieceSet = static_cast<uint8_t>(Stored.Checked("SetFigW", 2, 0, game::PieceSetCount - 1));
    Options.BlackPieceSet = static_cast<uint8_t>(Stored.Checked("SetFigS", 2, 0, game::PieceSetCount - 1));
    Options.PieceTexture =
        static_cast<int16_t>(Stored.Checked("TexFig", 2, 0, game::PieceTextureCount - 1, 0));
    Form.btStatistik->SetPressed(Stored.Bool("ShowStatistik", false));
    Options.SceneNumber = static_cast<uint8_t>(Stored.Checked("Environment", 1, 0, game::SceneCount - 1));
}

void AddFirewallExceptionOnce(TStoredValues& Stored) {
    // A missing flag, or one that is no number, counts as not set, so the exception is then added.
    if (Stored.Bool("ExceptFireWall", false))
        return;
    engine::AddFirewallException(ProgramFolder + "/chess", "Brastel");
    // WriteSettings leaves this key out, so a new flag is set here alone.
    Stored.Ini().WriteBool(SettingsSection, "ExceptFireWall", true);
}

// Keys of the settings that this version does not know: a damaged file, or one of another
// program.
void RefuseUnknownKeys(vcl::TCustomIniFile& Ini, TRefusalLog& Refusals) {
    vcl::TStringList keys;
    Ini.ReadSection(SettingsSection, keys);
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const std::string key = keys.Strings(i);
        // The comparison is exact, including upper and lower case. A newly introduced key must
        // also go into KnownKeys, or it is logged as unknown at each reading that finds it.
        if (std::find(std::begin(KnownKeys), std::end(KnownKeys), key) == std::end(KnownKeys))
            Refusals.Refuse("unknown key \"" + os::CutForLog(key, RefusedTextShown) + "\" ignored");
    }
}

void ReadSettings(TFMain& Form, vcl::TCustomIniFile& Ini, TRefusalLog& Refusals) {
    // The stored "MusicOn" is not consulted. "Version", "GrafikMode" and "FPS" are likewise
    // written by WriteSettings but not read here.
    MusicOn = false;
    TStoredValues stored(Ini, Refusals);
    ReadPlayers(Form, stored);
    ReadLevels(Form, stored);
    game::TGameSettings options;
    ReadSoundAndMotion(Form, stored, options);
    ReadViewOptions(Form, stored, options);
    ReadLook(Form, stored, options);
    // Has to follow the three readers above: each fills part of options, and a part filled later
    // would not reach the game.
    game::ApplyGameSettings(options);
    LobbyBaseUrl = stored.String("LobbyURL"); // never written
    AddFirewallExceptionOnce(stored);
    RefuseUnknownKeys(Ini, Refusals);
}

} // namespace

void ReadSettings(TFMain& Form, vcl::TCustomIniFile& Ini) {
    // The count of refusals beyond the limit is written when this object is destroyed, so it
    // follows the last refusal of the reading.
    TRefusalLog refusals(Ini.FileName());
    ReadSettings(Form, Ini, refusals);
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
    // Stores the position in the list, with the numbering that ReadPlayers expects, not the engine
    // number in the player record.
    integer("PWhite", Form.cbOptWhitePlayer->ItemIndex());
    integer("PBlack", Form.cbOptBlackPlayer->ItemIndex());
    // Rounding is needed: 1.4 held as a float lies slightly below 1.4, and cutting off 139.999998
    // would store 139, so the piece size would shrink between runs.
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
    // Before the board list is filled (a start ended early) the list shows no choice: the
    // design read from the settings stands.
    const int32_t boardShown = Form.cbDarstellungBrett->ItemIndex();
    integer("TexBrett", boardShown >= 0 ? boardShown : game::BoardTheme);
    integer("SetFigW", game::WhitePieceSet);
    integer("SetFigS", game::BlackPieceSet);
    integer("TexFig", game::PieceTexture);
    integer("Environment", game::SceneNumber);
    boolean("Fenstermodus", Form.btWindowed->Pressed());
    boolean("ShowStatistik", Form.btStatistik->Pressed());
    // Comes after the last value, so that one update covers the whole set.
    Ini.UpdateFile();
}

void ReadSettings(TFMain& Form) {
    vcl::TRegIniFile ini(SettingsKey);
    // One log serves the unread lines and the values, so both share a single limit. Calling the
    // public overload instead would start a second log with a limit of its own.
    TRefusalLog refusals(ini.FileName());
    // These lines are reported first and use up the limit first: after 20 of them, refused values
    // show only in the closing count.
    for (const std::string& line : ini.UnreadLines())
        refusals.Refuse("line \"" + os::CutForLog(line, RefusedTextShown) + "\" holds no setting, ignored");
    ReadSettings(Form, ini, refusals);
}

void WriteSettings(TFMain& Form) {
    vcl::TRegIniFile ini(SettingsKey);
    WriteSettings(Form, ini);
}

void WriteWindowMode(TFMain& Form) {
    vcl::TRegIniFile ini(SettingsKey);
    ini.WriteBool(SettingsSection, "Fenstermodus", Form.btWindowed->Pressed());
    ini.UpdateFile();
}

// Needs no form, since both values are the game's own variables. WriteSettings stores the same two
// keys from the same variables, so a later full write replaces them with the state at that time.
void WriteView() {
    vcl::TRegIniFile ini(SettingsKey);
    ini.WriteBool(SettingsSection, "GrafikMode", game::Mode3D);
    ini.WriteInteger(SettingsSection, "Environment", game::SceneNumber);
    ini.UpdateFile();
}

} // namespace shell

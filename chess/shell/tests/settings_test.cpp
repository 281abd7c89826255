// The settings: what a first run starts with, the limits of the stored values and every
// written value read back.
#include "shell/settings.h"
#include "shell_testing/shell_fixture.h"

#include "game/game_state.h"
#include "rules/game_state.h"
#include "rules/players.h"

#include "engine/engine_log.h"
#include "os/files.h"
#include "vcl/ini_files.h"

#include "shell/init_graphics.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace shell::testing {
namespace {

// Checks how the settings file and the running program follow one another, in both directions. A
// test puts values or raw bytes into the file, then creates the main window, whose start reads
// them into the rules and game globals and into the window's controls; the order matters, as
// values stored after that would miss the read. The parameterized cases push one key at a time
// past its limits. The other direction changes state, has the program write its settings and reads
// the file back, directly or through a second window. Refused input is checked through the lines
// it leaves in log.log.
class SettingsTest : public ShellTest {
protected:
    // Values stored before the window reads them.
    void Store(const std::vector<std::pair<std::string, std::string>>& Values) {
        // Values go in as text, so a test can store what no setting can hold, such as "high" for a
        // level.
        vcl::TRegIniFile ini(SettingsKey);
        for (const auto& [key, value] : Values)
            ini.WriteString(SettingsSection, key, value);
    }
    // The settings' lines of log.log, without their time and line end.
    static std::vector<std::string> Logged() {
        std::vector<std::string> lines;
        // A log that cannot be read counts as empty, so the result is an empty list and not a
        // failure here.
        std::istringstream log(os::ReadWholeFile(engine::DefaultLogPath()).value_or(""));
        // The kept part starts after the colon and blank and ends at the last character that is no
        // carriage return. For "t: settings a\r" start is 1 and that last character is at 12, so
        // 12 - 1 - 1 = 10 characters are taken from position 3: "settings a".
        for (std::string line; std::getline(log, line);)
            if (const size_t start = line.find(": settings "); start != std::string::npos)
                lines.push_back(line.substr(start + 2, line.find_last_not_of('\r') - start - 1));
        return lines;
    }
};

TEST_F(SettingsTest, FirstRunStartsWithTheDefaults) {
    CreateMainWindow();
    EXPECT_EQ(rules::Players[0].Depth, 4);
    EXPECT_EQ(rules::Players[1].Depth, 4);
    EXPECT_FALSE(rules::Players[0].Computer);
    EXPECT_TRUE(rules::Players[1].Computer);
    // An index of -1 stands for the program's own search, not an external engine.
    EXPECT_EQ(rules::Players[1].EngineIndex, -1);
    EXPECT_FLOAT_EQ(game::PieceScale, 1.4F);
    EXPECT_EQ(game::BoardTheme, 2);
    EXPECT_EQ(game::WhitePieceSet, 2);
    EXPECT_EQ(game::BlackPieceSet, 2);
    EXPECT_EQ(game::PieceTexture, 2);
    EXPECT_EQ(game::SceneNumber, 1);
    EXPECT_TRUE(game::Mode3D);
    EXPECT_EQ(game::SoundVolume, 50);
    EXPECT_EQ(MusicVolume, 50);
    EXPECT_FALSE(MusicOn);
    EXPECT_TRUE(form->btSoundOn->Pressed());
    EXPECT_EQ(form->pgBrightness->UserValue(), 170);
    EXPECT_EQ(form->pgAnimSpeed->UserValue(), 8);
    EXPECT_EQ(form->cbOptWhitePlayer->ItemIndex(), 0);
    EXPECT_EQ(form->cbOptBlackPlayer->ItemIndex(), 1);
    // The list counts from 0 and the levels from 1, so item 3 is the depth 4 expected above.
    EXPECT_EQ(form->cbStrengthWhite->ItemIndex(), 3);
    vcl::TRegIniFile ini(SettingsKey);
    // The fallback is false, so true can come only from a value the start itself has put into the
    // file.
    EXPECT_TRUE(ini.ReadBool(SettingsSection, "ExceptFireWall", false)) << "written once, at once";
}

// One stored value and what the program makes of it. The window is handed to read because some
// values end up in its controls; readers of globals ignore it. The result is int32_t so that
// narrow integers, flags and slider values share one comparison.
struct ClampCase {
    const char* name;
    const char* key;
    const char* stored;
    std::function<int32_t(TFMain&)> read;
    int32_t expected;
};

class SettingsClampTest : public SettingsTest, public ::testing::WithParamInterface<ClampCase> {};

// The value must be in the file before the window is created, since the start is what reads and
// limits it.
TEST_P(SettingsClampTest, AStoredValueOutOfRangeTakesItsDefaultOrLimit) {
    Store({{GetParam().key, GetParam().stored}});
    CreateMainWindow();
    EXPECT_EQ(GetParam().read(*form), GetParam().expected);
}

// Takes the window unused to fit ClampCase::read.
int32_t WhiteLevel(TFMain&) {
    return rules::Players[0].Depth;
}

// What replaces a bad value differs by key and by kind of error: level 10 gives 1, but "high"
// gives the default 4; AnimSpeed 30 gives its upper limit 11, while Scale 900 gives the default
// 140. Two cases catch a value narrowed before its check: 65540 cut to 16 bits would be 4, a valid
// level, and 300 cut to 8 bits would be 44, a valid volume. The 0.5 added to the scale rounds it,
// as 1.4 has no exact float and could otherwise truncate to 139.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsClampTest,
    ::testing::Values(
        ClampCase{"Level9Kept", "LevelWhite", "9", WhiteLevel, 9},
        ClampCase{"Level0", "LevelWhite", "0", WhiteLevel, 1},
        ClampCase{"Level10", "LevelWhite", "10", WhiteLevel, 1},
        ClampCase{"LevelBeyond16Bits", "LevelBlack", "65540",
                  [](TFMain&) { return int32_t{rules::Players[1].Depth}; }, 1},
        ClampCase{"LevelNoNumber", "LevelWhite", "high", WhiteLevel, 4},
        ClampCase{"TexBrett13", "TexBrett", "13", [](TFMain&) { return int32_t{game::BoardTheme}; }, 0},
        ClampCase{"TexBrettNegative", "TexBrett", "-1", [](TFMain&) { return int32_t{game::BoardTheme}; }, 0},
        ClampCase{"TexFigNegative", "TexFig", "-3", [](TFMain&) { return int32_t{game::PieceTexture}; }, 0},
        ClampCase{"TexFigAboveTable", "TexFig", "255", [](TFMain&) { return int32_t{game::PieceTexture}; },
                  0},
        ClampCase{"SetFigWAboveSets", "SetFigW", "300", [](TFMain&) { return int32_t{game::WhitePieceSet}; },
                  2},
        ClampCase{"SetFigSNegative", "SetFigS", "-1", [](TFMain&) { return int32_t{game::BlackPieceSet}; },
                  2},
        ClampCase{"EnvironmentAboveScenes", "Environment", "11",
                  [](TFMain&) { return int32_t{game::SceneNumber}; }, 1},
        ClampCase{"Zughoehe25", "Zughoehe", "25", [](TFMain& f) { return f.pgZughoehe->UserValue(); }, 10},
        ClampCase{"AnimSpeed0", "AnimSpeed", "0", [](TFMain& f) { return f.pgAnimSpeed->UserValue(); }, 1},
        ClampCase{"AnimSpeed30", "AnimSpeed", "30", [](TFMain& f) { return f.pgAnimSpeed->UserValue(); }, 11},
        ClampCase{"AnimSpeedTo2DBoard", "AnimSpeed", "5",
                  [](TFMain& f) { return int32_t{f.Brett2D->Animation}; }, 5},
        ClampCase{"VSoundBeyond8Bits", "VSound", "300", [](TFMain&) { return int32_t{game::SoundVolume}; },
                  50},
        ClampCase{"VMusicNegative", "VMusic", "-7", [](TFMain&) { return int32_t{MusicVolume}; }, 0},
        ClampCase{"VSound0ReleasesTheSoundButton", "VSound", "0",
                  [](TFMain& f) { return int32_t{f.btSoundOn->Pressed()}; }, 0},
        ClampCase{"ScaleOutsideTheSlider", "Scale", "900",
                  [](TFMain&) { return static_cast<int32_t>(game::PieceScale * 100 + 0.5F); }, 140},
        ClampCase{"Helligkeit", "Helligkeit", "500", [](TFMain& f) { return f.pgBrightness->UserValue(); },
                  200},
        ClampCase{"Scene0Is2D", "Environment", "0", [](TFMain&) { return int32_t{game::Mode3D}; }, 0},
        ClampCase{"PlayerBeyondTheEngines", "PBlack", "5",
                  [](TFMain&) { return int32_t{rules::Players[1].EngineIndex}; }, -1}),
    [](const auto& info) { return info.param.name; });

// With both sides stored as computer, the start turns White into a person and leaves Black as
// stored.
TEST_F(SettingsTest, BothSidesComputerStartsWithWhiteAsPlayer) {
    Store({{"PWhite", "1"}, {"PBlack", "1"}});
    CreateMainWindow();
    EXPECT_FALSE(rules::Players[0].Computer);
    EXPECT_TRUE(rules::Players[1].Computer);
    EXPECT_EQ(form->cbOptWhitePlayer->ItemIndex(), 0);
}

TEST_F(SettingsTest, AFileOfGarbageGivesTheDefaults) {
    {
        // The inner block closes the stream, so the bytes are in the file before the window reads
        // it.
        std::ofstream file(vcl::TRegIniFile::FileForKey(SettingsKey), std::ios::binary);
        // The length is given because the text holds zero bytes, at which a plain C string would
        // end after 20 characters. The 34 bytes are the literal's 33 characters and its closing
        // zero, so the count must change with the text.
        file << std::string("\x01\xff[=]\n==\nLevelWhite\n\0\0PWhite=x=y\n", 34);
    }
    CreateMainWindow();
    EXPECT_EQ(rules::Players[0].Depth, 4);
    EXPECT_FALSE(rules::Players[0].Computer);
    EXPECT_EQ(game::SceneNumber, 1);
    EXPECT_EQ(game::BoardTheme, 2);
    // The log says what was dropped, each line with the file's name.
    using ::testing::HasSubstr;
    EXPECT_THAT(Logged(), ::testing::Contains(HasSubstr("line \"LevelWhite\" holds no setting")));
    EXPECT_THAT(Logged(), ::testing::Contains(HasSubstr("line \"==\" holds no setting")));
    // Each also holds for an empty list; the two Contains checks above make sure there are lines
    // to look at.
    EXPECT_THAT(Logged(), ::testing::Each(HasSubstr(vcl::TRegIniFile::FileForKey(SettingsKey))));
    EXPECT_THAT(Logged(), ::testing::Each(::testing::Not(HasSubstr("\xFF")))) << "bytes are written as \\xNN";
}

TEST_F(SettingsTest, EveryRefusedValueIsLoggedWithTheValueUsed) {
    Store({{"LevelWhite", "high"},
           {"TexBrett", "13"},
           {"Zughoehe", "25"},
           {"Schatten", "yes"},
           {"Farbe", "blau"},
           {"VSound", "20"}});
    CreateMainWindow();
    // The list must match in full, so a sixth line, such as one for the good VSound, would fail
    // the test. EndsWith leaves out the file's name, which stands before the refusal.
    EXPECT_THAT(Logged(), ::testing::UnorderedElementsAre(
                              ::testing::EndsWith(": \"LevelWhite=high\" refused (not a number), 4 used"),
                              ::testing::EndsWith(": \"TexBrett=13\" refused (outside 0..12), 0 used"),
                              ::testing::EndsWith(": \"Zughoehe=25\" refused (outside 0..10), 10 used"),
                              ::testing::EndsWith(": \"Schatten=yes\" refused (not a number), 1 used"),
                              ::testing::EndsWith(": unknown key \"Farbe\" ignored")));
    EXPECT_EQ(game::SoundVolume, 20) << "the good values are read as ever";
}

// A file of junk neither fills log.log nor slows the start: the first refusals, each cut, then
// one line that counts the rest.
TEST_F(SettingsTest, RefusalsAreCutAndCountedBeyondAStartsShare) {
    {
        std::ofstream file(vcl::TRegIniFile::FileForKey(SettingsKey), std::ios::binary);
        // One line of 1 + 1,048,576 bytes, far longer than a log line may show.
        file << "\x01" << std::string(1 << 20, 'x') << "\n";
        for (int i = 0; i < 30; ++i)
            file << "junk " << i << "\n";
        // These have the form of a setting but an unknown key, so both kinds of refusal draw on
        // the same share.
        for (int i = 0; i < 10; ++i)
            file << "Farbe" << i << "=blau\n";
    }
    CreateMainWindow();
    const std::string prefix = "settings " + vcl::TRegIniFile::FileForKey(SettingsKey) + ": ";
    const std::vector<std::string> lines = Logged();
    // The file gives 1 + 30 + 10 = 41 refusals. The first 20 get a line of their own and one more
    // line counts the other 21.
    ASSERT_EQ(lines.size(), 21u);
    // The cut text shows 77 bytes of the line, the control byte and 76 x, which leaves 1,048,577 -
    // 77 = 1,048,500. The control byte takes four characters as \x01, so 80 characters stand
    // before the ellipsis.
    EXPECT_EQ(lines[0], prefix + "line \"\\x01" + std::string(76, 'x') +
                            "… (1,048,500 more bytes)\" holds no setting, ignored");
    EXPECT_EQ(lines[1], prefix + "line \"junk 0\" holds no setting, ignored");
    EXPECT_EQ(lines[20], prefix + "… and 21 more refusals");
}

// The values set here differ from those a first run starts with, so a key that is not written or
// not read shows up as a default. A new setting needs a line in both halves of the test.
TEST_F(SettingsTest, EveryWrittenValueIsReadBack) {
    CreateMainWindow();
    form->cbOptWhitePlayer->SetItemIndex(1);
    form->cbOptBlackPlayer->SetItemIndex(0);
    rules::SetPlayerDepths(7, 2);
    game::SetPieceScale(0.9F);
    form->pgZughoehe->SetUserValue(6);
    MusicVolume = 12;
    form->btAnimMD2->SetPressed(false);
    form->pgAnimSpeed->SetUserValue(3);
    ShowCoordinates = false;
    form->btOpenLib->SetPressed(false);
    form->bt2DView->SetPressed(true);
    form->btWindowed->SetPressed(true);
    form->pgBrightness->SetUserValue(90);
    form->btMirrorBrett->SetPressed(false);
    form->btReflexion->SetPressed(false);
    form->btSchatten->SetPressed(false);
    form->cbDarstellungBrett->SetItemIndex(11);
    // The board design is passed on as it stands; the one under test is item 11, chosen in the
    // list above.
    game::ApplyGameSettings({.SoundVolume = 33,
                             .UseODEStatic = false,
                             .UseODEAnim = true,
                             .UseAutoSave = false,
                             .TeachingMode = true,
                             .AskLowFrameRate = false,
                             .BoardTheme = game::BoardTheme,
                             .WhitePieceSet = 7,
                             .BlackPieceSet = 9,
                             .PieceTexture = 16,
                             .SceneNumber = 0});
    form->btStatistik->SetPressed(true);
    WriteSettings(*form);
    // The game and option values are globals that outlive the window. Without the two resets the
    // second window would find them still set, and the checks below would pass even if nothing
    // were read from the file.
    delete form;
    form = nullptr;
    game::ResetGameState();
    ResetOptionValues();

    CreateMainWindow();
    EXPECT_FALSE(rules::Players[1].Computer) << "black is the player";
    EXPECT_TRUE(rules::Players[0].Computer) << "white is the own search";
    EXPECT_EQ(rules::Players[0].EngineIndex, -1);
    EXPECT_EQ(rules::Players[0].Depth, 7);
    EXPECT_EQ(rules::Players[1].Depth, 2);
    EXPECT_FLOAT_EQ(game::PieceScale, 0.9F);
    EXPECT_EQ(form->pgZughoehe->UserValue(), 6);
    EXPECT_EQ(MusicVolume, 12);
    EXPECT_EQ(game::SoundVolume, 33);
    EXPECT_FALSE(form->btAnimMD2->Pressed());
    EXPECT_EQ(form->pgAnimSpeed->UserValue(), 3);
    EXPECT_FALSE(ShowCoordinates);
    EXPECT_FALSE(form->ImgBorderl->Visible());
    EXPECT_FALSE(form->btOpenLib->Pressed());
    EXPECT_TRUE(form->bt2DView->Pressed());
    EXPECT_FALSE(game::UseODEStatic);
    EXPECT_TRUE(game::UseODEAnim);
    // Not set by the test: it follows from the two ODE switches, of which one being on is enough.
    EXPECT_TRUE(game::PhysicsActive);
    EXPECT_FALSE(game::UseAutoSave);
    EXPECT_TRUE(game::TeachingMode);
    EXPECT_TRUE(form->btWindowed->Pressed());
    EXPECT_EQ(form->pgBrightness->UserValue(), 90);
    EXPECT_FALSE(form->btMirrorBrett->Pressed());
    EXPECT_FALSE(form->btReflexion->Pressed());
    EXPECT_FALSE(form->btSchatten->Pressed());
    EXPECT_FALSE(game::AskLowFrameRate);
    EXPECT_EQ(game::BoardTheme, 11);
    EXPECT_EQ(game::WhitePieceSet, 7);
    EXPECT_EQ(game::BlackPieceSet, 9);
    EXPECT_EQ(game::PieceTexture, 16);
    EXPECT_EQ(game::SceneNumber, 0);
    // Follows from scene 0, which is the 2D view.
    EXPECT_FALSE(game::Mode3D);
    EXPECT_TRUE(form->btStatistik->Pressed());

    EXPECT_THAT(Logged(), ::testing::IsEmpty()) << "the program's own file reads without a word";
    vcl::TRegIniFile ini(SettingsKey);
    EXPECT_EQ(ini.ReadString(SettingsSection, "Version", ""), "4.31");
    // For these keys it is enough that they are written; their values are not compared.
    for (const char* key : {"GrafikMode", "MusicOn", "FPS"})
        EXPECT_TRUE(ini.ValueExists(SettingsSection, key)) << key;
}

TEST_F(SettingsTest, ClosingTheWindowWritesTheSettings) {
    CreateMainWindow();
    // The call sets both levels, so Black's present one is passed back to keep it.
    rules::SetPlayerDepths(9, rules::Players[1].Depth);
    vcl::TCloseAction action = vcl::TCloseAction::caFree;
    // The close handler is called directly, so the window still exists when the file is checked.
    form->FormClose(form, action);
    vcl::TRegIniFile ini(SettingsKey);
    EXPECT_EQ(ini.ReadInteger(SettingsSection, "LevelWhite", 0), 9);
}

// A start that ends before the board list is filled keeps the board design it read.
TEST_F(SettingsTest, SettingsWrittenBeforeTheBoardListIsFilledKeepTheBoardDesign) {
    Store({{"TexBrett", "5"}});
    CreateMainWindow();
    form->cbDarstellungBrett->Items()->Clear();
    // An empty list has no chosen item. Without this state the test would not show that the -1 is
    // kept out of the file.
    ASSERT_EQ(form->cbDarstellungBrett->ItemIndex(), -1);
    WriteSettings(*form);
    vcl::TRegIniFile ini(SettingsKey);
    // The fallback is -1, so a missing key fails just as a written -1 would.
    EXPECT_EQ(ini.ReadInteger(SettingsSection, "TexBrett", -1), 5);
}

// Closing the options keeps the choices at once; a file that cannot be written is said where
// the player sees it.
TEST_F(SettingsTest, ClosingTheOptionsKeepsTheChoicesOrSaysWhyNot) {
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    form->SyncOptionsPanel();
    // Item 6 is level 7, the number expected in the file.
    form->cbStrengthWhite->SetItemIndex(6);
    form->btOptionsCloseClick(form->btOptionsClose);
    // A new reader is opened after the close click, so the value comes from what the click has
    // stored.
    EXPECT_EQ(vcl::TRegIniFile(SettingsKey).ReadInteger(SettingsSection, "LevelWhite", 0), 7);
    EXPECT_FALSE(form->lb2DMessage->Visible());

    // A folder where the file should be: it cannot be written.
    const std::string file = vcl::TRegIniFile::FileForKey(SettingsKey);
    // The file written by the first close has to go first, as a folder cannot be created where a
    // file of that name exists.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    form->SyncOptionsPanel();
    form->btOptionsCloseClick(form->btOptionsClose);
    EXPECT_TRUE(form->lb2DMessage->Visible());
    EXPECT_THAT(form->lb2DMessage->Caption(), ::testing::StartsWith("The settings could not be kept: "));
}

} // namespace
} // namespace shell::testing

// The manifest: every asset file that the game asks for by name, with its folder, kind,
// what the game requires of it and, for the files the generator makes, how it is made.
// The game's loaders find names without regard to letter case, so two spellings of one
// file ("Feuer.tga", "feuer.tga") are one entry and an alias.
#pragma once

#include "sound_recipes.h"
#include "sprites.h"
#include "surfaces.h"

#include <string>
#include <vector>

namespace assets {

enum class Kind : uint8_t {
    Texture,        // a surface picture (JPEG or BMP)
    NormalMap,      // tangent-space normal map derived from a surface's height
    HeightMap,      // terrain heights in the red channel
    Sprite,         // particle or billboard picture
    CubeMap,        // DDS environment cube map
    PieceStrip,     // twelve 2D chess pieces side by side, keyed on pure blue
    PieceStripMask, // twelve pieces, picture above and coverage mask below
    Letter,         // one letter of the board coordinates, white on black
    BoardFrame,     // frame of the 2D board with the coordinates
    CheckPicture,   // king picture beside the check messages
    Logo,           // engine logo shown beside the thinking text
    Cursor,         // mouse cursor (Windows .cur)
    Glyphs,         // small interface glyphs
    ListPicture,    // item of the data module's bitmap list (thinking glyphs, message panel)
    Splash,         // picture of the splash window
    Sound,          // WAV
    Music,          // standard MIDI file
    Mesh,           // DirectX .x mesh
    Model,          // MD2 animated model
    Effect,         // effect file of the shaders
    HelpPage,       // HTML page of the help window
    Package         // the package data.pak
};

enum class Status : uint8_t {
    Generated, // the build writes it
    Pending,   // a later step of the project makes it (meshes, models, help)
    Authored,  // written by hand in the sources; the build copies it (effects)
    Optional   // the game copes without it; nothing makes it
};

// Colour that the game makes transparent when it loads the picture.
enum class Key : uint8_t { None, Black, Blue };

struct PictureNeeds {
    int width = 0;
    int height = 0;
    bool alpha = false; // needs an alpha channel (TGA, DDS)
    Key key = Key::None;
    bool tileable = false; // repeated over surfaces: the edges must meet without a seam
};

struct SoundNeeds {
    float minSeconds = 0;
    float maxSeconds = 0;
    bool loop = false; // played looped: no fade, the end joins the start
};

struct Asset {
    std::string folder; // below the program folder: "Textures", "Sound", "Data", ...
    std::string name;   // the file name as the game asks for it
    Kind kind = Kind::Texture;
    Status status = Status::Generated;
    std::string aliasOf; // another entry's name that is the same file, when not empty
    PictureNeeds picture;
    SoundNeeds sound;
    int md2Frames = 0;      // frames an MD2 model must hold (its highest frame used + 1)
    bool inPackage = false; // the game also looks for it in "Data/data.pak" (after the folders)
    std::string use;        // where the game uses it

    // How the generator makes it (only the fields of its kind are used).
    Recipe surface;
    SpriteRecipe sprite;
    SoundRecipe voice;
    int variant = 0; // kind-specific choice: strip style, frame orientation, logo ...
};

// Every asset, in a stable order: pictures, sounds, music, meshes and models, effects,
// help pages, the package.
const std::vector<Asset>& Manifest();

// The entry of that name (any letter case), or nullptr.
const Asset* FindAsset(const std::string& name);

// The path below the program folder, e.g. "Textures/white.jpg".
std::string RelativePath(const Asset& asset);

// Name of a kind, for messages and the contact sheet.
const char* KindName(Kind kind);

// Parts of the manifest, one per family of files.
void AddBoardAndPieceTextures(std::vector<Asset>& list);
void AddSceneTextures(std::vector<Asset>& list);
void AddSpritesAndSkins(std::vector<Asset>& list);
void AddInterfacePictures(std::vector<Asset>& list);
void AddSounds(std::vector<Asset>& list);
void AddModelsAndPendingFiles(std::vector<Asset>& list);

} // namespace assets

// Particle and billboard pictures, and the skins of the animated models.
#include "figure_models.h"
#include "manifest_rows.h"
#include "scene_models.h"

namespace assets {

using rows::Alias;
using rows::Skin;
using rows::SpriteFile;

namespace {

// A skin row. The skins of the figures the generator makes are atlases painted for their
// model (figure_skins.h); the recipe serves the others.
Asset SkinRow(const std::string& name, Recipe recipe, const std::string& use) {
    // Passed to the design lookup and not read afterwards; the row depends on whether a design was
    // found, not on this value.
    bool white = true;
    // The recipe counts when neither lookup knows the name. The scene models are asked only if the
    // figures have no design for it.
    if (!FindSkinDesign(name, white) && !FindSceneModelSkin(name))
        return Skin(name, recipe, use);
    // The recipe is replaced by an empty one here, so for a skin with a painted design the look
    // and colours given by the caller have no effect. Editing the colours in the calls below
    // changes such a row in no way.
    Asset a = Skin(name, {}, use + ", painted for its model's parts");
    // Both sides get the same value, so a painted skin is square. This replaces whatever size Skin
    // gave the row.
    a.picture.width = a.picture.height = SkinSize;
    return a;
}

// The two skins of an animated piece: the white side lighter and warmer.
void SkinPair(std::vector<Asset>& list, const std::string& shortName, Look look, uint32_t white,
              uint32_t whiteAccent, uint32_t black, uint32_t blackAccent, const std::string& creature) {
    // The short name is wrapped to form the file name: "goblin" gives md2goblinw.jpg here and
    // md2goblinb.jpg for the black side. Both recipes share one look and differ in their two
    // colours.
    list.push_back(
        SkinRow("md2" + shortName + "w.jpg", {look, white, whiteAccent}, "skin of the white " + creature));
    list.push_back(
        SkinRow("md2" + shortName + "b.jpg", {look, black, blackAccent}, "skin of the black " + creature));
}

} // namespace

// Appends the sprite rows first and the skins after them, leaving earlier entries of the list
// alone. Sprites always carry their recipe, whereas a skin passes through SkinRow, which may drop
// it in favour of a painted design.
void AddSpritesAndSkins(std::vector<Asset>& list) {
    // The extension is part of a picture's identity: smoke.jpg and smoke.tga are two rows with
    // different colours and uses, and so are particle3.jpg and particle3.tga. Rows without a final
    // number take the default size of SpriteFile.
    const std::vector<Asset> sprites = {
        // Pictures of the particle presets (keyed on black unless named otherwise).
        SpriteFile("smoke.jpg", Sprite::Smoke, 0xC8C8C8, "smoke and cloud presets", 128),
        SpriteFile("flame.jpg", Sprite::Flame, 0xFFC040, "fire preset 12", 128),
        SpriteFile("feuer.tga", Sprite::Flame, 0xFFA020, "fire preset 13, torches and candles", 128),
        Alias("Textures", "Feuer.tga", "feuer.tga", "the same picture, spelt as the wooden room names it"),
        SpriteFile("particle.jpg", Sprite::Glow, 0xFFE080, "fire preset 14"),
        SpriteFile("flame2.jpg", Sprite::Plasma, 0xFF8020, "fire ball preset 18", 128),
        SpriteFile("sprk.jpg", Sprite::Spark, 0xC0A0FF, "magic cloud preset 20"),
        SpriteFile("particlesmog.jpg", Sprite::Beam, 0x6080FF, "beam preset 23 (drawn without key)", 128),
        SpriteFile("fliege.jpg", Sprite::Fly, 0x404040, "fly swarm preset 24", 32),
        SpriteFile("muzzle.jpg", Sprite::Swirl, 0xFF60FF, "magic preset 27", 128),
        SpriteFile("laser.jpg", Sprite::Beam, 0xFF3030, "laser cannon preset 28", 128),
        SpriteFile("particle3.jpg", Sprite::Plasma, 0x60FF80, "plasma cannon preset 29"),
        SpriteFile("blitz.jpg", Sprite::Bolt, 0x90B0FF, "lightning preset 30", 128),
        SpriteFile("blitz2.jpg", Sprite::Bolt, 0xC0A0FF, "lightning presets 31 and 32", 128),
        SpriteFile("particle1.jpg", Sprite::Spark, 0xFFD060, "magic preset 32"),
        SpriteFile("star.jpg", Sprite::Star, 0xFFF0A0, "firework and magic presets"),
        SpriteFile("spark.jpg", Sprite::Spark, 0xFFB060, "firework preset 11"),
        SpriteFile("select.tga", Sprite::Ring, 0x60C0FF, "marked terrain cells"),
        // Pictures of the game's own emitters and images.
        SpriteFile("burning4.tga", Sprite::Flame, 0xFF8030, "campfire, small volcanoes, burning pieces", 128),
        SpriteFile("smoke.tga", Sprite::Smoke, 0xD8D8D8, "smoke of pieces and smoke trails", 128),
        SpriteFile("smoke2.tga", Sprite::Smoke, 0xB8B8B0, "mist, dust, clouds and poison clouds", 128),
        SpriteFile("particle3.tga", Sprite::Glow, 0xE0FF60, "fireflies and homing shots"),
        SpriteFile("particle4.tga", Sprite::Spark, 0xFFE080, "sparks of bishop hits"),
        SpriteFile("particle5.tga", Sprite::Plasma, 0x60FF60, "homing shot of the set-8 knight"),
        SpriteFile("particle7.tga", Sprite::Flame, 0xFF6010, "the dragon's breath", 128),
        SpriteFile("shine.tga", Sprite::Glow, 0xFFD080, "glow of candles and bishop spells"),
        SpriteFile("shine2.tga", Sprite::Glow, 0xFFB040, "glow of the candle flame and campfire sparks"),
        SpriteFile("shine3.tga", Sprite::Glow, 0xB0C0FF, "light over the hovering craft"),
        SpriteFile("flmglint.tga", Sprite::Flame, 0xFF5010, "fire above the volcano crater", 128),
        SpriteFile("raindrop.tga", Sprite::Drop, 0xC8D8FF, "rain of the cloud fight effect", 32),
        SpriteFile("blitz23.tga", Sprite::Bolt, 0xA0C0FF, "lightning of the cloud fight effect", 128),
        SpriteFile("grass1.tga", Sprite::Grass, 0x6A9A3A, "grass of the landscape", 128),
        SpriteFile("spider.tga", Sprite::Cobweb, 0xF0F0F0, "cobwebs of the wooden room and the hall", 256),
        SpriteFile("fire.tga", Sprite::FireSheet, 0xFF9030, "stove fire: 16 frames in 4 columns and 4 rows",
                   256),
    };
    // The table is const, so its rows are copied, not moved, to the end of the list.
    list.insert(list.end(), sprites.begin(), sprites.end());

    // Skins of the animated piece sets ("md2" + short name + "w.jpg" / "b.jpg").
    SkinPair(list, "goblin", Look::Skin, 0x8AA85A, 0x5A7A30, 0x3A5A2A, 0x1A2A12, "goblin pawn");
    // The four colours come in the order white base, white accent, black base, black accent.
    // Swapping the middle two would still compile but mix the sides.
    SkinPair(list, "ogro", Look::Skin, 0xB08A60, 0x7A5A3A, 0x5A3A2A, 0x2A1A10, "ogre rook");
    SkinPair(list, "moench", Look::Fabric, 0xC8B48A, 0x9A845A, 0x3A2A24, 0x1E1410, "monk bishop");
    SkinPair(list, "centaur", Look::Fur, 0xB8864A, 0x7A5226, 0x4A2E1A, 0x1E120A, "centaur knight");
    SkinPair(list, "hydra", Look::Scales, 0x7AB87A, 0x3A6A3A, 0x3A2A5A, 0x120A22, "hydra queen");
    SkinPair(list, "wraith", Look::Ghost, 0xD8E0E8, 0x8A98A8, 0x3A3A4A, 0x0E0E16, "wraith king");
    // The short names here are not always the prefixes used for the sounds: the hog-man is "hogm"
    // in md2hogmw.jpg but "hog" in hoga.wav. Neither name can be derived from the other, so both
    // tables need an entry when a creature is added.
    SkinPair(list, "hogm", Look::Skin, 0xD8A090, 0xA8706A, 0x6A4A3A, 0x2E1E18, "hog-man pawn");
    SkinPair(list, "berz", Look::Leather, 0xB88A5A, 0x7A5430, 0x4A2A1A, 0x1E0E08, "berserker rook");
    // One picture serves both sides, so the row is made with SkinRow and no md2minob.jpg is
    // listed. The name still ends in "w" like the white half of a pair.
    list.push_back(
        SkinRow("md2minow.jpg", {Look::Fur, 0x8A5A3A, 0x4A2A18}, "skin of the minotaur bishop (both sides)"));
    SkinPair(list, "dogo", Look::Fur, 0xC8A070, 0x8A6A40, 0x3A2A20, 0x120C08, "dog-taur knight");
    // The accent is a contrasting trim colour on both sides here, not a darker shade of the base
    // as in the rows for the ogre or the centaur. The sounds of this creature use the prefix
    // "evilf".
    SkinPair(list, "sorc", Look::Fabric, 0x8A5AC8, 0xD8B860, 0x2A1A4A, 0x8A6A20, "sorceress queen");
    SkinPair(list, "viking", Look::Leather, 0xC89A60, 0x8A6A3A, 0x5A3A24, 0x20140C, "viking king");
    SkinPair(list, "avatar", Look::Fabric, 0xE8E0D0, 0xC8B070, 0x3A3450, 0x1A1828, "avatar pawn");
    SkinPair(list, "turm", Look::Bricks, 0xD0C8B8, 0x8A8274, 0x5A524A, 0x221E1A, "walking tower rook");
    SkinPair(list, "zauberer", Look::Fabric, 0x4A6AD8, 0xE8D070, 0x2A1A3A, 0xA08A3A, "wizard bishop");
    SkinPair(list, "khorse", Look::Plates, 0xD8DCE4, 0xA8AEB8, 0x3A3C44, 0x1E2026, "armoured horse knight");
    SkinPair(list, "angle", Look::Fabric, 0xF4F0E8, 0xE0C880, 0x4A4458, 0x1E1A26, "angel queen");
    // AddSounds has no Creature call for this short name, nor for "viking" above; these two have
    // skins but no sound rows of their own.
    SkinPair(list, "sman", Look::Metal, 0xE8D8A0, 0xB8A060, 0x4A4A52, 0x22222A, "knight-king");
    // A single pair covers two kinds of piece, which is why the description names both and no
    // second call follows for the knight.
    SkinPair(list, "slings", Look::Plates, 0xC8CCD4, 0x8A9098, 0x4A4E56, 0x24262C,
             "slingshot pawn and knight");
    SkinPair(list, "devest", Look::Plates, 0xB8B0A0, 0x7A7468, 0x3E3A36, 0x1A1816, "devastator rook");
    // With the Circuit look the accent stands out from the base instead of shading it: 0x60D0FF on
    // 0x9AA8B8 for white, 0xFF6040 on 0x2A303A for black. The robot king below follows the same
    // scheme.
    SkinPair(list, "fstorm", Look::Circuit, 0x9AA8B8, 0x60D0FF, 0x2A303A, 0xFF6040, "firestorm bishop");
    SkinPair(list, "spider", Look::Scales, 0x8A8A7A, 0x4A4A3E, 0x2A2A2E, 0x0E0E12, "spider queen");
    SkinPair(list, "ontra", Look::Circuit, 0xC8C0B0, 0x60FF90, 0x3A363A, 0xFF4060, "robot king");
    SkinPair(list, "pig", Look::Skin, 0xF0B0A8, 0xC88078, 0x6A4A48, 0x2E1C1A, "pig pawn");
    SkinPair(list, "zombie", Look::Skin, 0x9AAA80, 0x5A6A48, 0x4A5240, 0x1E2418, "zombie rook");
    SkinPair(list, "skeleton", Look::Bone, 0xE8E0C8, 0xB8A888, 0x6A6250, 0x2E2A20, "skeleton bishop");
    SkinPair(list, "suku", Look::Skin, 0xE0A090, 0xA84A40, 0x6A1A1A, 0x2A0808, "succubus knight");
    SkinPair(list, "witch", Look::Fabric, 0x5A7A4A, 0x2A3A22, 0x2A1E2A, 0x0E0A0E, "witch queen");
    // Another name that differs from its sounds, which use the prefix "devil".
    SkinPair(list, "belzebub", Look::Scales, 0xD86A3A, 0x8A2A12, 0x5A1010, 0x1E0404, "demon king");
    SkinPair(list, "hhound", Look::Fur, 0x8A7A6A, 0x4A3E34, 0x2A2222, 0x0A0808, "hellhound pawn");
    SkinPair(list, "corpse", Look::Skin, 0xC8C0A8, 0x8A8470, 0x5A5648, 0x24221C, "corpse rook");
    SkinPair(list, "mummy", Look::Bandage, 0xE0D4B0, 0x9A8A60, 0x7A6A4A, 0x3A301E, "mummy bishop");
    SkinPair(list, "mutant", Look::Skin, 0x9AC870, 0x5A8A3A, 0x3A5A2A, 0x14240C, "mutant knight");
    SkinPair(list, "spectre", Look::Ghost, 0xC8F0E8, 0x6AA8A0, 0x2A3A3A, 0x081010, "spectre queen");
    // Its sounds use the prefix "freak", as in freaka.wav and freakm.wav.
    SkinPair(list, "drfreak", Look::Fabric, 0xF0F0F0, 0xA8B0B8, 0x4A4A4A, 0x1A1A1A, "doctor king");
    // Skins of the scene models.
    list.push_back(SkinRow("jade.jpg", {}, "skin of the hall's spider"));
    // The empty recipe relies on a lookup in SkinRow finding the name. If ssail.jpg were missing
    // from the scene models' skins, the row would fall back to Skin with no look or colours chosen
    // here.
    list.push_back(SkinRow("ssail.jpg", {}, "skin of the space sail ships"));
    // Scene models have no sides, so one row with the complete file name is enough and nothing is
    // added to it.
    list.push_back(SkinRow("stbase.jpg", {}, "skin of the space base"));
}

} // namespace assets

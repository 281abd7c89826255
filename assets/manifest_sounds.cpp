// The game's sounds (folder "Sound") and its music (folder "Music").
#include "manifest_rows.h"

namespace assets {

namespace {

// Builds the row for one sound from a single nominal length. The length becomes a band from 0.9 to
// 1.1 times that value in a.sound, while a.voice keeps the value itself: 0.3 seconds gives 0.27 to
// 0.33 beside a voice of 0.3. The loop flag goes into both parts, so code that later changes
// length or looping has to update both, as the walk loop in AddSounds does.
Asset SoundFile(const std::string& name, Voice voice, float seconds, float pitch, const std::string& use,
                bool loop = false) {
    Asset a = rows::Entry("Sound", name, Kind::Sound, use);
    a.sound = {seconds * 0.9f, seconds * 1.1f, loop};
    a.voice = {voice, seconds, pitch, loop};
    return a;
}

// Move, attack and death sounds of one creature.
void Creature(std::vector<Asset>& list, const std::string& prefix, const std::string& who, Voice move,
              float movePitch, Voice attack, float attackPitch, Voice death, float deathPitch) {
    // Each of the three sounds is tested on its own, so a creature may add anything from no row to
    // three. The file name is the prefix plus one letter and the extension: "goblin" gives
    // goblinm.wav, goblina.wav and goblind.wav. The lengths are fixed here at 0.3, 0.8 and 1.2
    // seconds and no loop flag is passed, so a looped or longer sound must be added or adjusted
    // outside this function.
    if (move != Voice::Click)
        list.push_back(SoundFile(prefix + "m.wav", move, 0.3f, movePitch, "steps of the " + who));
    if (attack != Voice::Click)
        list.push_back(SoundFile(prefix + "a.wav", attack, 0.8f, attackPitch, "attack of the " + who));
    if (death != Voice::Click)
        list.push_back(SoundFile(prefix + "d.wav", death, 1.2f, deathPitch, "death of the " + who));
}

// An alias of Click, not a voice of its own, so Creature cannot give a creature a real Click
// sound. SoundFile makes no such test, which is why button.wav can still use Click.
constexpr Voice None = Voice::Click; // marks a sound the creature does not have

} // namespace

// Appends to the list in a fixed order: general sounds, creature sounds, the exceptions, then the
// music. The step that lengthens some walks looks rows up by name, so it has to come after the
// Creature calls that add them.
void AddSounds(std::vector<Asset>& list) {
    // A row is a one-shot unless it ends in true. The five ambience rows at the end of the table
    // set it; the hall ambience rows do not.
    const std::vector<Asset> game = {
        SoundFile("move1.wav", Voice::Clack, 0.3f, 1.0f, "mesh piece set down (Agata board)"),
        SoundFile("move2.wav", Voice::Knock, 0.3f, 1.0f, "mesh piece set down (Royal marble board)"),
        SoundFile("move3.wav", Voice::Clack, 0.3f, 0.75f, "mesh piece set down (other boards)"),
        SoundFile("check.wav", Voice::Chime, 1.2f, 1.0f, "check"),
        SoundFile("check2.wav", Voice::Zap, 0.9f, 1.4f, "check in the volcano and space scenes"),
        SoundFile("check3.wav", Voice::Gong, 1.6f, 1.0f, "check in the dungeon and central room"),
        SoundFile("check5.wav", Voice::Gong, 1.8f, 0.6f, "check in the hall"),
        SoundFile("button.wav", Voice::Click, 0.1f, 1.0f, "side-panel buttons"),
        SoundFile("capture.wav", Voice::Thud, 0.5f, 1.0f, "captures"),
        SoundFile("lazer.wav", Voice::Laser, 0.5f, 1.0f, "laser shots"),
        SoundFile("impact.wav", Voice::Impact, 0.8f, 1.0f, "hits of shots"),
        SoundFile("plasma.wav", Voice::Plasma, 0.6f, 1.0f, "plasma shots"),
        SoundFile("umwandl.wav", Voice::Fanfare, 1.2f, 1.0f, "promotion"),
        SoundFile("collision2.wav", Voice::Knock, 0.2f, 0.8f, "pieces colliding"),
        SoundFile("envhr1.wav", Voice::Creak, 2.0f, 1.0f, "hall ambience: a creaking door"),
        SoundFile("envhr2.wav", Voice::Drip, 1.8f, 1.0f, "hall ambience: dripping water"),
        SoundFile("envhr3.wav", Voice::Wind, 3.0f, 1.0f, "hall ambience: moaning wind"),
        SoundFile("envhr4.wav", Voice::Chains, 1.6f, 1.0f, "hall ambience: rattling chains"),
        SoundFile("envhr5.wav", Voice::Groan, 2.4f, 0.55f, "hall ambience: a distant moan"),
        SoundFile("spider.wav", Voice::Skitter, 1.0f, 1.3f, "the hall's spider"),
        SoundFile("thunder.wav", Voice::Thunder, 3.0f, 1.0f, "thunder of the cloud fight effect"),
        SoundFile("dragonbreath.wav", Voice::Roar, 1.6f, 0.6f, "the dungeon's dragon breathing fire"),
        SoundFile("clocktick.wav", Voice::TickTock, 2.0f, 1.0f, "bedroom ambience", true),
        SoundFile("fire.wav", Voice::Crackle, 4.0f, 1.0f, "dungeon and central room ambience", true),
        SoundFile("fire1.wav", Voice::Crackle, 3.0f, 0.8f, "wooden room ambience", true),
        SoundFile("vulkan.wav", Voice::Rumble, 4.0f, 1.0f, "volcano ambience", true),
        SoundFile("space.wav", Voice::Drone, 4.0f, 1.0f, "space station ambience", true),
    };
    // Copies the rows behind whatever the caller already had in the list; existing entries stay
    // untouched.
    list.insert(list.end(), game.begin(), game.end());

    // The animated piece sets: "m" steps, "a" attack, "d" death.
    Creature(list, "goblin", "goblin", Voice::Step, 1.3f, Voice::Swing, 1.2f, Voice::Groan, 1.5f);
    // The 1 after None only fills the pitch parameter and is never read. This call adds hoga.wav
    // and hogd.wav but no hogm.wav.
    Creature(list, "hog", "hog-man", None, 1, Voice::Squeal, 0.9f, Voice::Squeal, 0.7f);
    Creature(list, "avatar", "avatar", Voice::Step, 1.0f, Voice::Magic, 1.0f, Voice::Groan, 1.2f);
    // Adds just r5d5d.wav. The steps and the attack loop, which Creature cannot express, so their
    // rows are pushed by hand below. Giving voices here as well would put two rows with the same
    // name in the list.
    Creature(list, "r5d5", "small robot", None, 1, None, 1, Voice::Crash, 1.3f);
    Creature(list, "pig", "pig", None, 1, Voice::Squeal, 1.3f, Voice::Squeal, 1.0f);
    Creature(list, "hhound", "hellhound", None, 1, Voice::Bark, 0.8f, Voice::Groan, 1.8f);
    Creature(list, "ogro", "ogre", Voice::Stomp, 0.8f, Voice::Roar, 0.8f, Voice::Groan, 0.7f);
    Creature(list, "berzerk", "berserker", None, 1, Voice::Grunt, 0.9f, Voice::Groan, 0.9f);
    Creature(list, "turm", "walking tower", Voice::Stomp, 0.55f, Voice::Impact, 0.7f, Voice::Crash, 0.6f);
    Creature(list, "devest", "devastator", Voice::Servo, 0.7f, None, 1, None, 1);
    Creature(list, "zombie", "zombie", Voice::Step, 0.7f, Voice::Growl, 1.0f, Voice::Groan, 0.8f);
    Creature(list, "corpse", "corpse", None, 1, Voice::Growl, 0.75f, None, 1);
    Creature(list, "moench", "monk", Voice::Step, 1.1f, Voice::Magic, 0.8f, Voice::Groan, 1.1f);
    Creature(list, "zaub", "wizard", None, 1, Voice::Magic, 1.3f, Voice::Groan, 1.0f);
    Creature(list, "mino", "minotaur", Voice::Hoof, 0.7f, Voice::Roar, 0.9f, Voice::Groan, 0.6f);
    Creature(list, "fstorm", "firestorm", Voice::Servo, 1.2f, None, 1, None, 1);
    // The movement is None because slingshotm.wav is a looped row further down.
    Creature(list, "slingshot", "slingshot", None, 1, Voice::Whoosh, 1.3f, Voice::Crash, 1.1f);
    Creature(list, "skel", "skeleton", Voice::Knock, 1.6f, None, 1, Voice::Crash, 1.6f);
    Creature(list, "mummy", "mummy", Voice::Step, 0.6f, Voice::Hiss, 0.9f, Voice::Groan, 0.65f);
    Creature(list, "centaur", "centaur", Voice::Hoof, 1.0f, Voice::Swing, 1.0f, Voice::Neigh, 0.8f);
    Creature(list, "dogo", "dog-taur", Voice::Hoof, 1.2f, Voice::Bark, 0.7f, Voice::Groan, 1.3f);
    Creature(list, "horse", "armoured horse", Voice::Hoof, 0.9f, None, 1, Voice::Neigh, 1.0f);
    Creature(list, "sukus", "succubus", Voice::Flap, 1.0f, Voice::Shriek, 1.2f, Voice::Shriek, 0.8f);
    Creature(list, "mutant", "mutant", Voice::Stomp, 1.0f, Voice::Growl, 1.2f, Voice::Groan, 0.9f);
    Creature(list, "hydra", "hydra", Voice::Hiss, 0.7f, Voice::Roar, 1.2f, Voice::Hiss, 0.5f);
    Creature(list, "evilf", "sorceress", None, 1, Voice::Shriek, 1.0f, Voice::Shriek, 0.7f);
    // The prefix is part of the file name and has to keep this spelling: it yields anglea.wav and
    // angled.wav. The readable name goes into the description alone.
    Creature(list, "angle", "angel", None, 1, Voice::Magic, 1.5f, Voice::Wail, 1.3f);
    // Yields spiderm.wav and spiderd.wav, both distinct from spider.wav in the table above. The
    // attack, spidera.wav, is looped and added below.
    Creature(list, "spider", "spider", Voice::Skitter, 1.0f, None, 1, Voice::Crash, 0.9f);
    Creature(list, "witch", "witch", Voice::Whoosh, 1.2f, Voice::Shriek, 1.4f, Voice::Shriek, 1.1f);
    // All three sounds share one voice, so pitch and length are what tell them apart: 1.2 for the
    // steps, 1.6 for the attack and 0.8 for the death.
    Creature(list, "spectre", "spectre", Voice::Wail, 1.2f, Voice::Wail, 1.6f, Voice::Wail, 0.8f);
    Creature(list, "wraith", "wraith", Voice::Wail, 0.9f, Voice::Hiss, 1.2f, None, 1);
    // The attack is None since its file is called ontra.wav, without the letter "a" that Creature
    // would append.
    Creature(list, "ontra", "robot king", Voice::Servo, 0.7f, None, 1, None, 1);
    Creature(list, "devil", "demon", Voice::Whoosh, 0.6f, Voice::Roar, 0.6f, None, 1);
    Creature(list, "freak", "doctor", None, 1, Voice::Zap, 1.1f, None, 1);
    // Sounds whose names break the pattern above, or that loop.
    list.push_back(SoundFile("ontra.wav", Voice::Laser, 0.7f, 0.6f, "attack of the robot king"));
    // Looped rows go through SoundFile directly, with true as the last argument and a length of
    // 1.0 second instead of the lengths fixed in Creature.
    list.push_back(
        SoundFile("r5d5a.wav", Voice::Zap, 1.0f, 1.0f, "attack of the small robot (looped)", true));
    list.push_back(SoundFile("spidera.wav", Voice::Zap, 1.0f, 0.8f, "attack of the spider (looped)", true));
    list.push_back(SoundFile("slingshotm.wav", Voice::Servo, 1.0f, 1.0f, "slingshot moving (looped)", true));
    list.push_back(SoundFile("freakm.wav", Voice::Servo, 1.0f, 0.9f, "doctor moving (looped)", true));
    list.push_back(SoundFile("r5d5m.wav", Voice::Servo, 1.0f, 1.4f, "small robot moving (looped)", true));
    // Finds the rows by exact file name in the whole list, including entries the caller brought
    // along. A name without a row is passed over silently, so renaming one of these prefixes above
    // would leave its walk at 0.3 seconds.
    for (const char* walk : {"witchm.wav", "spectrem.wav", "wraithm.wav", "devilm.wav"})
        for (Asset& a : list)
            if (a.name == walk) {
                // Played once per walk: longer than a footstep.
                a.voice.seconds = 1.2f;
                // The band was worked out from 0.3 seconds when the row was made, so it is
                // computed again to fit the new length: 1.08 to 1.32 seconds. Voice and pitch stay
                // as Creature set them.
                a.sound = {1.2f * 0.9f, 1.2f * 1.1f, false};
            }

    // Made with rows::Entry instead of SoundFile, so neither a length band nor a voice is filled
    // in here.
    list.push_back(rows::Entry("Music", "Brastel.mid", Kind::Music,
                               "the music list (any .mid, .mp3 or .avi in \"Music\")"));
}

} // namespace assets

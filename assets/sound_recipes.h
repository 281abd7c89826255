// How the game's sounds are synthesised: a voice (the kind of noise) with its length and
// pitch. Each asset's name also seeds the voice, so sounds that share a voice still differ.
#pragma once

#include <cstdint>

namespace assets {

enum class Voice : uint8_t {
    // One-shots of the board and the interface
    Clack,   // wooden piece set down on a board
    Knock,   // stone or marble piece set down
    Click,   // a short button click
    Chime,   // bright bell notes (check)
    Gong,    // deep metal gong (check in the dark scenes)
    Fanfare, // rising arpeggio (promotion)
    Thud,    // heavy body hitting the ground
    // Creatures and weapons
    Step,    // one footstep
    Stomp,   // heavy footstep of a big creature
    Hoof,    // hoof beat
    Skitter, // many small legs
    Servo,   // motor whine of a machine (loops)
    Swing,   // blade or club swishing through the air
    Growl,   // low rough growl
    Roar,    // loud animal roar
    Grunt,   // short voice of effort
    Groan,   // dying moan, falling in pitch
    Shriek,  // high scream
    Wail,    // ghostly rising and falling howl
    Squeal,  // pig squeal
    Bark,    // dog or hound bark
    Neigh,   // horse whinny
    Hiss,    // snake or steam hiss
    Zap,     // electric discharge
    Laser,   // laser shot: falling sine sweep
    Plasma,  // plasma shot: bubbling sweep
    Impact,  // explosion-like hit
    Magic,   // shimmering spell
    Whoosh,  // air rush
    Crash,   // metal falling apart
    Flap,    // wing beats
    Thunder, // thunder clap with rumble
    // Scene ambience
    Creak,    // door or timber creak
    Drip,     // water drops in a vault
    Wind,     // moaning wind
    Chains,   // rattling chains
    TickTock, // clock (loops)
    Crackle,  // fire (loops)
    Rumble,   // volcano (loops)
    Drone     // space station hum (loops)
};

struct SoundRecipe {
    Voice voice = Voice::Click;
    float seconds = 0.5f; // length of the sound
    float pitch = 1.0f;   // multiplies the voice's own frequencies
    bool loop = false;    // seamless loop instead of fades at both ends
};

} // namespace assets

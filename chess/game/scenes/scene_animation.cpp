/*
 * Moves the chosen scene on by one step per call, rewriting light radii, colours and positions in
 * the engine. Flickers set a new radius between bounds stored in the light, mostly behind a random
 * chance, and lights that do not exist are passed over. The two torch rooms share one routine that
 * reads the side to move, while the outdoor scene uses MaxAmbient to remember which look it
 * applied last. SceneLightIndex, the torch effect indices and the hall's events carry state from
 * one frame to the next.
 */
#include "scene_animation.h"

#include "game/board_terrain.h"
#include "game/game_services.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/scenes/scene_lighting.h"

#include "engine/scene_random.h"
#include "rules/game_state.h"
#include "scene/models/md2_object.h"
#include "scene/terrain/d3d_light.h"

namespace game {

namespace {

using engine::D3DCOLORVALUE;
using engine::D3DXVECTOR3;
using engine::TEffectLight;

// The formulas below count on a value from 0 to 1.
double R() {
    return GameServices().Random();
}

// The 20 % chance of the flickers.
bool Chance() {
    return R() > 0.8;
}

// Gives null for a negative or too large index, which the flicker functions accept, so their
// callers need no check. The pointer leads into the engine's own list and is meant for use within
// the frame.
TEffectLight* EffectLight(engine::TEngine& E, int32_t Index) {
    return Index >= 0 && size_t(Index) < E.EffectLights.size() ? &E.EffectLights[size_t(Index)] : nullptr;
}

// Picks 95 to 100 % of the largest radius: with 20 and a draw of 0.5 it is 19.5. It starts from
// MaxRadius, not from the current radius, so repeated flickers do not shrink the light.
void Flicker(TEffectLight* Light) {
    if (Light)
        Light->Radius = Light->MaxRadius * float(0.95 + 0.05 * R());
}

// A range anywhere between the light's minimum and its base.
void FlickerWide(TEffectLight* Light) {
    if (Light)
        Light->Radius = Light->MinRadius + float(R()) * (Light->MaxRadius - Light->MinRadius);
}

// The landscape's sun or moon: above White's right in front of the board. The board lies on
// the landscape's cells about 70 units from the middle of the landscape, beyond the light's
// reach from there: the pieces got none of it, the black ones lost on the dark squares.
D3DXVECTOR3 OutdoorLightPosition() {
    // The offset counts from the centre of the squares: a centre at (70, 0, 0) puts the light at
    // (80, 30, -20). The fixed position serves when there is no box of the squares.
    engine::TBoundBox squares;
    if (!BoardSquaresBox(squares))
        return D3DXVECTOR3(-10, 3.6f, 11.7f);
    return (squares.Min + squares.Max) * 0.5f + D3DXVECTOR3(10, 30, -20);
}

} // namespace

// One draw decides for both lights, so they flicker in the same frames, though each draws its own
// radius.
void AnimateBedroom(engine::TEngine& E) {
    if (!Chance())
        return;
    Flicker(EffectLight(E, SceneLightIndex[0]));
    Flicker(EffectLight(E, SceneLightIndex[1]));
}

void AnimateOutdoor(engine::TEngine& E) {
    TEffectLight* light = EffectLight(E, 0);
    if (!light)
        return;
    // MaxAmbient marks the look in force, 80 for day and 100 for night; any other value makes the
    // next frame apply one. The day colour takes the brightness at that moment: applied at 0.6 it
    // is 0.78, and a later rise to 1 does not change it.
    const float b = BrightnessFactor;
    if (b > 0.5f && MaxAmbient != 80) {
        light->Position = OutdoorLightPosition();
        light->MaxRadius = 80;
        light->MinRadius = 30;
        light->Diffuse = D3DCOLORVALUE{1.3f * b, 1.3f * b, 1.3f * b, 1};
        light->Ambient = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1};
        MaxAmbient = 80;
        MinAmbient = 50;
        ApplyLighting();
    } else if (b <= 0.5f && MaxAmbient != 100) {
        light->Position = OutdoorLightPosition();
        light->MaxRadius = 100;
        light->MinRadius = 50;
        light->Diffuse = D3DCOLORVALUE{0.7f, 0.7f, 1, 1};
        light->Ambient = D3DCOLORVALUE{0.4f, 0.4f, 1, 1};
        MaxAmbient = 100;
        MinAmbient = 50;
        ApplyLighting();
    }
}

void AnimateFireRoom(engine::TEngine& E) {
    TEffectLight* light = EffectLight(E, 0);
    if (!light)
        return;
    // Brightness scales the radius, but never below the minimum: with brightness 0.5, a largest
    // radius of 50, a minimum of 30 and a draw of 0, 23.75 is raised to 30.
    if (Chance())
        light->Radius =
            std::max(BrightnessFactor * float(0.95 + 0.05 * R()) * light->MaxRadius, light->MinRadius);
    // Each light has its own draw here, so the two flicker independently.
    for (int i = 0; i < 2; ++i)
        if (Chance())
            Flicker(EffectLight(E, SceneLightIndex[size_t(i)]));
}

namespace {

// How and where one side's pair of fires burns. Colour is in ARGB order, so 0x50F0F050 is a yellow
// with alpha 0x50.
struct TTorchLook {
    D3DXVECTOR3 Left, Right;
    engine::D3DCOLOR Colour;
    int32_t Count;
    float Size1, Size2;
    engine::D3DXVECTOR2 SizePair;
};

// The side sets the z of the fires, negative for White and positive for Black. Only in the dungeon
// does it also change their colour, to cyan for Black.
TTorchLook TorchLook(bool Dungeon, bool White) {
    if (Dungeon)
        return White
                   ? TTorchLook{{3.5f, 1.5f, -3.2f}, {-4.5f, 1.5f, -3.2f}, 0x50F0F050, 30, 3.0f, 0.4f,
                                {2.0f, 1.5f}}
                   : TTorchLook{{3.5f, 1.5f, 8}, {-4.5f, 1.5f, 8}, 0x5000FFFF, 30, 3.0f, 0.4f, {2.0f, 1.5f}};
    return White
               ? TTorchLook{{5.7f, 0.2f, -6.5f}, {-5.5f, 0.2f, -6.5f}, 0x50F0F050, 0, 2.0f, 0.3f,
                            {2.0f, 1.0f}}
               : TTorchLook{{5.7f, 0.2f, 6.7f}, {-5.5f, 0.2f, 6.7f}, 0x50F0F050, 0, 2.0f, 0.3f, {2.0f, 1.0f}};
}

// Returns the index of the new particle system, which FollowTorches keeps so that it can put the
// fire out later.
int32_t CreateTorch(engine::TEngine& E, const D3DXVECTOR3& Position, const TTorchLook& Look) {
    engine::TParticlePreset preset;
    preset.Count = Look.Count;
    preset.Colour = Look.Colour;
    preset.ValueA = Look.Size1;
    preset.ValueB = Look.Size2;
    preset.Extent = Look.SizePair;
    constexpr uint8_t FireKind = 13, LiveForEver = 0;
    return E.CreateParticleEffect(Position, FireKind, LiveForEver, &preset, -1.0f);
}

// The side to move has its two fires; the other side's go out.
void FollowTorches(engine::TEngine& E, bool Dungeon) {
    const bool white = rules::TurnSide == 1;
    std::array<int32_t, 2>& own = white ? WhiteTorchEffects : BlackTorchEffects;
    std::array<int32_t, 2>& other = white ? BlackTorchEffects : WhiteTorchEffects;
    // Once both fires of the side to move exist there is nothing to do, so the rest runs just
    // after a change of turn or when the fires were not lit yet.
    if (own[0] >= 0 && own[1] >= 0)
        return;
    for (int32_t& index : other) {
        if (engine::TParticlesystem* system = E.ParticleSystems[index])
            system->Expired = true;
        // Without this reset the check above would take the expired fires for burning ones, and
        // this side would stay dark on its next turn.
        index = -1;
    }
    const TTorchLook look = TorchLook(Dungeon, white);
    own[0] = CreateTorch(E, look.Left, look);
    own[1] = CreateTorch(E, look.Right, look);
}

// With a main effect light, that light is placed first and light 0 then copies its position and
// radius. The fires follow the turn even without it.
void AnimateTorchRoom(engine::TEngine& E, bool Dungeon) {
    const bool white = rules::TurnSide == 1;
    TEffectLight* light = EffectLight(E, 0);
    engine::TD3DLight* light0 = E.LightObjects[0];
    if (light) {
        light->Radius = std::max(light->Radius, light->MinRadius);
        if (Dungeon) {
            light->Diffuse = white ? D3DCOLORVALUE{1, 1, 0.8f, 1} : D3DCOLORVALUE{0.2f, 0.5f, 1, 1};
            if (light0)
                light0->Diffuse = white ? D3DCOLORVALUE{1, 1, 0.75f, 1} : D3DCOLORVALUE{0.75f, 1, 1, 1};
            light->Position = white ? D3DXVECTOR3(-0.7f, 3, -1.5f) : D3DXVECTOR3(-0.7f, 3, 3);
        } else {
            light->Position = white ? D3DXVECTOR3(0, 4, -7) : D3DXVECTOR3(0, 4, 7);
        }
    }
    FollowTorches(E, Dungeon);
    if (light) {
        if (light0) {
            light0->Position = light->Position;
            light0->Light.Range = light->Radius;
            UploadLight0(E);
        }
        if (Dungeon) {
            // Only entries 2 and 3 are lights here, as 0 and 1 hold the cage and the dragon's
            // head. These torches flicker in every frame, while the central room's four each wait
            // for a chance.
            FlickerWide(EffectLight(E, SceneLightIndex[2]));
            FlickerWide(EffectLight(E, SceneLightIndex[3]));
        } else {
            for (size_t i = 0; i < 4; ++i)
                if (Chance())
                    FlickerWide(EffectLight(E, SceneLightIndex[i]));
        }
    } else if (light0 && Chance()) {
        // With no effect light, light 0 flickers through its ambient colour instead. Blue stays
        // 0.2 lower for a warm tone: a draw of 0.5 gives 0.75, 0.75, 0.55.
        const float v = float(0.7 + 0.1 * R());
        light0->Ambient = D3DCOLORVALUE{v, v, v - 0.2f, 1};
        UploadLight0(E);
    }
}

} // namespace

void AnimateDungeon(engine::TEngine& E) {
    AnimateTorchRoom(E, true);
}

void AnimateCentralRoom(engine::TEngine& E) {
    AnimateTorchRoom(E, false);
}

namespace {

void FireHallEvent(engine::TEngine& E, const AmbientEvent& Event) {
    if (Event.Kind == engine::KIND_MD2OBJECT) {
        auto* model = dynamic_cast<scene::TD3DMD2*>(E.MD2Objects[Event.ObjectIndex]);
        if (!model)
            return;
        const bool first = R() > 0.5;
        // Gives 2 to 7; the two ends come up about half as often as the numbers between.
        const int32_t followUp = 2 + engine::RoundHalfEven(5 * R());
        if (first)
            model->SetAnimation(9, followUp, 0, 3, 5);
        else
            model->SetAnimation(9, followUp, 7, 10, 5);
        PlayGameSound(GameSounds[SoundSpider], false, false);
    } else if (Event.Kind == engine::KIND_SOUND) {
        if (E.Sounds[Event.ObjectIndex])
            PlayGameSound(Event.ObjectIndex, false, false);
    }
}

} // namespace

void AnimateHall(engine::TEngine& E) {
    for (AmbientEvent& event : HallAmbientEvents) {
        if (!event.Active)
            continue;
        // The random part is drawn anew in each frame, so the wait is not fixed beforehand. With a
        // base of 10, a random part of 20 and 15 elapsed, the event fires if the draw is below
        // 0.25, and the chance grows with each frame.
        if (E.EngineTime - event.LastTime <= event.BaseInterval + R() * event.RandomInterval)
            continue;
        FireHallEvent(E, event);
        // The wait starts again even if the event found no model or sound to play.
        event.LastTime = E.EngineTime;
    }
}

} // namespace game

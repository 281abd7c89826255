/*
 * Looks up the row of the current scene at each call and runs the animation or click function it
 * names, if there is one.
 */
#include "chosen_scene.h"

#include "game/game_state.h"
#include "scene_tables.h"

namespace game {

void AnimateScene(engine::TEngine& Engine) {
    if (const TSceneAnimation animate = SceneRow(SceneNumber).Animate)
        animate(Engine);
}

void ApplySceneClick(const engine::TCollisionInfo& Hit) {
    engine::TEngine* e = engine::Engine;
    if (!e)
        return;
    if (const TSceneClick click = SceneRow(SceneNumber).Click)
        click(*e, Hit);
}

} // namespace game

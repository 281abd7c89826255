// Fills the engine's creation table with the scene classes.
#pragma once

namespace scene {

// Every scene class the library builds; call once at start-up.
void RegisterSceneClasses();

// The .x meshes and the mesh object.
void RegisterMeshClasses();

// The MD2 models and the animated figures.
void RegisterModelClasses();

// Simple objects, lights, sky dome and mirror.
void RegisterObjectClasses();

// The terrain.
void RegisterTerrainClasses();

// The particle systems.
void RegisterParticleClasses();

// Texture-strip animations, image quads and letter-picture texts.
void RegisterImageClasses();

} // namespace scene

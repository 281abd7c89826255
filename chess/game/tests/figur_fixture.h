// The game on the null device with a flat 8 x 8 board terrain (one unit per square, a8 on
// cell (0, 0)), small model files in "Data/" and pieces added to FigurList the way the game
// adds them.
#pragma once

#include "game_testing/game_fixture.h"

#include "game/game_state.h"
#include "game/pieces/figur.h"

#include <string>

namespace game::testing {

class FigurTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A box mesh under Name in "Data/".
    void AddMesh(const std::string& Name);
    // An MD2 model of Frames equal frames (a 1 x 2 x 0.5 wedge) under Name in "Data/".
    void AddModel(const std::string& Name, int32_t Frames = 140);
    // Every model file of a piece set.
    void AddSetFiles(uint8_t PieceSet);
    // A piece appended to FigurList on Square.
    TFigur& AddPiece(const TPos& Square, uint8_t Type, int8_t Colour = 1);
    void SetAnimated(bool On) { view.Down[TMainButton::AnimMD2] = On; }
    // Frames of Seconds each until Done or Limit frames; true when Done.
    template <class F> bool FramesUntil(F Done, double Seconds = 0.05, int32_t Limit = 1000) {
        for (int32_t i = 0; i < Limit; ++i) {
            if (Done())
                return true;
            Frame(Seconds);
        }
        return Done();
    }
    int32_t LiveParticleSystems() const;
    // A running emitter with a picture of its own; its index.
    int32_t AddParticles();
};

} // namespace game::testing

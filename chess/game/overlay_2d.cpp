/*
 * Keeps one engine sprite that shows the 2D board. ShowOverlay2D creates it, HideOverlay2D drops
 * it, and both leave the overlay marked dirty; RefreshOverlay2D later composes the picture and
 * clears the mark. The sprite index, the dirty flag and the frame bitmap are shared game state,
 * and a negative index means no sprite.
 */
#include "overlay_2d.h"

#include "active_engine.h"
#include "game_objects.h"
#include "game_state.h"
#include "main_view.h"

#include "engine/engine.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

namespace game {

void RefreshOverlay2D() {
    if (!Overlay2DDirty || Overlay2DSprite < 0)
        return;
    IMainView& view = MainView();
    const int32_t squareSize = view.Board2DSquareSize();
    // The new size needs a repaint before Board2DPicture is read, because that returns the board
    // as last painted.
    view.SetBoard2DSquareSize(60);
    view.RedrawBoard2D();
    if (!CoordinatesBitmap)
        DrawBoardCoordinatesBitmap();
    if (vcl::TBitmap* picture = view.Board2DPicture()) {
        vcl::TBitmap board(picture->Width(), picture->Height());
        board.SetPixelFormat(picture->PixelFormat());
        board.Canvas()->Brush()->SetColor(vcl::clBlack);
        board.Canvas()->FillRect(vcl::TRect{0, 0, board.Width(), board.Height()});
        board.Canvas()->Draw(0, 0, picture);
        CoordinatesBitmap->Canvas()->Draw(15, 15, &board);
    }
    if (engine::Engine)
        if (engine::TD3DSprite* sprite = engine::Engine->Sprites[Overlay2DSprite])
            sprite->SetAnimationBitmap(0, CoordinatesBitmap.get());
    Overlay2DDirty = false;
    // The second repaint is needed because the picture was last painted at size 60.
    view.SetBoard2DSquareSize(squareSize);
    view.RedrawBoard2D();
}

void ShowOverlay2D(vcl::TBitmap* Picture, int32_t ScreenWidth, int32_t ScreenHeight) {
    engine::TEngine* engine = ActiveEngine();
    if (Overlay2DSprite < 0 && engine) {
        // Each axis scales by itself: 1920 x 1080 gives 0.96 and 0.72.
        const engine::D3DXVECTOR2 scale(static_cast<float>(ScreenWidth * 0.4 / 800),
                                        static_cast<float>(ScreenHeight * 0.4 / 600));
        Overlay2DSprite =
            engine->CreateSpriteFromGraphic(Picture, engine::D3DXVECTOR2(0, 0), scale, 0, 0xFFFFFFFF);
        if (engine::TD3DSprite* sprite = engine->Sprites[Overlay2DSprite])
            sprite->SetAlpha(0.7F);
    }
    Overlay2DDirty = true;
}

void HideOverlay2D() {
    if (Overlay2DSprite >= 0 && engine::Engine)
        engine::Engine->RemoveObject(engine::KIND_SPRITE, Overlay2DSprite);
    Overlay2DSprite = -1;
    Overlay2DDirty = true;
}

} // namespace game

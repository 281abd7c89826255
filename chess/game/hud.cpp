#include "hud.h"

#include "active_engine.h"
#include "game_state.h"
#include "main_view.h"

#include "engine/d3d_screen.h"
#include "vcl/bitmap.h"

#include <algorithm>

namespace game {

namespace {

// The engine's screen-text codes the game uses.
constexpr uint8_t AlignCentred = 1;   // centred on the point
constexpr uint8_t AlignLowerLeft = 6; // the point is the text's lower left corner
constexpr int32_t OutlineStyle = 2;
constexpr uint8_t GlyphInFront = 4;
constexpr int32_t WaitNoticeSize = 14;
constexpr int32_t WaitNoticeColour = 0xFFFFFF;

engine::TTextPicture GlyphPicture(const vcl::TBitmap* Glyph) {
    // The engine only reads the picture.
    return engine::TTextPicture{const_cast<vcl::TBitmap*>(Glyph), GlyphInFront};
}

bool ShowsScreenText(int32_t Id, const std::string& Text) {
    engine::TEngine* e = ActiveEngine();
    const auto* shown = e && Id >= 0 ? dynamic_cast<const engine::TScreenText*>(e->Sprites[Id]) : nullptr;
    return shown != nullptr && shown->TextInfo.Text == Text;
}

void HideMessage(int32_t Id, bool In3D) {
    if (Id < 0)
        return;
    if (!In3D)
        MainView().HideLabel2D(TLabel2D::Message);
    else if (engine::TEngine* e = ActiveEngine())
        e->HideScreenText(Id);
}

// Takes Message away, in the view that showed it; nothing when none shows.
void EndShown(THeldMessage& Message) {
    // A fade before the computer's move may have ended the text, and its slot may hold
    // another text by now.
    if (Message.In3D && !ShowsScreenText(Message.Id, Message.Text))
        Message.Id = -1;
    HideMessage(Message.Id, Message.In3D);
    Message = {};
}

// A message without time limit in Message's place, the one shown there before taken away.
void ShowUntilEnded(THeldMessage& Message, const std::string& Text, int32_t Size, int32_t Y, int32_t Colour) {
    EndShown(Message);
    Message.Id = ShowHudMessage(Text, Size, Y, Colour, 0, -1, nullptr);
    Message.Text = Text;
    Message.In3D = Mode3D;
}

} // namespace

int32_t ShowHudMessage(const std::string& Text, int32_t Size, int32_t Y, int32_t Colour, int32_t EffectColour,
                       int32_t Duration, const vcl::TBitmap* Glyph) {
    IMainView& view = MainView();
    if (!Mode3D) {
        TLabel2DText label;
        label.Text = Text;
        label.Left = 0;
        label.Width = view.Panel2DSize().X;
        label.Top = 10;
        label.FontSize = Size;
        label.FontColour = Colour;
        label.LightColour = EffectColour;
        label.Glyph = Glyph;
        label.GlyphItem = 0;
        view.ShowLabel2D(TLabel2D::Message, label);
        // The timer of the message before may still run, shortened by a turn change: this
        // one gets its whole time, or none hides it.
        view.SetTimer2DMsgEnabled(false);
        if (Duration >= 0) {
            view.SetTimer2DMsgInterval(std::max(Message2DMilliseconds, Duration * 1000));
            view.SetTimer2DMsgEnabled(true);
        }
        // The label has no index of its own; 0 tells the callers that a message shows.
        return 0;
    }
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return -1;
    const engine::TTextPicture picture = GlyphPicture(Glyph);
    HudMessageId = e->CreateScreenText("Times New Roman", Text, Size, uint32_t(Colour),
                                       engine::D3DXVECTOR2(float(ViewportWidth() / 2.0), float(Y)),
                                       OutlineStyle, Duration, AlignCentred, 1.0f, -0.2f,
                                       Glyph ? &picture : nullptr, uint32_t(EffectColour), true);
    return HudMessageId;
}

void HideHudMessage(int32_t Id) {
    HideMessage(Id, Mode3D);
}

void ShowHeldHudMessage(const std::string& Text, int32_t Size, int32_t Y, int32_t Colour) {
    ShowUntilEnded(HeldMessage, Text, Size, Y, Colour);
}

void EndHeldHudMessage() {
    EndShown(HeldMessage);
}

void ShowWaitNotice(const std::string& Text) {
    ShowUntilEnded(WaitNotice, Text, WaitNoticeSize, ViewportHeight() / 2, WaitNoticeColour);
}

void EndWaitNotice() {
    EndShown(WaitNotice);
}

void DropMoveInfo3D() {
    if (MoveInfoId < 0)
        return;
    if (engine::TEngine* e = ActiveEngine())
        e->HideScreenText(MoveInfoId);
    MoveInfoId = -1;
}

void ShowMoveInfo(const std::string& Text, int32_t Colour, int32_t ShadowColour, const vcl::TBitmap* Glyph,
                  bool Show) {
    IMainView& view = MainView();
    engine::TEngine* e = ActiveEngine();
    if (MoveInfoId >= 0 && e)
        e->HideScreenText(MoveInfoId);
    view.HideLabel2D(TLabel2D::MoveInfo);
    if (!Show)
        return;
    if (e) {
        const engine::TTextPicture picture = GlyphPicture(Glyph);
        MoveInfoId = e->CreateScreenText("Arial", Text, 8, uint32_t(Colour),
                                         engine::D3DXVECTOR2(5.0f, float(ViewportHeight() - 5)), OutlineStyle,
                                         -1, AlignLowerLeft, 1.0f, 0.0f, Glyph ? &picture : nullptr,
                                         uint32_t(ShadowColour), true);
    }
    if (!Mode3D) {
        TLabel2DText label;
        label.Text = Text;
        label.Left = 0;
        label.Width = view.Panel2DSize().X;
        label.Top = view.Panel2DSize().Y - 60;
        label.FontSize = 8;
        label.FontColour = Colour;
        label.LightColour = ShadowColour;
        label.Glyph = Glyph;
        label.GlyphItem = 1;
        view.ShowLabel2D(TLabel2D::MoveInfo, label);
    }
}

} // namespace game

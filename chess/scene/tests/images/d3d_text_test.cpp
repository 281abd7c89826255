// The 3D text: an additive quad showing a text drawn into its own texture.
#include "image_fixture.h"
#include "scene/images/d3d_text.h"

namespace scene::testing {
namespace {

// Checks the life of a 3D text and the texture it is drawn into, on the null engine without real
// drawing. Each test makes its texts through the engine's factory, which answers with a slot, and
// then looks at the object in that slot and at the texture its TextureIndex names. The later tests
// remove a text or its texture, and let another picture take the freed slot, to show that an index
// alone does not prove ownership.
class D3DTextTest : public ImageTest {
protected:
    // A text made through the engine's factory; its slot.
    int32_t MakeText(const std::string& Text, uint8_t Billboard = 0, uint32_t Colour = 0x00FFFFFF) {
        return engine.CreateD3DText("Arial", Text, 20, Colour, {0, 0, 0}, {0, 0, 0}, 0, Billboard, 0, 0, 0,
                                    0);
    }
    // The cast to a reference throws std::bad_cast if the slot holds another class. The result is
    // valid only until that text is removed.
    TD3DText& Text(int32_t Slot) { return dynamic_cast<TD3DText&>(*engine.D3DTexts[Slot]); }
};

TEST_F(D3DTextTest, ATextIsAnUnpickableAdditiveQuadOnItsOwnTexture) {
    struct Case {
        uint8_t billboard;
        bool twoSided;
    };
    // Only billboard 0 is expected to be two-sided.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        const int32_t slot = MakeText("Check", c.billboard);
        ASSERT_GE(slot, 0);
        TD3DText& text = Text(slot);
        // The cast to int makes a failure print a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(text.TwoSided, c.twoSided) << int(c.billboard);
        EXPECT_EQ(text.Billboard, c.billboard);
        EXPECT_FALSE(text.Pickable);
        EXPECT_EQ(text.BlendMode, BLEND_ADDITIVE);
        EXPECT_EQ(text.Tag, 2);
        EXPECT_EQ(text.Info.Kind, engine::KIND_D3DTEXT);
        ASSERT_TRUE(engine.Textures.IsUsed(text.TextureIndex));
        EXPECT_EQ(text.TextInfo.TextureIndex, text.TextureIndex);
        const engine::TTexture& texture = *engine.Textures[text.TextureIndex];
        EXPECT_EQ(texture.Name, text.TextureName());
        EXPECT_EQ(texture.ImageInfo.Width, 128u);
        EXPECT_EQ(texture.ImageInfo.Height, 128u);
    }
}

// 0xFF00FF00 has alpha 0xFF and green 0xFF, so both come out as 1.0.
TEST_F(D3DTextTest, AnyArgbColourIsTaken) {
    const int32_t slot = MakeText("Colour", 0, 0xFF00FF00);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Text(slot).BaseColor.a, 1.0f);
    EXPECT_EQ(Text(slot).BaseColor.g, 1.0f);
}

TEST_F(D3DTextTest, SettingATextAgainKeepsItsTexture) {
    TD3DText& text = Text(MakeText("one"));
    const int32_t texture = text.TextureIndex;
    text.SetText("two");
    text.SetText("three and more");
    EXPECT_EQ(text.TextureIndex, texture);
    EXPECT_EQ(text.TextInfo.Text, "three and more");
    EXPECT_EQ(engine.Textures[texture]->Name, text.TextureName());
}

TEST_F(D3DTextTest, TwoTextsWithOneTextOutliveEachOthersRemoval) {
    const int32_t a = MakeText("same"), b = MakeText("same");
    const int32_t textureA = Text(a).TextureIndex, textureB = Text(b).TextureIndex;
    EXPECT_NE(textureA, textureB);
    ASSERT_TRUE(engine.RemoveObject(engine::KIND_D3DTEXT, a));
    EXPECT_FALSE(engine.Textures.IsUsed(textureA)) << "a text takes its texture with it";
    ASSERT_TRUE(engine.Textures.IsUsed(textureB));
    Text(b).SetText("other");
    EXPECT_EQ(Text(b).TextureIndex, textureB);
}

// The first SetText only lets go of the lost slot, leaving -1; the second finds no texture and
// makes one.
TEST_F(D3DTextTest, ATextWhoseTextureWentGetsANewOneOnTheSecondSet) {
    TD3DText& text = Text(MakeText("gone"));
    const int32_t old = text.TextureIndex;
    engine.RemoveObject(engine::KIND_TEXTURE, old);
    const int32_t stranger = Texture(4, 4, "stranger");
    ASSERT_EQ(stranger, old) << "the freed slot is taken by another picture";
    text.SetText("back");
    EXPECT_EQ(text.TextureIndex, -1) << "the other picture is not overwritten";
    EXPECT_EQ(engine.Textures[stranger]->Name, "stranger");
    // The same string again: skipping an unchanged text here would leave the index at -1.
    text.SetText("back");
    ASSERT_GE(text.TextureIndex, 0);
    EXPECT_NE(text.TextureIndex, stranger);
}

TEST_F(D3DTextTest, RemovingATextLeavesAStrangerInItsOldSlotAlone) {
    const int32_t slot = MakeText("slot");
    const int32_t old = Text(slot).TextureIndex;
    engine.RemoveObject(engine::KIND_TEXTURE, old);
    const int32_t stranger = Texture(4, 4, "stranger");
    ASSERT_EQ(stranger, old);
    // No SetText ran since the swap, so the text goes while its last known slot holds the
    // stranger.
    engine.RemoveObject(engine::KIND_D3DTEXT, slot);
    EXPECT_TRUE(engine.Textures.IsUsed(stranger));
}

} // namespace
} // namespace scene::testing

/*
 * Copies a font's attributes one by one, so each preserved attribute keeps the value the hot-track
 * font already has.
 */
#include "hot_track_font.h"

namespace components {

void DeriveHotTrackFont(vcl::TFont* HotTrackFont, vcl::TFont* SourceFont, THotTrackFontOptions Options) {
    using enum THotTrackFontOption;
    if (HotTrackFont == nullptr || SourceFont == nullptr || !Options.Contains(hoFollowFont))
        return;
    // For example, hoFollowFont with hoPreserveColor and hoPreserveStyle copies the character set,
    // height, name and pitch, and leaves the other two alone.
    if (!Options.Contains(hoPreserveCharSet))
        HotTrackFont->SetCharset(SourceFont->Charset());
    if (!Options.Contains(hoPreserveColor))
        HotTrackFont->SetColor(SourceFont->Color());
    if (!Options.Contains(hoPreserveHeight))
        HotTrackFont->SetHeight(SourceFont->Height());
    if (!Options.Contains(hoPreserveName))
        HotTrackFont->SetName(SourceFont->Name());
    if (!Options.Contains(hoPreservePitch))
        HotTrackFont->SetPitch(SourceFont->Pitch());
    if (!Options.Contains(hoPreserveStyle))
        HotTrackFont->SetStyle(SourceFont->Style());
}

} // namespace components

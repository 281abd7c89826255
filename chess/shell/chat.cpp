/*
 * Builds the chat window in code and ties its events to the methods below. Enter in the edit line
 * leads to SendText, which sends the text if a network game is on and then hands it to AddLine.
 * AddLine writes at the caret of the history, so it and the selection handler both put the caret
 * back at the end. Activating and deactivating the window only switches its opacity.
 */
#include "chat.h"

#include "net_protocol.h"
#include "network.h"

#include "game/game_state.h"

#include "vcl/virtual_keys.h"

#include <QTextEdit>

namespace shell {

TFChat* FChat = nullptr;

namespace {

constexpr int32_t ChatClientWidth = 416;
constexpr int32_t ChatClientHeight = 246;
constexpr int32_t EditHeight = 21;
// Opacity from 0 to 255. The start value holds until the window is first activated or deactivated;
// after that only the other two are used.
constexpr uint8_t ChatAlphaAtStart = 200;
constexpr uint8_t ChatAlphaActive = 220;
constexpr uint8_t ChatAlphaInactive = 100;

} // namespace

TFChat::TFChat(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName("FChat");
    SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    ScreenSnap = true;
    Position = vcl::TPosition::poMainFormCenter;
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetClientWidth(ChatClientWidth);
    SetClientHeight(ChatClientHeight);
    SetAlphaBlend(true);
    SetAlphaBlendValue(ChatAlphaAtStart);

    edNachricht = new vcl::TEdit(this);
    edNachricht->SetName("edNachricht");
    edNachricht->SetParent(this);
    edNachricht->SetAlign(vcl::TAlign::alBottom);
    edNachricht->SetHeight(EditHeight);
    edNachricht->OnKeyDown = [this](vcl::TObject* s, uint16_t& key, vcl::TShiftState shift) {
        edNachrichtKeyDown(s, key, shift);
    };

    ChatText = new vcl::TRichEdit(this);
    ChatText->SetName("ChatText");
    ChatText->SetParent(this);
    // Takes the room that the edit line, aligned to the bottom, leaves free, so the history grows
    // with the window.
    ChatText->SetAlign(vcl::TAlign::alClient);
    ChatText->ReadOnly = true;
    ChatText->SetHideSelection(false);
    ChatText->Lines()->Add("");
    ChatText->OnSelectionChange = [this](vcl::TObject* s) { ChatTextSelectionChange(s); };

    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnActivate = [this](vcl::TObject* s) { FormActivate(s); };
    OnDeactivate = [this](vcl::TObject* s) { FormDeactivate(s); };
}

void TFChat::FormCreate(vcl::TObject*) {
    SetCaption("Send message");
    ChatText->SelAttributes()->SetStyle({vcl::TFontStyle::fsBold});
}

void TFChat::AddLine(const std::string& Text, vcl::TColor Color) {
    // Colour and style are set before the text is added, since they apply to what is inserted
    // next, not to lines already there.
    ChatText->SelAttributes()->SetColor(Color);
    ChatText->SelAttributes()->SetStyle({vcl::TFontStyle::fsBold});
    ChatText->Lines()->Add(Text);
    ChatText->SetSelStart(-1); // the end of the text
    ChatText->Editor()->ensureCursorVisible();
}

void TFChat::SendText() {
    // Taken as a copy, because the edit line is emptied at the end. An empty line is sent and
    // shown like any other.
    const std::string text = edNachricht->GetText();
    if (game::NetworkGame)
        SendNetCommand(NetChat, text);
    AddLine(text, ChatOwnColour);
    edNachricht->SetText("");
}

void TFChat::edNachrichtKeyDown(vcl::TObject*, uint16_t& Key, vcl::TShiftState) {
    if (Key == vcl::VK_RETURN)
        SendText();
}

void TFChat::ChatTextSelectionChange(vcl::TObject*) {
    // This also ends the nesting: a change event raised by the calls below finds a length of 0 and
    // returns here.
    if (ChatText->SelLength() == 0)
        return; // a caret alone shows nothing
    ChatText->SetSelLength(0);
    ChatText->SetSelStart(-1);
}

void TFChat::FormActivate(vcl::TObject*) {
    SetAlphaBlendValue(ChatAlphaActive);
}

void TFChat::FormDeactivate(vcl::TObject*) {
    SetAlphaBlendValue(ChatAlphaInactive);
}

} // namespace shell

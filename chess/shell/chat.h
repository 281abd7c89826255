// TFChat: the chat window of a network game. A read-only history of bold lines (own lines
// blue, the peer's red) above one edit line; Enter sends the line to the peer as the chat
// command (only in a network game) and shows it. Nothing in the history stays selected.
// A tool window on top of the game, snapping to the screen's edges, more transparent while
// another window is active. Main thread only.
#pragma once

#include "vcl/forms.h"
#include "vcl/rich_edit.h"
#include "vcl/std_ctrls.h"

#include <string>

namespace shell {

// Colours of the chat lines (0x00BBGGRR).
constexpr vcl::TColor ChatOwnColour = 0xFF0000;      // blue
constexpr vcl::TColor ChatReceivedColour = 0x0000FF; // red

class TFChat : public vcl::TForm {
public:
    explicit TFChat(vcl::TComponent* AOwner);

    // Appends Text as a new bold line in Color and scrolls it into view.
    void AddLine(const std::string& Text, vcl::TColor Color);
    // Sends the edit line to the peer in a network game, shows it and empties the edit line.
    void SendText();

    void FormCreate(vcl::TObject* Sender);
    void FormActivate(vcl::TObject* Sender);
    void FormDeactivate(vcl::TObject* Sender);
    void edNachrichtKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void ChatTextSelectionChange(vcl::TObject* Sender);

    vcl::TRichEdit* ChatText = nullptr;
    vcl::TEdit* edNachricht = nullptr;
};

// The chat window, made by the program's main block; nullptr before.
extern TFChat* FChat;

} // namespace shell

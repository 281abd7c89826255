// A notation control on a form, with the moves it reports and the variation dialog
// answered by a script, for the tests of its display and of stepping through a game.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/fen.h"
#include "rules_vcl/notation_control.h"
#include "rules_vcl/variation_dialog.h"
#include "vcl/forms.h"

namespace rules::testing {

// 1.e4 e5 2.Nf3 with two variations to White's second move (the first with a variation of
// its own), a comment, and the main line going on.
inline const char* const kBranchingGame =
    "[Event \"?\"]\n[White \"Anna\"]\n[Black \"Bert\"]\n[Result \"*\"]\n\n"
    "1.e4 e5 2.Nf3 {main} (2.f4 exf4 3.Nf3 (3.Bc4 Qh4+) g5) (2.d4 exd4 3.Qxd4) 2...Nc6 3.Bb5 a6 *\n";

// A game of knight moves back and forth, as long as wanted, without variations.
inline std::string ShuffleGame(int moves) {
    static const char* const cycle[] = {"Nf3 Nf6", "Ng1 Ng8"};
    std::string text = "[Event \"?\"]\n[Result \"*\"]\n\n";
    for (int n = 1; n <= moves; ++n)
        text += std::to_string(n) + "." + cycle[(n - 1) % 2] + " ";
    return text + "*\n";
}

inline std::string Placement(const TSchachbrett& board) {
    TZug state;
    state.Side = White;
    const std::string fen = PositionToFEN(board, state, 1, false);
    return fen.substr(0, fen.find(' '));
}

class NotationTest : public ::testing::Test {
protected:
    struct TReported {
        std::string Placement;
        bool NextMove;
    };

    vcl::TForm form{nullptr};
    TNotation* notation = nullptr;
    std::vector<TReported> reported;
    std::vector<std::vector<std::string>> dialogs; // the entries of each dialog shown
    std::function<void(TVariationDialog&)> answer; // what the user does in the dialog

    void SetUp() override {
        form.SetBounds(0, 0, 400, 400);
        notation = new TNotation(&form);
        notation->SetParent(&form);
        notation->SetEnglish(true);
        notation->SetColor(vcl::clWhite);
        notation->SetBounds(0, 0, 260, 200);
        Record().OnMoveChange = [this](const TZug&, const TSchachbrett& board, bool next) {
            reported.push_back({Placement(board), next});
        };
        SetVariationDialogHook([this](TVariationDialog& dialog) {
            std::vector<std::string> entries;
            for (int i = 0; i < dialog.List()->Count(); ++i)
                entries.push_back(dialog.List()->Items()->Strings(i));
            dialogs.push_back(entries);
            if (answer)
                answer(dialog);
        });
    }
    void TearDown() override { SetVariationDialogHook(nullptr); }

    TNotationRecord& Record() { return notation->Record(); }

    void Load(const std::string& pgn) {
        ASSERT_EQ(Record().LoadPGN(pgn), 0);
        reported.clear();
    }
    // 1-based position of the n-th occurrence of Token in the notation text.
    int32_t PosOf(const std::string& token, int occurrence = 1) {
        size_t at = std::string::npos;
        for (int k = 0; k < occurrence; ++k)
            at = Record().NotationText.find(token, at == std::string::npos ? 0 : at + 1);
        EXPECT_NE(at, std::string::npos) << token;
        return static_cast<int32_t>(at) + 1;
    }
    // The current move as written (number included), "" at the start.
    std::string Current() {
        const TBaum* node = Record().CurrentNode;
        return node ? Record().NotationText.substr(node->TextPos - 1, node->TextLen) : "";
    }
    std::string Board() { return Placement(Record().CurrentBoard); }
    void Press(uint16_t key) { notation->Perform(vcl::WM_KEYDOWN, key, 0); }
};

} // namespace rules::testing

// The notation control: the move list of the main window. A panel that owns the game
// record, shows its notation text in lines with a font per variation depth, marks the
// current move and keeps it in view, and lets the user step through the game by keys,
// clicks and the commands of the main window. The record's logic stays in
// TNotationRecord; the control lays it out with its real fonts and draws it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rules/notation_record.h"
#include "vcl/bitmap.h"
#include "vcl/ext_ctrls.h"

namespace rules {

class TNotation;

// The drawing surface inside the notation panel.
class TNotatPaintbox : public vcl::TPaintBox {
public:
    explicit TNotatPaintbox(TNotation* Notation);

protected:
    void Paint() override;
    // The left button selects the move under the mouse.
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

private:
    TNotation* notation_;
};

// The vertical scroll bar at the panel's right; moving it repaints the notation.
class TNotatScrollbar : public vcl::TScrollBar {
public:
    explicit TNotatScrollbar(TNotation* Notation);

private:
    void Change();
    TNotation* notation_;
};

class TNotation : public vcl::TCustomPanel {
public:
    explicit TNotation(vcl::TComponent* AOwner);
    ~TNotation() override;

    // The game record the control shows. Its changes rebuild the text and the display;
    // its events (OnMoveChange, OnError, On3Repetition ...) are the control's events.
    TNotationRecord& Record() { return record_; }

    // Published properties; each setter has the effect on the display described beside it.
    bool Ueberschrift() const { return record_.Ueberschrift; }
    void SetUeberschrift(bool Value); // shows the headline; rebuilds
    bool English() const { return record_.English; }
    void SetEnglish(bool Value); // piece letters, dialog caption, messages; rebuilds when changed
    vcl::TFont* FontHeadLine() { return &fontHeadLine_; }
    void SetFontHeadLine(vcl::TFont* Value); // headline and result line; rebuilds
    vcl::TFont* FontComment() { return &fontComment_; }
    // Comments; never larger than the largest line font; rebuilds.
    void SetFontComment(vcl::TFont* Value);
    vcl::TFont* Font0Var() { return &font0Var_; }
    // The main line. The variation fonts take its name and size, the comment font is not
    // left larger; the line height and page step follow; rebuilds.
    void SetFont0Var(vcl::TFont* Value);
    vcl::TFont* Font1Var() { return &font1Var_; }
    void SetFont1Var(vcl::TFont* Value); // only colour and style are taken; rebuilds
    vcl::TFont* Font2Var() { return &font2Var_; }
    void SetFont2Var(vcl::TFont* Value); // only colour and style are taken; rebuilds
    uint16_t Indent0Var() const { return record_.Indent0Var; }
    uint16_t Indent1Var() const { return record_.Indent1Var; }
    uint16_t Indent2Var() const { return record_.Indent2Var; }
    // Left indents in pixels of the lines in each font; rebuild when changed.
    void SetIndent0Var(uint16_t Value) { SetIndent(record_.Indent0Var, Value); }
    void SetIndent1Var(uint16_t Value) { SetIndent(record_.Indent1Var, Value); }
    void SetIndent2Var(uint16_t Value) { SetIndent(record_.Indent2Var, Value); }
    bool AutoBold() const { return record_.AutoBold; }
    void SetAutoBold(bool Value) { record_.AutoBold = Value; } // stored only
    uint16_t Zeilenabstand() const { return zeilenabstand_; }
    void SetZeilenabstand(uint16_t Value); // extra pixels between lines; rebuilds when changed
    uint16_t BevelWidthNotat() const { return bevelWidthNotat_; }
    void SetBevelWidthNotat(uint16_t Value); // not 0: the panel's bevel width; re-laid out
    uint16_t BorderWidthNotat() const { return borderWidthNotat_; }
    void SetBorderWidthNotat(uint16_t Value); // the panel's border width; re-laid out

    // Display state.
    TNotatPaintbox* Paintbox() { return paintbox_; }
    TNotatScrollbar* Scrollbar() { return scrollbar_; }
    int32_t LineHeight() const { return lineHeight_; }
    int32_t FirstVisibleLine() const { return firstVisible_; } // 1-based
    int32_t LastVisibleLine() const { return lastVisible_; }   // 1-based, may be one past the end
    // The move drawn highlighted (nullptr when none) and where it is drawn.
    const TBaum* MarkedMove() const { return marked_; }
    vcl::TRect MarkedRect() const { return markedRect_; }
    bool MarkedMoveShown() const { return markedShown_; }

    // Brings the current move's line into view (to the middle when it was out of view) and
    // marks the move.
    void ShowCurrentMove();

    // Stepping through the game. Each step that moves ends with the record's OnMoveChange
    // (NextMove True only for a forward step of NextMove); nothing here changes the tree.
    void PrevMove();
    // One move forward; where the game branches the variation dialog asks which line.
    // At the end of a variation it goes on to the next numbered move after it and beeps.
    void NextMove();
    void GotoStart();
    void GotoEnd(); // the last move of the main line
    // Back to before the previous branching move, or the start.
    void PrevBranch();
    // Forward to before the next branching move, or the end of the line.
    void NextBranch();
    // Makes the move written at 1-based notation-text position Pos current and marks it;
    // False (nothing changed) when no move is written there.
    bool GotoTextPos(int32_t Pos);
    // The left button at (X, Y) of the drawing surface: selects the move there.
    void ClickAt(int32_t X, int32_t Y);

protected:
    void Loaded() override;
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;
    void WndProc(vcl::TMessage& Message) override;
    // A new size lays the children out again and re-wraps the text.
    void Resize() override;

private:
    friend class TNotatPaintbox;
    friend class TNotatScrollbar;
    struct TSegment {
        int32_t Start;  // 1-based text position
        int32_t Length; // characters, braces included
        bool InComment;
    };

    // Layout and measuring (notation_control.cpp).
    void LayoutChildren();
    void MeasureLineHeight();
    void UpdatePageStep();
    void FontsChanged();
    void Rebuild();
    void SetIndent(uint16_t& Field, uint16_t Value);
    vcl::TFont* FontOf(TNotationFont Font);
    int32_t CharWidth(const std::string& Text, TNotationFont Font);
    int32_t TextWidthIn(const std::string& Text, vcl::TFont* Font);
    int32_t TextHeightIn(const std::string& Text, vcl::TFont* Font);

    // Lines and drawing (notation_display.cpp).
    int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
    // 0-based index of the line that holds 1-based text position Pos, or -1.
    int32_t LineOfPosition(int32_t Pos) const;
    int32_t LineStart(int32_t Index) const;
    int32_t LineEnd(int32_t Index) const; // last position of the line
    TNotationFont LineFont(int32_t Index) const;
    int32_t LineIndent(int32_t Index) const;
    std::vector<TSegment> Segments(int32_t From, int32_t To) const;
    // Text of a segment as drawn: its first "{" and first "}" removed.
    std::string DrawnText(const TSegment& Segment) const;
    int32_t DrawnWidth(int32_t LineIndex, int32_t From, int32_t To);
    void NotationBuilt();
    void UpdateVisibleRange();
    // The scroll position that brings Node's line into view, -1 when none is needed.
    int32_t ScrollPositionFor(const TBaum* Node);
    void ScrollChanged();
    // Sets the scroll position; repaints also when the bar was already there.
    void SetScrollPosition(int32_t Position);
    void ScrollBy(int32_t Lines);
    void MarkCurrentMove();
    void PaintNotation(vcl::TCanvas& Canvas);
    void DrawMarkedMove(vcl::TCanvas& Canvas);

    // Stepping helpers (notation_stepping.cpp).
    void FireMoveChange(bool NextMove);
    // Asks which line to follow at Next: -1 cancelled, 0 Next itself, k the k-th line of
    // its variations.
    int32_t ChooseVariation(TBaum* Next);
    // The Up and Down keys (Direction -1, +1): a move on the display line above or below,
    // else the list scrolls by one line.
    void MoveLine(int32_t Direction);
    // The first move from Pos on in Direction, within the visible lines, that GotoTextPos
    // takes.
    bool TryMoveNear(int32_t Pos, int32_t Direction);

    TNotationRecord record_;
    std::vector<std::pair<int32_t, TNotationFont>> lines_; // the record's line starts, in order
    TNotatScrollbar* scrollbar_ = nullptr;
    TNotatPaintbox* paintbox_ = nullptr;
    vcl::TBitmap measureBitmap_;
    std::map<std::pair<TNotationFont, std::string>, int32_t> widthCache_;
    vcl::TFont fontHeadLine_, fontComment_, font0Var_, font1Var_, font2Var_;
    vcl::TFont boldFont_;   // the main font with bold added
    vcl::TFont markedFont_; // the font the marked move is drawn in
    uint16_t zeilenabstand_ = 3;
    uint16_t bevelWidthNotat_ = 1;
    uint16_t borderWidthNotat_ = 0;
    int32_t lineHeight_ = 0;
    int32_t firstVisible_ = 1;
    int32_t lastVisible_ = 1;
    const TBaum* marked_ = nullptr;
    vcl::TRect markedRect_{};
    bool markedShown_ = false;
};

} // namespace rules

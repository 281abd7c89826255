// TPGN: the list of the games of a PGN file, one line per game. The file is indexed once,
// in blocks, by the offsets where games begin, and stays open: a game's bytes are read
// again whenever its line is drawn or it is chosen. The owner draws the lines from the
// game headers (OnPGNDrawItem) and receives the text of a chosen game (OnPGNDblClick).
#pragma once

#include "rules/pgn_tags.h"

#include "vcl/list_ctrls.h"
#include "vcl/streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rules {

enum class TCancelMode { cmCancelDenied, cmNoCancel, cmCancel };

// Progress of an index run in percent (0 once at its end); cmCancel stops the run.
using TPGNTraceEvent = std::function<void(vcl::TObject* Sender, int32_t Percent, TCancelMode& CancelMode)>;
using TPGNDblClickEvent =
    std::function<void(vcl::TObject* Sender, const std::string& PGNGame, int32_t GameID)>;
using TPGNDrawItemEvent = std::function<void(vcl::TWinControl* Control, int32_t Index, const vcl::TRect& Rect,
                                             const TEventData& GameHeader, int32_t GameIndex)>;
using TFilterRequestEvent =
    std::function<void(vcl::TObject* Sender, const TEventData& GameHeader, bool& ShowThisGame)>;
// A file to be listed does not exist: set CreateNewPGNFile to have it created empty.
using TBeforeCreatePGNFileEvent =
    std::function<void(vcl::TObject* Sender, const std::string& FileName, bool& CreateNewPGNFile)>;

// One game of the file: its bytes are [Start, End).
struct TPGNGame {
    int32_t Id = 0;
    int64_t Start = 0;
    int64_t End = 0;
};

class TPGN : public vcl::TCustomListBox {
public:
    explicit TPGN(vcl::TComponent* AOwner);
    ~TPGN() override;

    TPGNTraceEvent OnPGNTrace;
    TPGNDblClickEvent OnPGNDblClick;
    TPGNDrawItemEvent OnPGNDrawItem;
    // Kept for the owner; the index is built without it.
    TFilterRequestEvent OnFilterRequest;
    TBeforeCreatePGNFileEvent BeforeCreatePGNFile;

    // Lists the games of FileName: a new name is indexed when it holds PGN text (a missing
    // one only when BeforeCreatePGNFile asks for it to be created); the current name only
    // when its last run was cancelled; an empty name empties the list and closes the file.
    // A file that cannot be opened or read raises the file layer's exception.
    void LoadPGNFile(const std::string& FileName);
    // Fills Header() from the tag lines at the start of the game's text; a game without
    // text gets White "Error" and Black "...".
    void ReadHeader(int32_t GameIndex);
    // The game's bytes up to the first zero byte, trimmed; empty when they cannot be read.
    std::string ReadGameText(int32_t GameIndex);
    // With an open file and a valid game: its text, and its Id when the text is not empty;
    // Id is -1 otherwise.
    void ReadGame(int32_t GameIndex, int32_t& Id, std::string& Text);

    const std::string& FileName() const { return fileName_; }
    const std::vector<TPGNGame>& Games() const { return games_; }
    const TEventData& Header() const { return header_; }
    // The last index run was cancelled (or has not finished).
    bool IndexIncomplete() const { return indexIncomplete_; }
    bool FileOpen() const { return file_ != nullptr; }

    void DblClick() override;

protected:
    void DrawItem(int Index, const vcl::TRect& Rect, vcl::TOwnerDrawState State) override;
    void KeyPress(char16_t& Key) override;

private:
    void Index(const std::string& FileName);
    void ScanBlocks(TCancelMode& CancelMode);
    void RecordGameStart(int64_t Start);
    // The closing step of every index run, also one ended by an exception.
    void FinishIndex(const TFilterRequestEvent& Filter, TCancelMode& CancelMode);
    void CloseFile();
    void ChooseSelectedGame();

    std::string fileName_;
    bool indexIncomplete_ = false;
    std::unique_ptr<vcl::TFileStream> file_;
    TEventData header_;
    std::vector<TPGNGame> games_;
    int64_t previousStart_ = -1;
    bool indexing_ = false;
};

} // namespace rules

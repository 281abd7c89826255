/*
 * Scans a PGN file block by block into a table of byte ranges and keeps the file open, so that
 * texts and headers are read on demand. LoadPGNFile decides whether a name needs a run; Index
 * makes the run and ends it through FinishIndex, also after an exception. RecordGameStart adds a
 * list row with each table entry, so a row number is also a game index. Drawing and choosing read
 * through the same stream as the scan and must leave its position as they found it.
 */
#include "pgn.h"

#include "busy_cursor.h"
#include "rules/pgn_index.h"
#include "rules/pgn_text.h"

#include "os/files.h"
#include "os/log.h"

#include <algorithm>
#include <cctype>

namespace rules {

namespace {

constexpr int32_t BlockSize = 16384;
// Progress is reported only for files of more games than this.
constexpr size_t QuietGames = 50;

std::string UpperCase(std::string Text) {
    // The unsigned char parameter matters: toupper is undefined for the negative values that bytes
    // above 127 have where char is signed.
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char c) { return std::toupper(c); });
    return Text;
}

} // namespace

TPGN::TPGN(vcl::TComponent* AOwner) : vcl::TCustomListBox(AOwner) {
    SetStyle(vcl::TListBoxStyle::lbOwnerDrawVariable);
}

TPGN::~TPGN() = default;

void TPGN::CloseFile() {
    file_.reset();
}

void TPGN::LoadPGNFile(const std::string& FileName) {
    // A progress handler runs in the middle of a scan; a load started from there would replace the
    // stream and table still in use.
    if (indexing_)
        return;
    if (!FileName.empty() && UpperCase(FileName) == UpperCase(fileName_)) {
        if (indexIncomplete_)
            Index(FileName);
        return;
    }
    if (os::FileExists(FileName)) {
        if (IsPGNFile(FileName))
            Index(FileName);
        return;
    }
    if (!FileName.empty()) {
        // Only the owner decides that a missing file is made.
        bool create = false;
        if (BeforeCreatePGNFile)
            BeforeCreatePGNFile(this, FileName, create);
        if (create) {
            vcl::SaveBytesToFile(FileName, nullptr, 0);
            Index(FileName);
        }
        return;
    }
    Items()->Clear();
    games_.clear();
    CloseFile();
    fileName_.clear();
    indexIncomplete_ = false;
}

void TPGN::RecordGameStart(int64_t Start) {
    // A game's end is known only when the next start arrives, so a call closes the game before it.
    // Starts at 0 and 700 in a file of 1500 bytes give [0, 700) and, with the final call from
    // Index, [700, 1500).
    if (previousStart_ >= 0) {
        const auto id = static_cast<int32_t>(games_.size());
        games_.push_back({id, previousStart_, Start});
        Items()->Add(std::to_string(id + 1));
    }
    previousStart_ = Start;
}

void TPGN::ScanBlocks(TCancelMode& CancelMode) {
    const int64_t blocks = file_->Size() / BlockSize;
    int32_t lastPercent = -1;
    TGameStartScanner scanner([this](int64_t start) { RecordGameStart(start); });
    std::vector<char> buffer(BlockSize);
    for (int64_t pass = 1;; ++pass) {
        // Taken before the read moves it, so the scanner gets the file offset of the block's first
        // byte.
        const int64_t position = file_->Position();
        const int32_t read = file_->Read(buffer.data(), BlockSize);
        if (read <= 0)
            break;
        scanner.Feed({buffer.data(), static_cast<size_t>(read)}, position);
        const int32_t percent = Percent(static_cast<int32_t>(std::min<int64_t>(pass, INT32_MAX)),
                                        static_cast<int32_t>(std::min<int64_t>(blocks, INT32_MAX)));
        if (games_.size() > QuietGames && percent != lastPercent && OnPGNTrace) {
            OnPGNTrace(this, percent, CancelMode);
            lastPercent = percent;
        }
        // The block is already scanned, so the games it completed stay listed after a cancel.
        if (CancelMode == TCancelMode::cmCancel)
            break;
    }
}

void TPGN::Index(const std::string& FileName) {
    TBusyCursor busy;
    TCancelMode cancelMode = TCancelMode::cmNoCancel;
    const TFilterRequestEvent filter = std::move(OnFilterRequest);
    OnFilterRequest = nullptr;
    previousStart_ = -1;
    indexing_ = true;
    Items()->BeginUpdate();
    try {
        CloseFile();
        Items()->Clear();
        games_.clear();
        fileName_ = FileName;
        // Set before the file is opened: after a cancel or an exception it stays true, and
        // LoadPGNFile then indexes the same name again.
        indexIncomplete_ = true;
        file_ = std::make_unique<vcl::TFileStream>(FileName, vcl::fmOpenRead | vcl::fmShareDenyWrite);
        ScanBlocks(cancelMode);
        if (cancelMode != TCancelMode::cmCancel) {
            indexIncomplete_ = false;
            // The end of the file closes the last game; if no start was found, previousStart_ is
            // still -1 and nothing is added.
            RecordGameStart(file_->Size());
        }
    } catch (...) {
        FinishIndex(filter, cancelMode);
        throw;
    }
    FinishIndex(filter, cancelMode);
}

void TPGN::FinishIndex(const TFilterRequestEvent& Filter, TCancelMode& CancelMode) {
    OnFilterRequest = Filter;
    // Cleared before the closing trace call, whose handler can therefore start a new load.
    indexing_ = false;
    Items()->EndUpdate();
    if (OnPGNTrace)
        OnPGNTrace(this, 0, CancelMode);
    Invalidate();
}

std::string TPGN::ReadGameText(int32_t GameIndex) {
    if (file_ == nullptr || GameIndex < 0 || GameIndex >= static_cast<int32_t>(games_.size()))
        return "";
    const TPGNGame& game = games_[static_cast<size_t>(GameIndex)];
    std::string text;
    try {
        // A row can be drawn while a scan is under way, and ScanBlocks reads on from the current
        // position, so it is put back after the read.
        const int64_t position = file_->Position();
        const int64_t length = game.End - game.Start;
        // Read takes an int32_t count, so a game of INT32_MAX bytes or more yields no text.
        if (length > 0 && length < INT32_MAX) {
            text.resize(static_cast<size_t>(length));
            file_->SetPosition(game.Start);
            text.resize(
                static_cast<size_t>(std::max(0, file_->Read(text.data(), static_cast<int32_t>(length)))));
        }
        file_->SetPosition(position);
    } catch (const vcl::Exception& e) {
        os::Log("PGN list: game " + std::to_string(GameIndex + 1) + " of " + fileName_ + ": " + e.Message());
        return "";
    }
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return TrimSpaces(text);
}

void TPGN::ReadHeader(int32_t GameIndex) {
    const std::vector<std::string> lines = SplitLines(ToUtf8(ReadGameText(GameIndex)));
    // One header_ serves all games; without clearing, a tag missing here would show the value of
    // the game read before.
    ClearEventData(header_);
    if (lines.size() == 1 && lines[0].empty()) {
        header_.White = "Error";
        header_.Black = "...";
        return;
    }
    for (const std::string& line : lines) {
        const std::string trimmed = TrimSpaces(line);
        if (trimmed.empty() || trimmed[0] != '[' || !ParseTagsOfLine(header_, trimmed).empty())
            break;
    }
}

void TPGN::ReadGame(int32_t GameIndex, int32_t& Id, std::string& Text) {
    if (file_ == nullptr)
        return;
    TBusyCursor busy;
    // Reset only once a file is open; without one, Id and Text keep what the caller passed.
    Id = -1;
    Text.clear();
    if (GameIndex < 0 || GameIndex >= static_cast<int32_t>(games_.size()))
        return;
    Text = ReadGameText(GameIndex);
    if (!Text.empty())
        Id = games_[static_cast<size_t>(GameIndex)].Id;
}

void TPGN::DrawItem(int Index, const vcl::TRect& Rect, vcl::TOwnerDrawState State) {
    if (!OnPGNDrawItem) {
        vcl::TCustomListBox::DrawItem(Index, Rect, State);
        return;
    }
    ReadHeader(Index);
    OnPGNDrawItem(this, Index, Rect, header_, Index);
}

void TPGN::ChooseSelectedGame() {
    if (ItemIndex() < 0 || !OnPGNDblClick || file_ == nullptr)
        return;
    int32_t id = -1;
    std::string text;
    ReadGame(ItemIndex(), id, text);
    if (!text.empty() && id != -1)
        OnPGNDblClick(this, text, id);
}

void TPGN::DblClick() {
    vcl::TCustomListBox::DblClick();
    ChooseSelectedGame();
}

void TPGN::KeyPress(char16_t& Key) {
    vcl::TCustomListBox::KeyPress(Key);
    if (Key == u'\r')
        ChooseSelectedGame();
}

} // namespace rules

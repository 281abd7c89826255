// The smoke runs' saved games, in the program's own file format: writes a game given by its
// PGN text (White a person, Black the own search, the side to move after the given number
// of half-moves), or prints the PGN text of a saved game such as the autosave. Exit code 0
// on success.
//
//   smoke_saved_game write <file> <half-moves> <PGN text>
//   smoke_saved_game read <file>
#include "shell/saved_game_file.h"

#include "rules/game_state.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: smoke_saved_game write <file> <half-moves> <PGN> | read <file>\n");
    return 2;
}

int Write(const std::string& File, int32_t HalfMoves, const std::string& Pgn) {
    shell::TSavedGame game;
    game.Comment = "smoke";
    game.PGN = Pgn;
    game.Players[0].Name = "White";
    game.Players[1].Name = "Black";
    game.Players[1].Computer = true;
    const bool whiteToMove = HalfMoves % 2 == 0;
    game.PlayerToMove = whiteToMove ? 0 : 1;
    game.SideToMove = whiteToMove ? 1 : -1;
    game.SearchColour = game.SideToMove;
    game.MoveIndex = HalfMoves;
    std::ofstream out(File, std::ios::binary);
    out << shell::EncodeSavedGame(game);
    out.close();
    if (!out) {
        std::fprintf(stderr, "smoke_saved_game: cannot write %s\n", File.c_str());
        return 1;
    }
    return 0;
}

int Read(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "smoke_saved_game: cannot read %s\n", File.c_str());
        return 1;
    }
    shell::TSavedGameLimits limits;
    limits.EngineCount = 1000;
    limits.PlyCount = rules::PlyCount;
    std::string reason;
    const std::optional<shell::TSavedGame> game = shell::DecodeSavedGame(bytes, limits, reason);
    if (!game) {
        std::fprintf(stderr, "smoke_saved_game: %s is refused: %s\n", File.c_str(), reason.c_str());
        return 1;
    }
    std::fwrite(game->PGN.data(), 1, game->PGN.size(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 5)
        return Write(argv[2], std::atoi(argv[3]), argv[4]);
    if (command == "read" && argc == 3)
        return Read(argv[2]);
    return Usage();
}

// A stand-in for an engine program: runs the script named by its first argument (or the file
// "<program>.script" beside it) and writes every line it receives, raw, to "<script>.received".
//
// Script lines:
//   send TEXT      writes TEXT and a line feed
//   part TEXT      writes TEXT without a line end
//   stderr TEXT    writes TEXT and a line feed to standard error
//   endless N      writes N bytes "x" without a line end
//   flood N TEXT   writes TEXT and a line feed N times
//   answer Q A     from now on answers every received line that starts with Q with A
//   expect PREFIX  reads lines until one starts with PREFIX (other lines get their answers)
//   await FIFO     reads nothing more until the test opens the named pipe FIFO and closes it
//   exit N         ends at once with exit code N
//   hang           answers nothing more and ends only when its input closes
// At the end of the script it keeps reading (and answering) until its input closes.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, std::string>> answers;
std::ofstream received;

void Write(int Fd, const std::string& Text) {
    size_t done = 0;
    while (done < Text.size()) {
        const ssize_t n = ::write(Fd, Text.data() + done, Text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

bool StartsWith(const std::string& Text, const std::string& Prefix) {
    return Text.rfind(Prefix, 0) == 0;
}

// Reads one line; answers it when an answer fits. False at the end of the input.
bool ReadLine(std::string& Line) {
    if (!std::getline(std::cin, Line))
        return false;
    received << Line << '\n' << std::flush;
    while (!Line.empty() && Line.back() == '\r')
        Line.pop_back();
    for (const auto& [question, answer] : answers)
        if (StartsWith(Line, question))
            Write(1, answer + "\n");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::string scriptPath = argc > 1 ? argv[1] : std::string(argv[0]) + ".script";
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "scripted_engine: no script " << scriptPath << '\n';
        return 2;
    }
    received.open(scriptPath + ".received", std::ios::binary | std::ios::trunc);
    std::string command, line;
    while (std::getline(script, command)) {
        const size_t blank = command.find(' ');
        const std::string verb = command.substr(0, blank);
        const std::string text = blank == std::string::npos ? "" : command.substr(blank + 1);
        if (verb == "send")
            Write(1, text + "\n");
        else if (verb == "part")
            Write(1, text);
        else if (verb == "stderr")
            Write(2, text + "\n");
        else if (verb == "endless")
            Write(1, std::string(std::stoul(text), 'x'));
        else if (verb == "flood") {
            const size_t split = text.find(' ');
            for (unsigned long i = std::stoul(text.substr(0, split)); i > 0; --i)
                Write(1, text.substr(split + 1) + "\n");
        } else if (verb == "answer") {
            const size_t split = text.find(' ');
            answers.emplace_back(text.substr(0, split), text.substr(split + 1));
        } else if (verb == "expect") {
            do {
                if (!ReadLine(line))
                    return 0;
            } while (!StartsWith(line, text));
        } else if (verb == "await") {
            // Opening blocks until the test opens the other end; its close is the end of file.
            const int fifo = ::open(text.c_str(), O_RDONLY);
            char byte = 0;
            while (fifo >= 0 && ::read(fifo, &byte, 1) > 0) {
            }
            if (fifo >= 0)
                ::close(fifo);
        } else if (verb == "exit")
            return std::stoi(text);
        else if (verb == "hang") {
            answers.clear();
            break;
        }
    }
    while (ReadLine(line)) {
    }
    return 0;
}

// Text helpers of the PGN reader and writer.
#pragma once

#include <string>
#include <vector>

namespace rules {

// Text as UTF-8: valid UTF-8 stays as it is; anything else is taken as Latin-1.
std::string ToUtf8(const std::string& Text);
// Lines split at CR LF, LF or a lone CR.
std::vector<std::string> SplitLines(const std::string& Text);
// Without spaces, tabs and line ends at either end.
std::string TrimSpaces(const std::string& Text);
// Appends one line of movetext and a space to Movetext, in the form the movetext reader
// reads: tabs and other blanks become spaces (in comments too), a ";" comment (to the end of the line)
// becomes a brace comment, and an escape line ("%" in its first column) is left out.
// InComment carries an open brace comment from one line to the next.
void AppendMovetextLine(std::string& Movetext, const std::string& Line, bool& InComment);

} // namespace rules

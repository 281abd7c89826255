/*
 * Walks the text with a pen position and records where each line begins and its left edge, which
 * is set only when the line ends because centring needs the final pen position.
 */
#include "font_layout.h"

#include "engine/scene_random.h"

#include <algorithm>

namespace scene {

std::vector<TFontLine> LayOutFontLines(const std::string& Text, float Left, float Advance, int32_t Width,
                                       bool Centred) {
    std::vector<TFontLine> lines{TFontLine{0, 0}};
    const auto endLine = [&](float Right) {
        const double x = Centred ? (double(Width) - double(Right)) / 2 : double(Left);
        lines.back().X = std::max(engine::RoundHalfEven(x), 0);
    };
    float x = Left;
    int32_t spaceX = 0; // the pen at the last space of the line, 0 for none
    size_t spaceAt = 0;
    for (size_t p = 0; p < Text.size(); ++p) {
        if (Text[p] == ' ') {
            spaceX = engine::RoundHalfEven(x);
            spaceAt = p;
        }
        x += Advance;
        // With Left 0, Advance 10 and Width 50, "ab cdef" reaches 50 at d and breaks at index 2; c
        // is then measured again from Left.
        if (x >= float(Width) && spaceX >= 1) {
            endLine(float(spaceX));
            lines.push_back(TFontLine{0, int32_t(spaceAt)});
            x = Left;
            spaceX = 0;
            p = spaceAt; // go on after the space
        } else if (Text[p] == '\n') {
            endLine(x);
            lines.push_back(TFontLine{0, int32_t(p)});
            x = Left;
            spaceX = 0;
        }
    }
    endLine(x);
    return lines;
}

} // namespace scene

// Deterministic prose generator: mostly plain words, with the things the converter works on
// mixed in at rates typical of European prose: sentence ends, e-mail addresses, accented
// words, footnote marks, a few tags and references.
#include "Corpus.h"

#include <random>
#include <vector>

namespace scrivlet::bench {

// Builds a deterministic text of exactly bytes bytes, so runs can be compared. The generator has a
// fixed seed and is reduced with %, not with a library distribution whose results may differ
// between standard libraries. Words are added until the size is reached, then the tail is cut to
// fit a closing CR LF. bytes must be at least 3, since the end step looks at the last byte left
// after two are taken off.
std::string MakeProseCorpus(std::size_t bytes) {
    const std::vector<std::string> plain = {
        "the",    "quick", "report", "price",  "of",      "and",    "letters", "text",
        "page",   "line",  "number", "into",   "for",     "with",   "people",  "market",
        "summer", "house", "garden", "letter", "written", "friend", "evening", "river",
        "a",      "is",    "was",    "to",     "in",      "that",   "it",      "on"};
    // One byte per accented letter, as in Windows-1252. Some literals are split because a \x
    // escape takes in every hex digit after it: "\xDFe" would be read as one number.
    const std::vector<std::string> accented = {"caf\xE9",
                                               "M\xFCller",
                                               "na\xEFve",
                                               "stra\xDF"
                                               "e",
                                               "r\xE9sum\xE9",
                                               "co\xF6peration",
                                               "Ni\xF1o",
                                               "\xA3"
                                               "5",
                                               "\xA5"
                                               "300",
                                               "\xC9"
                                               "cole",
                                               "gar\xE7on",
                                               "\x80"
                                               "20"};
    std::mt19937 rng(42);
    std::string out;
    out.reserve(bytes + 256);
    std::size_t lineLength = 0;
    while (out.size() < bytes) {
        // Out of 1000 draws, 6 give a bold word, 4 a reference, 10 an address, 50 an accented word
        // and the other 930 a plain one.
        const unsigned r = rng() % 1000;
        std::string word;
        if (r < 6)
            word = "<b>" + plain[rng() % plain.size()] + "</b>";
        else if (r < 10)
            word = "&amp;";
        else if (r < 20)
            word = "mail@example.com";
        else if (r < 70)
            word = accented[rng() % accented.size()];
        else
            word = plain[rng() % plain.size()];
        out += word;
        // One word in ten gets a dot, and one dot in eight a footnote digit from 1 to 9.
        if (rng() % 10 == 0) {
            out += '.';
            if (rng() % 8 == 0)
                out += static_cast<char>('1' + rng() % 9);
        }
        out += ' ';
        lineLength += word.size() + 1;
        // Checked after the word is added, so a line runs past 72 before it breaks: 70 plus "river
        // " makes 76.
        if (lineLength > 72) {
            out += "\r\n";
            lineLength = 0;
        }
    }
    // End on a whole line break, as a saved text would.
    out.resize(bytes - 2);
    // The cut can fall between CR and LF; a CR left there would stand alone before the final pair.
    if (out.back() == '\r')
        out.back() = ' ';
    out += "\r\n";
    return out;
}

} // namespace scrivlet::bench

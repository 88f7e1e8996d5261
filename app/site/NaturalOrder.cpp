/*
 * Walks two names side by side, taking a digit run from both as one number and else one
 * case-folded byte from each; the first difference decides.
 */
#include "app/site/NaturalOrder.h"

namespace scrivlet {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

unsigned char Folded(char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// The digit run at the start of S, without its leading zeros; S moves past the run.
std::string_view TakeNumber(std::string_view& s) {
    std::size_t end = 0;
    while (end < s.size() && IsDigit(s[end]))
        ++end;
    std::string_view number = s.substr(0, end);
    s.remove_prefix(end);
    // The last digit stays, so "000" becomes "0".
    while (number.size() > 1 && number.front() == '0')
        number.remove_prefix(1);
    return number;
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    std::string_view x = a, y = b;
    while (!x.empty() && !y.empty()) {
        if (IsDigit(x.front()) && IsDigit(y.front())) {
            const std::string_view m = TakeNumber(x), n = TakeNumber(y);
            // Without leading zeros the longer number is the larger, so runs of any length compare
            // without overflow.
            if (m.size() != n.size())
                return m.size() < n.size();
            if (m != n)
                return m < n;
            continue;
        }
        const unsigned char p = Folded(x.front()), q = Folded(y.front());
        if (p != q)
            return p < q;
        x.remove_prefix(1);
        y.remove_prefix(1);
    }
    if (x.size() != y.size())
        return x.empty();
    // Names such as "a01" and "a1" get here; the plain comparison puts "a01" first.
    return a < b;
}

} // namespace scrivlet

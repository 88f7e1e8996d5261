// Line-break normalisation of loaded text.
#pragma once

#include <string>
#include <string_view>

namespace scrivlet {

// True when every CR is followed by LF and every LF preceded by CR.
bool HasOnlyCrLf(std::string_view text);

// Turns every CR not followed by LF, and every LF not preceded by CR, into CR LF.
std::string NormalizeLineBreaks(std::string_view text);

// In place; cheap when the text already has only CR LF breaks.
void NormalizeLineBreaksInPlace(std::string& text);

} // namespace scrivlet

// Which element a closing tag typed at the caret would close.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scrivlet {

// The name of the innermost element left open in Before (the text up to the caret), as it is
// spelt there; nothing when all are closed. Empty elements (br, img, ...) and paragraphs,
// which pages leave open, are never taken; comments and declarations are skipped.
std::optional<std::u16string> InnermostOpenElement(std::u16string_view before);

} // namespace scrivlet

// The colouring rules of the result pane: HTML tags in red, the maker's name in navy.
#pragma once

#include "ColMemo/TDrawRules.h"

namespace scrivlet {

// Replaces the collection's rules by the result pane's three; their lists are prepared at the next
// paint.
void SetResultPaneRules(TDrawRules& rules);

} // namespace scrivlet

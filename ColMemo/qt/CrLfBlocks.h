// Positions that count every line break as CR LF, against the blocks of a Qt document.
#pragma once

#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>

namespace scrivlet {

// The last block whose first character is at or before Pos, counted with CR LF breaks; Start
// is that character's position counted the same way. Found by a binary search over the block
// numbers, since block N starts N characters later in CR LF counting.
QTextBlock BlockAtCrLf(const QTextDocument& Doc, std::int32_t Pos, std::int32_t& Start);

} // namespace scrivlet

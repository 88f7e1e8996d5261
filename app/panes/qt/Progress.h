// How long work on a pane or a file reports how far it is.
#pragma once

#include <functional>

namespace scrivlet {

// Told how far the work is, in thousandths; returns false to call it off.
using Progress = std::function<bool(int permille)>;

} // namespace scrivlet

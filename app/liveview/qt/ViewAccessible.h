// What a screen reader learns of the live view: a web document, read-only, with its text,
// where Qt would offer a label.
#pragma once

namespace scrivlet {

// Puts the view's accessible interface in place of Qt's; once per program is enough, more
// calls do nothing.
void InstallViewAccessible();

} // namespace scrivlet

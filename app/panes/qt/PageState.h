// What the window knows of the page in its result pane, beyond its text: what the caption, the
// Save dialog and a recovery copy tell about it.
#pragma once

#include "app/files/TextEncoding.h"

#include <QString>

namespace scrivlet {

struct PageState {
    TextEncoding Encoding = TextEncoding::Windows1252; // the page is saved in it
    QString FileName;                                  // the page's file, if it has one
    QString Folder;                                    // the Save dialog's folder
    QString Caption;                                   // the window caption
};

} // namespace scrivlet

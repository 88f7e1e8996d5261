// Where the program keeps its files: the settings, the preview page, the help page and the
// copies of unsaved pages.
#pragma once

#include <QString>

namespace scrivlet {

// Tests point these at a scratch folder.
struct AppFiles {
    QString Settings;         // "scrivlet.ini"
    QString PreviewPage;      // "temp.html"
    QString HelpPage;         // the help page opened by F1
    QString RecoveryFolder{}; // copies of unsaved pages; none are kept when empty

    // The program's own files go beside it when its folder is writable (a build, a copy
    // unpacked in the user's own folder), else in the user's folders.
    static AppFiles Default();
};

} // namespace scrivlet

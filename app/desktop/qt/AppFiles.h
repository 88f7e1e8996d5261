// Where the program keeps its files: the settings, the preview page, the help page and the
// copies of unsaved pages; and the rules its own files follow wherever they are.
#pragma once

#include <QString>

namespace scrivlet {

// Tests point these at a scratch folder.
struct AppFiles {
    QString Settings;         // "scrivlet.ini"
    QString PreviewPage;      // "temp.html"
    QString HelpPage;         // the help page opened by F1
    QString RecoveryFolder{}; // copies of unsaved pages; none are kept when empty

    // The program's own files go beside it only when it runs from its build folder and that
    // folder is the user's alone; an installed program keeps them in the user's folders.
    static AppFiles Default();
};

// A folder the program's files may go into: a real folder (no link), the user's own, and no
// one else may write in it.
bool IsPrivateFolder(const QString& folder);

// One of the program's own files may be read or replaced: a regular file, not a link, or none.
bool IsOwnFileUsable(const QString& path);

// Makes the folder a file of the program's goes into, with its parents; empty when it is there,
// else the reason, naming the folder that could not be made.
QString MakeFolderFor(const QString& file);

} // namespace scrivlet

// The copy of the page that the browser preview opens: it shows the page as saved, pictures and
// links resolving from the page's folder, and lies where a sandboxed browser can read it.
#pragma once

#include <QByteArray>
#include <QString>

namespace scrivlet {

// The page with a <base> naming Folder put in at the top of its head, so that relative
// names resolve from there; unchanged when Folder is empty or the page has a <base> already.
// The base would send "#name" links to the folder, so with it they name Copy, the file the
// page is written to.
QString WithBase(const QString& page, const QString& folder, const QString& copy);

// Where the copy goes: Configured, unless a folder on its way is hidden (a name starting with
// "."), which snap and Flatpak browsers may not read; then a plain folder in the home folder,
// which the caller creates.
QString PreviewCopyPlace(const QString& configured);

// The mark RemovePreviewCopy knows a copy by: a digest of the bytes written.
QByteArray CopyMark(const QByteArray& written);

// Removes the copy at Place when it still holds what was written (Mark), and then the folder
// PreviewCopyPlace made for it, when empty: a page someone saved there stays, with its folder.
void RemovePreviewCopy(const QString& place, const QByteArray& mark);

} // namespace scrivlet

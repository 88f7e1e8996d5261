// What the main window asks of the desktop: file choosers, message boxes, opening addresses.
// Tests put a scripted stand-in in its place.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace scrivlet {

// Where a file dialog opens for a stored folder: the folder itself or its nearest parent that
// still exists, else the home folder (a dialog given a missing folder offers its last name as
// a file name).
QString NearestExistingFolder(const QString& folder);

class Desktop {
public:
    virtual ~Desktop() = default;

    // The chosen file, or an empty string when the user cancelled.
    virtual QString ChooseOpenFile(QWidget* parent, const QString& folder);
    virtual QString ChooseSaveFile(QWidget* parent, const QString& folder, const QString& name);
    // A page template file (Tools > Page Template > From a File...), or empty when cancelled.
    virtual QString ChooseTemplateFile(QWidget* parent, const QString& folder);
    // A folder, chosen under Caption starting in Folder; empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder);
    // One of the common code pages (their iconv names), or an empty string when cancelled.
    virtual QString ChooseEncoding(QWidget* parent, const QString& current);

    // A confirmation with Yes and No; true for Yes.
    virtual bool Ask(QWidget* parent, const QString& text);
    virtual void Inform(QWidget* parent, const QString& text);
    virtual void Warn(QWidget* parent, const QString& text);
    // A failed operation, with the file's name and the system's reason in the text.
    virtual void ReportError(QWidget* parent, const QString& text);

    // Hands a file or web address to the program the desktop associates with it.
    virtual bool OpenUrl(const QUrl& url);
    // The desktop entry that opens web pages (DesktopPageHandler); empty: none set.
    virtual QString WebPageHandler() const;
    // What the desktop lacks to open files and addresses at all, for the user to install; empty
    // when nothing is missing.
    virtual QString MissingOpener() const;

    // A picture file chosen in Folder, or an empty string when cancelled. Describe gives what
    // is shown of the file under the pointer (its pixel size).
    virtual QString ChoosePicture(QWidget* parent, const QString& folder,
                                  const std::function<QString(const QString&)>& describe);
    // An address typed or chosen, starting as Preset; its "File..." button picks a file in
    // Folder and takes AddressOf that file. Empty when cancelled.
    virtual QString ChooseLinkAddress(QWidget* parent, const QString& preset, const QString& folder,
                                      const std::function<QString(const QString&)>& addressOf);
};

} // namespace scrivlet

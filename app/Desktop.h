// What the main window asks of the desktop: file choosers, message boxes, opening addresses.
// Tests put a scripted stand-in in its place.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace scrivlet {

class Desktop {
public:
    virtual ~Desktop() = default;

    // The chosen file, or an empty string when the user cancelled.
    virtual QString ChooseOpenFile(QWidget* parent, const QString& folder);
    virtual QString ChooseSaveFile(QWidget* parent, const QString& folder, const QString& name);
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
};

} // namespace scrivlet

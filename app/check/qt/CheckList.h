// The findings of Check Page as a list; a click on one selects its line in the pane, where
// the line is now.
#pragma once

#include "app/check/PageCheck.h"

#include <QListWidget>
#include <QTextCursor>
#include <vector>

class QPlainTextEdit;

namespace scrivlet {

class CheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QPlainTextEdit* pane, QWidget* parent = nullptr);

    // Where the page's pictures and links were looked up.
    enum class Folder {
        Own,      // the page's folder
        Proposed, // the one Save Result would propose: the page is not saved yet
    };

    // Checks the pane's page (Page: its converter bytes, PaneCodec.h) and lists what it
    // finds. FolderName is where its local names are looked up; empty: nowhere, which the list
    // says.
    void Check(std::string_view page, const QString& folderName, Folder folder, PageAuthor author);
    // The page changed since the check: the list says so, and its lines follow the edits.
    void MarkOutOfDate();
    bool OutOfDate() const { return FOutOfDate; }

private:
    void SelectLine(QListWidgetItem* item);
    QListWidgetItem* AddNote(const QString& text, int row = -1);

    QPlainTextEdit* FPane;
    // Each finding's line, kept in step with the edits by the document.
    std::vector<QTextCursor> FPlaces;
    bool FOutOfDate = false;
};

} // namespace scrivlet

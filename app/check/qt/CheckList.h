// The findings of Check Page as a list; a click on one selects its line in the pane.
#pragma once

#include "app/check/PageCheck.h"

#include <QListWidget>
#include <vector>

class QPlainTextEdit;

namespace scrivlet {

class CheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QPlainTextEdit* pane, QWidget* parent = nullptr);

    // Checks the pane's page (Page: its converter bytes, PaneCodec.h; Folder: where it lies,
    // or empty) and lists what it finds.
    void Check(std::string_view page, const QString& folder);

private:
    void SelectLine(QListWidgetItem* item);

    QPlainTextEdit* FPane;
};

} // namespace scrivlet

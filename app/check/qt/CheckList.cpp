// Each item keeps its line; the pane's lines are its blocks, one per CR LF.
#include "app/check/qt/CheckList.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace scrivlet {

CheckList::CheckList(QPlainTextEdit* pane, QWidget* parent) : QListWidget(parent), FPane(pane) {
    setObjectName(QStringLiteral("CheckList"));
    setAccessibleName(QStringLiteral("Page check"));
    setAccessibleDescription(QStringLiteral("What in the page will not come out as meant; "
                                            "choosing one selects its line"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setAlternatingRowColors(true); // wrapped findings stay apart
    setUniformItemSizes(false);
    connect(this, &QListWidget::itemClicked, this, &CheckList::SelectLine);
    connect(this, &QListWidget::itemActivated, this, &CheckList::SelectLine);
}

void CheckList::Check(std::string_view page, const QString& folder) {
    clear();
    const std::vector<Finding> found = CheckPage(page, folder.toStdString());
    const auto same = [](std::size_t line) { return line; };
    for (const Finding& f : found) {
        auto* item = new QListWidgetItem(QStringLiteral("Line %1: %2")
                                             .arg(f.Line)
                                             .arg(QString::fromStdString(FindingText(f, same))),
                                         this);
        item->setData(Qt::UserRole, qulonglong(f.Line));
        item->setToolTip(item->text());
    }
    if (found.empty()) {
        auto* item = new QListWidgetItem(QStringLiteral("No findings: the page comes out as "
                                                        "written."),
                                         this);
        item->setFlags(Qt::ItemIsEnabled);
    }
}

void CheckList::SelectLine(QListWidgetItem* item) {
    const qulonglong line = item->data(Qt::UserRole).toULongLong();
    if (line == 0)
        return;
    const QTextBlock block = FPane->document()->findBlockByNumber(int(line - 1));
    if (!block.isValid())
        return;
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    FPane->setTextCursor(c);
    FPane->ensureCursorVisible();
    FPane->setFocus();
}

} // namespace scrivlet

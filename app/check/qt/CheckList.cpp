// Each finding keeps a cursor at its line; the pane's lines are its blocks, one per CR LF. A
// cursor moves with the text before it, so an edit above a finding does not send a click to
// the wrong line.
#include "app/check/qt/CheckList.h"

#include <QDir>
#include <QFont>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace scrivlet {

namespace {

constexpr int PlaceRole = Qt::UserRole;

} // namespace

CheckList::CheckList(QPlainTextEdit* pane, QWidget* parent) : QListWidget(parent), FPane(pane) {
    setObjectName(QStringLiteral("CheckList"));
    setAccessibleName(QStringLiteral("Page check"));
    setAccessibleDescription(QStringLiteral("What in the page will not come out as meant; "
                                            "choosing one selects its line"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setAlternatingRowColors(true); // wrapped findings stay apart
    setUniformItemSizes(false);
    // Narrower, a finding wraps to a word a line.
    setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    connect(this, &QListWidget::itemClicked, this, &CheckList::SelectLine);
    connect(this, &QListWidget::itemActivated, this, &CheckList::SelectLine);
}

QListWidgetItem* CheckList::AddNote(const QString& text, int row) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    QFont italic = font();
    italic.setItalic(true);
    item->setFont(italic);
    item->setToolTip(text);
    if (row < 0)
        addItem(item);
    else
        insertItem(row, item);
    return item;
}

void CheckList::Check(std::string_view page, const QString& folderName, Folder folder,
                      PageAuthor author) {
    clear();
    FPlaces.clear();
    FOutOfDate = false;
    const QString native = QDir::toNativeSeparators(folderName);
    if (folderName.isEmpty())
        AddNote(QStringLiteral("Pictures and links were not checked: the page has no folder "
                               "yet. Save it, then check it again."));
    else if (folder == Folder::Proposed)
        AddNote(QStringLiteral("The page is not saved: pictures and links were checked "
                               "against %1, where Save Result would save it.")
                    .arg(native));
    const std::vector<Finding> found = CheckPage(page, folderName.toStdString(), author);
    const auto same = [](std::size_t line) { return line; };
    for (const Finding& f : found) {
        auto* item = new QListWidgetItem(QStringLiteral("Line %1: %2")
                                             .arg(f.Line)
                                             .arg(QString::fromStdString(FindingText(f, same))),
                                         this);
        item->setData(PlaceRole, int(FPlaces.size()));
        item->setToolTip(item->text());
        FPlaces.emplace_back(FPane->document()->findBlockByNumber(int(f.Line - 1)));
    }
    if (found.empty())
        AddNote(folderName.isEmpty() ? QStringLiteral("Nothing else found.")
                                     : QStringLiteral("No findings: the page comes out as "
                                                      "written."));
}

void CheckList::MarkOutOfDate() {
    if (FOutOfDate || count() == 0)
        return;
    FOutOfDate = true;
    AddNote(QStringLiteral("Out of date: the page changed since this check. Check Page (F7) "
                           "again."),
            0);
}

void CheckList::SelectLine(QListWidgetItem* item) {
    const QVariant place = item->data(PlaceRole);
    if (!place.isValid())
        return;
    const QTextCursor& at = FPlaces[place.toUInt()];
    // The pane took another document (a page came in): the place went with the old one.
    if (at.isNull() || at.document() != FPane->document())
        return;
    QTextCursor c(at.block());
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    FPane->setTextCursor(c);
    FPane->ensureCursorVisible();
    FPane->setFocus();
}

} // namespace scrivlet

// Repl1: the one modeless find-and-replace dialog of the result pane.
#include "app/commands/qt/ReplaceDialog.h"

#include "ColMemo/qt/TColorMemo.h"
#include "app/commands/FindReplace.h"
#include "app/commands/qt/PaneEdit.h"
#include "app/panes/qt/BusyCursor.h"
#include "app/panes/qt/PaneText.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace scrivlet {

namespace {

// Positions here count a line break as two characters, unlike those of a QTextCursor, which count
// it as one. FindFromSelection converts to this count, and Repl1Replace hands it to ReplaceAll
// together with the pane's text.
TextSelection SelectionOf(const TColorMemo& memo) {
    return {static_cast<std::size_t>(memo.SelStart()), static_cast<std::size_t>(memo.SelLength())};
}

// Takes the same count as SelectionOf gives; a position straight from a QTextCursor would be off
// by one for each line above it.
void Select(TColorMemo& memo, TextSelection sel) {
    memo.SetSelStart(static_cast<int>(sel.Start));
    memo.SetSelLength(static_cast<int>(sel.Length));
}

// The next occurrence from the end of the selection on, read block by block from there: the
// pane's whole text is never put together for it.
std::optional<TextSelection> FindFromSelection(const TColorMemo& memo, const QString& find) {
    const QTextDocument& doc = *memo.document();
    // Starting at the end of the selection keeps an occurrence that is already selected from being
    // found again.
    const QTextBlock first = doc.findBlock(memo.textCursor().selectionEnd());
    QTextBlock block = first;
    int number = first.blockNumber();
    QString text;
    // Hands FindInLines one line at a time and nothing once the text has run out. The view points
    // into text, which the next call overwrites, so a line must not be kept past that. Asking for
    // the following line steps on from the current block; any other line is looked up by number.
    const LineFn line = [&](std::size_t n) -> std::optional<std::u16string_view> {
        const int wanted = static_cast<int>(n);
        if (wanted == number + 1)
            block = block.next();
        else if (wanted != number)
            block = doc.findBlockByNumber(wanted);
        number = wanted;
        if (!block.isValid())
            return std::nullopt;
        text = block.text();
        return U16(text);
    };
    const LinePos from{
        static_cast<std::size_t>(first.blockNumber()),
        static_cast<std::size_t>(memo.textCursor().selectionEnd() - first.position())};
    const auto hit = FindInLines(line, from, U16(find));
    if (!hit)
        return std::nullopt;
    const QTextBlock at = doc.findBlockByNumber(static_cast<int>(hit->Line));
    // Turns the hit into the pane's count by adding one for each line break above it. In the lines
    // "ab", "abcdef" and "xyzfoo", the third block has position 10 and number 2, so "foo" at
    // offset 3 starts at 10 + 2 + 3 = 15.
    return TextSelection{static_cast<std::size_t>(at.position() + at.blockNumber()) + hit->Offset,
                         static_cast<std::size_t>(find.size())};
}

} // namespace

// The dialog works on output through a plain pointer, so the pane must outlive it. Edits and
// selections made in the pane while the dialog is open are picked up, as each command reads the
// selection afresh.
ReplaceDialog::ReplaceDialog(TColorMemo* output, QWidget* parent)
    : QDialog(parent), FOutput(output) {
    setObjectName(QStringLiteral("Repl1"));
    setWindowTitle(tr("Replace"));
    // A dialog window: no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);

    FFindBox = new QLineEdit(this);
    FFindBox->setObjectName(QStringLiteral("FindText"));
    FFindBox->setMaxLength(static_cast<int>(DialogTextMax));
    FFindBox->setAccessibleName(tr("Find what"));
    FFindBox->setAccessibleDescription(tr("The text to look for in the web page"));
    FReplaceBox = new QLineEdit(this);
    FReplaceBox->setObjectName(QStringLiteral("ReplaceText"));
    FReplaceBox->setMaxLength(static_cast<int>(DialogTextMax));
    FReplaceBox->setAccessibleName(tr("Replace with"));
    FReplaceBox->setAccessibleDescription(tr("The text that takes the place of each one found"));
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    findLabel->setBuddy(FFindBox);
    auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
    replaceLabel->setBuddy(FReplaceBox);

    FFindNext = new QPushButton(tr("&Find Next"), this);
    FFindNext->setObjectName(QStringLiteral("FindNext"));
    // Enter in either box then does Find Next.
    FFindNext->setDefault(true);
    FReplace = new QPushButton(tr("&Replace"), this);
    FReplace->setObjectName(QStringLiteral("Replace"));
    FReplaceAll = new QPushButton(tr("Replace &All"), this);
    FReplaceAll->setObjectName(QStringLiteral("ReplaceAll"));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    FFindNext->setAccessibleDescription(tr("Selects the next occurrence after the selection"));
    FReplace->setAccessibleDescription(tr("Replaces the selected occurrence, or the next one"));
    FReplaceAll->setAccessibleDescription(tr("Replaces every occurrence after the selection"));
    cancel->setAccessibleDescription(tr("Closes this dialog"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {FFindNext, FReplace, FReplaceAll, cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(FFindBox, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(FReplaceBox, 1, 1);
    // The buttons span all three rows at the right. The third row is otherwise empty and takes the
    // spare height, so the boxes stay at the top when the dialog grows.
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnMinimumWidth(1, 200);

    // As with the platform's own dialog, there is nothing to search for with an empty box.
    const auto enableButtons = [this] {
        const bool any = !FFindBox->text().isEmpty();
        FFindNext->setEnabled(any);
        FReplace->setEnabled(any);
        FReplaceAll->setEnabled(any);
    };
    connect(FFindBox, &QLineEdit::textChanged, this, enableButtons);
    // Called once by hand because textChanged has not fired yet; without it the buttons would
    // start out enabled beside an empty box.
    enableButtons();

    connect(FFindNext, &QPushButton::clicked, this, &ReplaceDialog::Repl1Find);
    connect(FReplace, &QPushButton::clicked, this, [this] { Repl1Replace(false); });
    connect(FReplaceAll, &QPushButton::clicked, this, [this] { Repl1Replace(true); });
    // Rejecting hides the dialog and keeps its texts, and hideEvent stores its place for the next
    // Execute.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The text goes through DialogText on the way out as well as in SetFindText, so what the user
// types or pastes is held to the same form as what the program sets.
QString ReplaceDialog::FindText() const {
    return FromU16(DialogText(U16(FFindBox->text())));
}

QString ReplaceDialog::ReplaceText() const {
    return FromU16(DialogText(U16(FReplaceBox->text())));
}

// Setting the text fires textChanged when it differs, so the buttons follow without further work.
void ReplaceDialog::SetFindText(const QString& text) {
    FFindBox->setText(FromU16(DialogText(U16(text))));
}

void ReplaceDialog::SetReplaceText(const QString& text) {
    FReplaceBox->setText(FromU16(DialogText(U16(text))));
}

// A dialog already open is just brought to the front, with its place and half-typed text left
// alone. A hidden one is moved before it is shown, so it does not jump, and its find text is
// selected for typing over.
void ReplaceDialog::Execute() {
    if (!isVisible()) {
        if (FLastPos)
            move(*FLastPos);
        show();
        FFindBox->setFocus();
        FFindBox->selectAll();
    }
    raise();
    activateWindow();
}

void ReplaceDialog::hideEvent(QHideEvent* event) {
    // A dialog shown again is centred on its parent unless told where to go.
    FLastPos = pos();
    QDialog::hideEvent(event);
}

// A hit becomes the selection, so the next click goes on from its end. Without one the selection
// stays as it is.
void ReplaceDialog::Repl1Find() {
    if (const auto hit = FindFromSelection(*FOutput, FindText()))
        Select(*FOutput, *hit);
    else
        QApplication::beep();
}

void ReplaceDialog::Repl1Replace(bool replaceAll) {
    const QString find = FindText();
    const QString replace = ReplaceText();
    const TextSelection sel = SelectionOf(*FOutput);
    if (!replaceAll) {
        // The selection when it is the find text, else the next occurrence.
        const auto target = !find.isEmpty() && FOutput->SelText() == find
                                ? std::optional<TextSelection>(sel)
                                : FindFromSelection(*FOutput, find);
        if (!target) {
            QApplication::beep();
            return;
        }
        if (*target != sel)
            Select(*FOutput, *target);
        // The caret ends up behind the new text, so the next click searches from there and does
        // not find a match inside the replacement, as when "a" becomes "aa".
        ReplaceSelectionAsStep(*FOutput, replace);
        return;
    }
    // Every occurrence in one edit: the same text, caret and undo state as replacing them one
    // by one, in time linear in the text.
    const QString text = PaneText(*FOutput->document());
    const BusyCursor busy(text.size());
    const ReplaceAllResult all = ReplaceAll(U16(text), sel, U16(find), U16(replace));
    if (all.Count == 0)
        return;
    // Just the stretch that changes is selected and rewritten: a SpanStart of 10 and a SpanEnd of
    // 50 select 40 characters of the old text, and SpanText, which may be longer or shorter, takes
    // their place. As this is a single step, one undo takes back all the replacements.
    Select(*FOutput, {all.SpanStart, all.SpanEnd - all.SpanStart});
    ReplaceSelectionAsStep(*FOutput, FromU16(all.SpanText));
}

} // namespace scrivlet

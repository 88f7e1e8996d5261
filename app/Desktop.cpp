// The real desktop: Qt's file dialogs, message boxes and URL opening.
#include "app/Desktop.h"

#include "app/AppTitle.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace scrivlet {

namespace {

// Gives the message boxes below their shared caption; the two file choosers set their own.
QString Title() {
    return AppTitle;
}

} // namespace

QString Desktop::ChooseOpenFile(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QStringLiteral("Open"), folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Text (DOS,ASCII) (*.txt)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Cancelling and accepting without a selection both end in an empty string, so callers have
    // one case to test.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString Desktop::ChooseSaveFile(QWidget* parent, const QString& folder, const QString& name) {
    QFileDialog dialog(parent, QStringLiteral("Save As"), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("Web (HTML) (*.html)"), QStringLiteral("Text (TXT,DOS,ASC) (*.txt)")});
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    // Replacing a file is what the user asked for; no second question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The suggestion has to be set before exec(), which blocks until the dialog closes. An empty
    // name leaves the dialog without a preselected file.
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool Desktop::Ask(QWidget* parent, const QString& text) {
    // Enter answers Yes, the default button. Escape or closing the box counts as No, the only
    // button with a rejecting role, so the result is then false.
    return QMessageBox::question(parent, Title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void Desktop::Inform(QWidget* parent, const QString& text) {
    // Blocks until the user dismisses the box, as Warn and ReportError do; they differ in icon and
    // severity.
    QMessageBox::information(parent, Title(), text);
}

void Desktop::Warn(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, Title(), text);
}

void Desktop::ReportError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, Title(), text);
}

bool Desktop::OpenUrl(const QUrl& url) {
    // True means the address was handed over, not that the other program managed to show it.
    return QDesktopServices::openUrl(url);
}

} // namespace scrivlet

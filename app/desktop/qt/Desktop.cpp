// The real desktop: Qt's file dialogs, message boxes and URL opening.
#include "app/desktop/qt/Desktop.h"

#include "app/desktop/qt/AppTitle.h"
#include "app/desktop/qt/DesktopPortal.h"
#include "app/desktop/qt/DialogWindow.h"
#include "app/desktop/qt/PageHandler.h"
#include "app/files/NamedEncoding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDBusConnection>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace scrivlet {

namespace {

QString Title() {
    return AppTitle;
}

// The box lives on the stack and exec() blocks, so Inform, Warn and ReportError return only once
// the message has been dismissed.
void ShowBox(QMessageBox::Icon icon, QWidget* parent, const QString& text) {
    QMessageBox box(icon, Title(), text, QMessageBox::Ok, parent);
    MakeDialogWindow(box);
    box.exec();
}

// A question that only its two buttons answer: Escape or the box's close button would count
// as No, and "Save, then Exit?" would then exit without saving.
class YesNoBox : public QMessageBox {
public:
    YesNoBox(QWidget* parent, const QString& text)
        : QMessageBox(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No,
                      parent) {
        setDefaultButton(QMessageBox::Yes);
        MakeDialogWindow(*this, false);
    }

protected:
    // Matching the Cancel sequence rather than one key also covers the platform's other cancel
    // shortcuts, such as Command+period on macOS. Other keys must reach the base class, or the
    // buttons lose their keyboard handling.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// The Open dialog takes a typed name that exists as it is, whatever its extension; the
// default suffix goes only on a name that exists neither way.
class OpenDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The suffixed name goes first: selectedFiles() knows nothing of the file accept() settled on.
    QString Chosen() const {
        if (!FWithSuffix.isEmpty())
            return FWithSuffix;
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : files.constFirst();
    }

protected:
    // Pressing Open ends here in one of three ways: a pattern relists and keeps the dialog open, a
    // name completed with .txt closes it, and everything else gets QFileDialog's usual checks.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QFileInfo typed(files.constFirst());
            // A typed pattern ("*", "*.log") lists what it matches: the filter only narrows
            // the list, it does not limit what can be opened.
            const QString name = typed.fileName();
            if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
                setDirectory(typed.absolutePath());
                setNameFilter(name);
                return;
            }
            const QString suffixed = typed.filePath() + QStringLiteral(".txt");
            // With only notes.txt in the folder, "notes" opens notes.txt. If a file "notes" exists
            // it is taken itself, and "notes.log" is left alone because it already has a dot.
            if (!typed.exists() && !typed.fileName().contains(QLatin1Char('.')) &&
                QFileInfo::exists(suffixed)) {
                // QFileDialog::accept() would look for the name as typed, which does not exist,
                // and refuse it. QDialog::accept() closes without that check, so the name has to
                // be kept here for Chosen().
                FWithSuffix = suffixed;
                QDialog::accept(); // NOLINT(bugprone-parent-virtual-call): the name is settled here
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    // Path with .txt added, set only after accept() has seen that the file exists; while empty,
    // the dialog's own selection counts.
    QString FWithSuffix;
};

} // namespace

QString NearestExistingFolder(const QString& folder) {
    // A relative path would be looked up from wherever the program was started, so it counts as no
    // folder at all.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return QDir::homePath();
    // Cleaning removes a trailing slash and any "..", so each step below takes off one real level:
    // with only /home/u/docs left, /home/u/docs/a/b/ is tried as b, then a, then docs.
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // A root is its own parent; without this test the loop would never end where the root
        // itself is not available.
        if (parent == path)
            return QDir::homePath();
        path = parent;
    }
    return path;
}

QString Desktop::ChooseOpenFile(QWidget* parent, const QString& folder) {
    OpenDialog dialog(parent, QStringLiteral("Open"), NearestExistingFolder(folder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Text (DOS,ASCII) (*.txt)")});
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Read through Chosen(), not selectedFiles(), or a name completed with .txt would come back
    // without it.
    return dialog.Chosen();
}

QString Desktop::ChooseTemplateFile(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QStringLiteral("Page Template"), NearestExistingFolder(folder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Web (HTML) (*.html *.htm)"), QStringLiteral("All Files (*)")});
    // An accepted dialog with nothing selected counts as cancelled, which also keeps constFirst()
    // off an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString Desktop::ChooseFolder(QWidget* parent, const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, caption, NearestExistingFolder(folder));
}

QString Desktop::ChooseSaveFile(QWidget* parent, const QString& folder, const QString& name) {
    QFileDialog dialog(parent, QStringLiteral("Save As"), NearestExistingFolder(folder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("Web (HTML) (*.html)"), QStringLiteral("Text (TXT,DOS,ASC) (*.txt)")});
    // Goes only on a name typed without an extension: "page" becomes "page.htm", while "page.txt"
    // stays.
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    // The proposed name may be the user's own text file (after a drop): replacing a file
    // that exists is asked first.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool Desktop::Ask(QWidget* parent, const QString& text) {
    YesNoBox box(parent, text);
    // YesNoBox blocks Escape and the close button, so false stands for No, not for a dismissed
    // box.
    return box.exec() == QMessageBox::Yes;
}

void Desktop::Inform(QWidget* parent, const QString& text) {
    ShowBox(QMessageBox::Information, parent, text);
}

void Desktop::Warn(QWidget* parent, const QString& text) {
    ShowBox(QMessageBox::Warning, parent, text);
}

void Desktop::ReportError(QWidget* parent, const QString& text) {
    ShowBox(QMessageBox::Critical, parent, text);
}

bool Desktop::OpenUrl(const QUrl& url) {
    return OpenWithDesktop(SessionBusIfAny(), url);
}

QString Desktop::WebPageHandler() const {
    return DesktopPageHandler();
}

// The PATH is searched on every call, so a package installed meanwhile is noticed without a
// restart. On Windows, macOS and Android the check is compiled out and the answer is empty.
QString Desktop::MissingOpener() const {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // Qt hands pages to xdg-open on a Unix desktop.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return QStringLiteral("No program opens pages here: xdg-open is missing. Install the "
                              "package xdg-utils.");
#endif
    return {};
}

QString Desktop::ChooseEncoding(QWidget* parent, const QString& current) {
    QStringList items;
    int selected = 0;
    for (const CommonEncoding& e : CommonEncodings()) {
        // Taken before the item is added, the list's size is the index it will get. If no name
        // matches, the first entry stays selected.
        if (QString::fromLatin1(e.Name).compare(current, Qt::CaseInsensitive) == 0)
            selected = static_cast<int>(items.size());
        // The en dash is also the mark at which the name is cut out again below, so no encoding
        // name may contain one.
        items << QStringLiteral("%1 \u2013 %2")
                     .arg(QLatin1String(e.Name), QLatin1String(e.Description));
    }
    QInputDialog dialog(parent);
    MakeDialogWindow(dialog);
    // Named for what it does: a screen reader announces the title and the list's name.
    dialog.setWindowTitle(QStringLiteral("Reopen with Encoding"));
    dialog.setAccessibleName(dialog.windowTitle());
    dialog.setLabelText(QStringLiteral("Read the text as:"));
    dialog.setComboBoxItems(items);
    // Without free typing the text returned is one of the items, so it has the dash the last line
    // relies on.
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.value(selected));
    if (auto* list = dialog.findChild<QComboBox*>())
        list->setAccessibleName(QStringLiteral("Encoding"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // From "UTF-8 – Unicode" the first section is "UTF-8 " and trimming drops the space.
    return dialog.textValue().section(QChar(0x2013), 0, 0).trimmed();
}

// Describe runs while the dialog is open, each time another existing file is clicked or typed, so
// it should be quick.
QString Desktop::ChoosePicture(QWidget* parent, const QString& folder,
                               const std::function<QString(const QString&)>& describe) {
    QFileDialog dialog(parent, QStringLiteral("Picture"), NearestExistingFolder(folder));
    // Qt's own dialog, whose labels can show the picture's size.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    // The filter follows the image formats this Qt installation can read: png and jpg would give
    // "Pictures (*.png *.jpg)".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    dialog.setNameFilters({QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))),
                           QStringLiteral("All files (*)")});
    // The plain label is kept before anything changes it; show builds on this copy, so a new size
    // replaces the last one instead of being added after it.
    const QString nameLabel = dialog.labelText(QFileDialog::FileName);
    const auto show = [&](const QString& path) {
        // Folders and half-typed names are not files; they skip Describe and bring the plain label
        // back.
        const QString about = QFileInfo(path).isFile() ? describe(path) : QString();
        dialog.setLabelText(QFileDialog::FileName,
                            about.isEmpty() ? nameLabel
                                            : QStringLiteral("%1 (%2)").arg(nameLabel, about));
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, show);
    // A name typed in shows its size too, not only one clicked in the list.
    if (auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        QObject::connect(typed, &QLineEdit::textChanged, &dialog, [&](const QString& text) {
            // A bare name is resolved against the folder shown at that moment, while an absolute
            // path is kept as it is. The field is found by the object name Qt gives it; if it is
            // not found, only the list updates the size.
            show(QDir(dialog.directory()).filePath(text));
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString Desktop::ChooseLinkAddress(QWidget* parent, const QString& preset, const QString& folder,
                                   const std::function<QString(const QString&)>& addressOf) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Link"));
    MakeDialogWindow(dialog);
    // The widgets made with new belong to the dialog and go with it when the function returns.
    auto* address = new QLineEdit(preset, &dialog);
    address->setObjectName(QStringLiteral("LinkAddress"));
    address->setMinimumWidth(address->fontMetrics().averageCharWidth() * 50);
    // The preset is selected so that typing replaces it at once.
    address->selectAll();
    auto* label = new QLabel(QStringLiteral("&Address:"), &dialog);
    // The buddy makes the label's Alt+A shortcut move to the address field.
    label->setBuddy(address);
    auto* file = new QPushButton(QStringLiteral("&File\u2026"), &dialog);
    // Buttons in a QDialog are auto-default, so Enter in the address field could otherwise open
    // the file chooser instead of pressing OK.
    file->setAutoDefault(false);
    // A chosen file replaces whatever was typed, after AddressOf has turned its path into an
    // address; cancelling the chooser leaves the field alone.
    QObject::connect(file, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = QFileDialog::getOpenFileName(&dialog, QStringLiteral("Link to File"),
                                                            NearestExistingFolder(folder));
        if (!chosen.isEmpty())
            address->setText(addressOf(chosen));
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Made without a parent, the row passes to the column, and so to the dialog, in addLayout().
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(address, 1);
    row->addWidget(file);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(row);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A field left blank or holding only spaces gives an empty string, the same answer as Cancel.
    return address->text().trimmed();
}

} // namespace scrivlet

/*
 * Builds the menu items for the page form and the site run, and links them to the session and the
 * settings. The session holds the form in force; the checked item merely mirrors it and is set
 * again from the session after each choice or load. Take and Store carry the form between session
 * and settings as a short word plus the template's path. A site run gets the session's form
 * options when it starts, and its item stays disabled until the run reports its end.
 */
#include "app/site/qt/SiteTools.h"

#include "app/desktop/qt/Desktop.h"
#include "app/desktop/qt/SettingsFile.h"
#include "app/page/qt/PageSession.h"
#include "app/site/qt/SiteRun.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <utility>

namespace scrivlet {

namespace {

// These words are written to the settings; changing one would make forms stored earlier go
// unrecognised.
const QString Html5Form = QStringLiteral("html5");
const QString FileForm = QStringLiteral("file");

} // namespace

SiteTools::SiteTools(QMenu* tools, QWidget* window, std::shared_ptr<Desktop> desktop,
                     PageSession* session)
    : QObject(window), FWindow(window), FDesktop(std::move(desktop)), FSession(session) {
    tools->addSeparator();
    QMenu* forms = tools->addMenu(QStringLiteral("Pa&ge Template"));
    forms->setObjectName(QStringLiteral("PageTemplateMenu"));
    // An action group is exclusive by default, so checking one form unchecks the others.
    auto* group = new QActionGroup(forms);
    const auto form = [&](const QString& text) {
        QAction* action = forms->addAction(text);
        action->setCheckable(true);
        group->addAction(action);
        return action;
    };
    ClassicPageAction = form(QStringLiteral("&Classic Page"));
    Html5PageAction = form(QStringLiteral("&HTML5 Page"));
    TemplateFileAction = form(QStringLiteral("From a &File\u2026"));
    ClassicPageAction->setChecked(true);
    connect(group, &QActionGroup::triggered, this, &SiteTools::PageFormChosen);

    MakeSiteAction = tools->addAction(QStringLiteral("Make Site from &Folder\u2026"));
    Run = new SiteRun(window, FDesktop);
    connect(MakeSiteAction, &QAction::triggered, this, &SiteTools::MakeSiteClick);
    connect(Run, &SiteRun::Finished, this, [this] { MakeSiteAction->setEnabled(true); });
}

// setChecked does not emit triggered, so this never leads back into PageFormChosen.
void SiteTools::ShowPageForm() {
    switch (FSession->PageForm()) {
    case PageSession::Form::Classic:
        ClassicPageAction->setChecked(true);
        break;
    case PageSession::Form::Html5:
        Html5PageAction->setChecked(true);
        break;
    case PageSession::Form::File:
        TemplateFileAction->setChecked(true);
        break;
    }
}

void SiteTools::PageFormChosen(QAction* action) {
    if (action == TemplateFileAction) {
        const QString last = FSession->TemplateFile;
        // The dialog opens beside the last template, "/a/b.html" giving "/a", or in the session's
        // open folder when there is none.
        const QString file = FDesktop->ChooseTemplateFile(
            FWindow, last.isEmpty() ? FSession->OpenFolder : QFileInfo(last).absolutePath());
        if (!file.isEmpty())
            FSession->SetPageForm(PageSession::Form::File, file);
    } else {
        FSession->SetPageForm(action == Html5PageAction ? PageSession::Form::Html5
                                                        : PageSession::Form::Classic);
    }
    // The click has already checked its item; if the file was refused or the dialog called off,
    // this moves the check back to the form still in force.
    ShowPageForm();
}

QString SiteTools::Take(const WindowSettings& s) {
    QString refused;
    // Kept whatever the form is, so the next choice of a file starts from its folder.
    FSession->TemplateFile = s.TemplateFile;
    // Any other word sets no form here.
    if (s.PageForm == Html5Form)
        FSession->SetPageForm(PageSession::Form::Html5);
    else if (s.PageForm == FileForm &&
             !FSession->SetPageForm(PageSession::Form::File, s.TemplateFile, true))
        refused = QStringLiteral("The page template %1 cannot be used: pages are made in the "
                                 "classic form")
                      .arg(QDir::toNativeSeparators(s.TemplateFile));
    ShowPageForm();
    return refused;
}

void SiteTools::Store(WindowSettings& s) const {
    // The classic form is stored as an empty string.
    s.PageForm = FSession->PageForm() == PageSession::Form::Html5  ? Html5Form
                 : FSession->PageForm() == PageSession::Form::File ? FileForm
                                                                   : QString();
    s.TemplateFile = FSession->TemplateFile;
}

void SiteTools::MakeSiteClick() {
    if (Run->Running())
        return;
    const QString source =
        FDesktop->ChooseFolder(FWindow, QStringLiteral("Folder of Texts"), FSession->OpenFolder);
    if (source.isEmpty())
        return;
    // The second dialog starts in the folder that holds the texts' folder: "/home/texts" gives
    // "/home".
    const QString out = FDesktop->ChooseFolder(
        FWindow, QStringLiteral("Folder for the Site's Pages"), QFileInfo(source).absolutePath());
    if (out.isEmpty())
        return;
    // Disabled only when a run really began, since Finished is what enables it again.
    if (Run->Start(source, out, FSession->PageFormOptions()))
        MakeSiteAction->setEnabled(false);
}

} // namespace scrivlet

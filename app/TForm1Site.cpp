// Tools > Page Template and Make Site from Folder: the form pages are made in, kept in the
// settings, and a folder of texts made into a site in that form.
#include "app/TForm1.h"

#include "app/desktop/qt/Desktop.h"
#include "app/desktop/qt/SettingsFile.h"
#include "app/page/qt/PageSession.h"
#include "app/site/qt/SiteRun.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace scrivlet {

namespace {

// These words are the stored form of the choice: TakePageForm compares the settings with them and
// StorePageForm writes them, so changing one makes settings saved earlier match no form.
const QString Html5Form = QStringLiteral("html5");
const QString FileForm = QStringLiteral("file");

} // namespace

void TForm1::CreateSiteTools() {
    ToolsMenu->addSeparator();
    QMenu* forms = ToolsMenu->addMenu(QStringLiteral("Pa&ge Template"));
    forms->setObjectName(QStringLiteral("PageTemplateMenu"));
    // A QActionGroup is exclusive by default, so checking one of its actions unchecks the other
    // two; ShowPageForm relies on this and only ever checks.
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
    // The group's triggered signal comes from a user's choice, not from setChecked, so
    // ShowPageForm can move the mark without setting the form again.
    connect(group, &QActionGroup::triggered, this, &TForm1::PageFormChosen);

    MakeSiteAction = ToolsMenu->addAction(QStringLiteral("Make Site from &Folder\u2026"));
    Site = new SiteRun(this, FDesktop);
    connect(MakeSiteAction, &QAction::triggered, this, &TForm1::MakeSiteClick);
    connect(Site, &SiteRun::Finished, this, [this] { MakeSiteAction->setEnabled(true); });
}

void TForm1::ShowPageForm() {
    switch (Session->PageForm()) {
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

// Qt has already moved the check mark to the chosen action when this runs, so the mark is set
// again from the session at the end, whatever the outcome.
void TForm1::PageFormChosen(QAction* action) {
    if (action == TemplateFileAction) {
        const QString last = Session->TemplateFile;
        // The dialog opens in the folder of the last template, or in the session's open folder
        // while there is none: "/a/forms/page.html" gives "/a/forms".
        const QString file = FDesktop->ChooseTemplateFile(
            this, last.isEmpty() ? Session->OpenFolder : QFileInfo(last).absolutePath());
        if (!file.isEmpty())
            Session->SetPageForm(PageSession::Form::File, file);
    } else {
        Session->SetPageForm(action == Html5PageAction ? PageSession::Form::Html5
                                                       : PageSession::Form::Classic);
    }
    // Called off or refused: the form stays as it was.
    ShowPageForm();
}

// The template's path is taken over even when another form is in use, so that the file dialog can
// start from its folder. A form word that matches neither constant leaves the session's form
// alone.
void TForm1::TakePageForm(const WindowSettings& s) {
    Session->TemplateFile = s.TemplateFile;
    if (s.PageForm == Html5Form)
        Session->SetPageForm(PageSession::Form::Html5);
    else if (s.PageForm == FileForm &&
             !Session->SetPageForm(PageSession::Form::File, s.TemplateFile, true))
        ShowStatus(QStringLiteral("The page template %1 cannot be used: pages are made in the "
                                  "classic form")
                       .arg(QDir::toNativeSeparators(s.TemplateFile)));
    ShowPageForm();
}

void TForm1::StorePageForm(WindowSettings& s) const {
    // The classic form has no word of its own: it is stored as an empty string, which TakePageForm
    // matches to neither constant.
    s.PageForm = Session->PageForm() == PageSession::Form::Html5  ? Html5Form
                 : Session->PageForm() == PageSession::Form::File ? FileForm
                                                                  : QString();
    s.TemplateFile = Session->TemplateFile;
}

void TForm1::MakeSiteClick() {
    if (Site->Running())
        return;
    const QString source =
        FDesktop->ChooseFolder(this, QStringLiteral("Folder of Texts"), Session->OpenFolder);
    if (source.isEmpty())
        return;
    // The second dialog starts one level above the texts: for "/a/texts" it opens in "/a". Calling
    // off either dialog ends here with nothing started.
    const QString out = FDesktop->ChooseFolder(this, QStringLiteral("Folder for the Site's Pages"),
                                               QFileInfo(source).absolutePath());
    if (out.isEmpty())
        return;
    // The action is disabled only when the run has started, since the Finished handler is what
    // enables it again. That signal has to come after Start returns, or this line would undo the
    // enabling.
    if (Site->Start(source, out, Session->PageFormOptions()))
        MakeSiteAction->setEnabled(false);
}

} // namespace scrivlet

// Tools > Page Template and Make Site from Folder: the form pages are made in, kept in the
// settings, and a folder of texts made into a site in that form.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace scrivlet {

class Desktop;
class PageSession;
class SiteRun;
struct WindowSettings;

class SiteTools : public QObject {
    Q_OBJECT
public:
    // Adds the items to Tools; Window is the dialogs' parent.
    SiteTools(QMenu* tools, QWidget* window, std::shared_ptr<Desktop> desktop,
              PageSession* session);

    QAction* ClassicPageAction = nullptr;
    QAction* Html5PageAction = nullptr;
    QAction* TemplateFileAction = nullptr;
    QAction* MakeSiteAction = nullptr;
    SiteRun* Run = nullptr;

    // The page form as the settings keep it, both ways. Take returns what to tell the user
    // when the stored template can no longer be used (the classic form is taken then).
    QString Take(const WindowSettings& settings);
    void Store(WindowSettings& settings) const;

private:
    // A template file is asked for and checked; refused or called off, the form stays.
    void PageFormChosen(QAction* action);
    // Asks for the folder of texts and the folder of pages, then makes the site.
    void MakeSiteClick();
    // The form's item checked, as the session has it.
    void ShowPageForm();

    QWidget* FWindow;
    std::shared_ptr<Desktop> FDesktop;
    PageSession* FSession;
};

} // namespace scrivlet

// Program entry: the application, its icon, and the main window.
#include "app/Desktop.h"
#include "app/TForm1.h"

#include <QApplication>
#include <QIcon>

#include <csignal>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A write beyond the file-size limit then fails like any other write, with its message,
    // instead of ending the program and the unsaved page with it.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scrivlet"));
    QApplication::setApplicationVersion(QStringLiteral(SCRIVLET_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/scrivlet.png")));

    scrivlet::TForm1 window(scrivlet::AppFiles::Default(), QApplication::arguments().mid(1),
                            std::make_shared<scrivlet::Desktop>());
    window.show();
    return QApplication::exec();
}

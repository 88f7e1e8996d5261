// Program entry: the application, its icon, and the main window.
#include "app/Desktop.h"
#include "app/TForm1.h"

#include <QApplication>
#include <QIcon>
#include <csignal>

int main(int argc, char** argv) {
    // A file-size limit makes a write fail with a message instead of ending the program; the
    // recovery copy is written unasked, so this matters even to a user who never saves.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scrivlet"));
    QApplication::setApplicationVersion(QStringLiteral(SCRIVLET_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/scrivlet.png")));

    scrivlet::TForm1 window(scrivlet::AppFiles::Default(), QApplication::arguments().mid(1),
                            std::make_shared<scrivlet::Desktop>());
    window.show();
    return QApplication::exec();
}

// Program entry: the application, its icon, and the main window.
#include "app/TForm1.h"
#include "app/desktop/FileSizeSignal.h"
#include "app/desktop/qt/Desktop.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    scrivlet::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scrivlet"));
    QApplication::setApplicationVersion(QStringLiteral(SCRIVLET_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/scrivlet.png")));

    scrivlet::TForm1 window(scrivlet::AppFiles::Default(), QApplication::arguments().mid(1),
                            std::make_shared<scrivlet::Desktop>());
    window.show();
    return QApplication::exec();
}

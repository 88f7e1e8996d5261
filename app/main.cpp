// Program entry: the application, its icon, and the main window.
#include "app/TForm1.h"
#include "app/controls/qt/LinkLabel.h"
#include "app/desktop/FileSizeSignal.h"
#include "app/desktop/qt/AppTitle.h"
#include "app/desktop/qt/Desktop.h"
#include "app/desktop/qt/ProgramIcon.h"
#include "app/memory/HeapBuffers.h"
#include "app/memory/qt/IdleHeapTrim.h"

#include <QApplication>

int main(int argc, char** argv) {
    scrivlet::KeepLargeBuffersOnTheHeap();
    scrivlet::IgnoreFileSizeSignal();
    // Before the application exists: a screen reader asks for its name at once.
    scrivlet::InstallAccessibleNames(scrivlet::AppTitle);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scrivlet"));
    QApplication::setApplicationVersion(QStringLiteral(SCRIVLET_VERSION));
    QApplication::setWindowIcon(scrivlet::ProgramIcon());
    const scrivlet::IdleHeapTrim idleTrim;

    scrivlet::TForm1 window(scrivlet::AppFiles::Default(), QApplication::arguments().mid(1),
                            std::make_shared<scrivlet::Desktop>());
    window.show();
    return QApplication::exec();
}

// A main window on scratch files, with a scripted desktop in place of dialogs and the browser.
#pragma once

#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/page/qt/PageSession.h"
#include "tests/support/qt/ScriptedDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace scrivlet::testing {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Scratch.isValid()); }

    AppFiles Files() const { return {Path("scrivlet.ini"), Path("temp.html"), Path("help.html")}; }

    std::unique_ptr<TForm1> MakeWindow(QStringList arguments = {}) {
        auto form = std::make_unique<TForm1>(Files(), arguments, Desk);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        return form;
    }

    // Shows the window and lets its start-up (the command-line file, the first activation) run.
    static void Start(TForm1& form) {
        form.show();
        QApplication::processEvents();
    }

    QString Path(const QString& name) const { return QDir(Scratch.path()).filePath(name); }

    void WriteBytes(const QString& name, const QByteArray& bytes) const {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray ReadBytes(const QString& name) const {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir Scratch;
    std::shared_ptr<ScriptedDesktop> Desk = std::make_shared<ScriptedDesktop>();
};

} // namespace scrivlet::testing

// A main window on scratch files, with a scripted desktop in place of dialogs and the browser.
#pragma once

#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/desktop/qt/Desktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace scrivlet::testing {

class ScriptedDesktop : public Desktop {
public:
    std::deque<QString> OpenAnswers, SaveAnswers, EncodingAnswers;
    std::deque<bool> AskAnswers;
    bool OpenUrlResult = true;
    QString Missing; // what MissingOpener() answers

    QStringList Asked, Informed, Warned, Errors;
    QList<bool> AskedOverShownWindow; // for each question: the window was on screen behind it
    QList<QUrl> Opened;
    QString LastSaveFolder, LastSaveName, LastOpenFolder, LastEncoding;

    QString ChooseOpenFile(QWidget*, const QString& folder) override {
        LastOpenFolder = folder;
        return Take(OpenAnswers);
    }
    QString ChooseSaveFile(QWidget*, const QString& folder, const QString& name) override {
        LastSaveFolder = folder;
        LastSaveName = name;
        return Take(SaveAnswers);
    }
    QString ChooseEncoding(QWidget*, const QString& current) override {
        LastEncoding = current;
        return Take(EncodingAnswers);
    }
    bool Ask(QWidget* parent, const QString& text) override {
        Asked << text;
        AskedOverShownWindow << (parent && parent->window()->isVisible());
        if (AskAnswers.empty())
            return false;
        const bool a = AskAnswers.front();
        AskAnswers.pop_front();
        return a;
    }
    void Inform(QWidget*, const QString& text) override { Informed << text; }
    void Warn(QWidget*, const QString& text) override { Warned << text; }
    void ReportError(QWidget*, const QString& text) override { Errors << text; }
    bool OpenUrl(const QUrl& url) override {
        Opened << url;
        return OpenUrlResult;
    }
    QString MissingOpener() const override { return Missing; }

private:
    static QString Take(std::deque<QString>& q) {
        if (q.empty())
            return {};
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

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

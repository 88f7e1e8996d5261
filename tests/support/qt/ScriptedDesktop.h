// A desktop that answers from a script and records what the window asked and told: the one
// stand-in for dialogs, message boxes and the browser in the window's tests and benchmarks.
// With no answers scripted, every chooser is cancelled and every question answered No.
#pragma once

#include "app/desktop/qt/Desktop.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <deque>

namespace scrivlet::testing {

class ScriptedDesktop : public Desktop {
public:
    std::deque<QString> OpenAnswers, SaveAnswers, EncodingAnswers, PictureAnswers, LinkAnswers;
    std::deque<QString> TemplateAnswers, FolderAnswers;
    std::deque<bool> AskAnswers;
    bool OpenUrlResult = true;
    QString Missing;     // what MissingOpener() answers
    QString PageHandler; // what WebPageHandler() answers

    QStringList Asked, Informed, Warned, Errors;
    QList<bool> AskedOverShownWindow; // for each question: the window was on screen behind it
    QList<QUrl> Opened;
    QString LastSaveFolder, LastSaveName, LastOpenFolder, LastEncoding;
    QString LastPictureFolder, LastLinkPreset, LastLinkFolder;
    QStringList PictureDescriptions; // what the picture dialog showed of its answer
    QStringList FolderCaptions;

    QString ChooseOpenFile(QWidget*, const QString& folder) override {
        LastOpenFolder = folder;
        return Take(OpenAnswers);
    }
    QString ChooseSaveFile(QWidget*, const QString& folder, const QString& name) override {
        LastSaveFolder = folder;
        LastSaveName = name;
        return Take(SaveAnswers);
    }
    QString ChooseTemplateFile(QWidget*, const QString&) override { return Take(TemplateAnswers); }
    QString ChooseFolder(QWidget*, const QString& caption, const QString&) override {
        FolderCaptions << caption;
        return Take(FolderAnswers);
    }
    QString ChooseEncoding(QWidget*, const QString& current) override {
        LastEncoding = current;
        return Take(EncodingAnswers);
    }
    QString ChoosePicture(QWidget*, const QString& folder,
                          const std::function<QString(const QString&)>& describe) override {
        LastPictureFolder = folder;
        const QString chosen = Take(PictureAnswers);
        if (!chosen.isEmpty())
            PictureDescriptions << describe(chosen);
        return chosen;
    }
    // An answer "file:NAME" stands for the File... button choosing NAME.
    QString ChooseLinkAddress(QWidget*, const QString& preset, const QString& folder,
                              const std::function<QString(const QString&)>& addressOf) override {
        LastLinkPreset = preset;
        LastLinkFolder = folder;
        const QString answer = Take(LinkAnswers);
        return answer.startsWith(QLatin1String("file:")) ? addressOf(answer.mid(5)) : answer;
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
    QString WebPageHandler() const override { return PageHandler; }

private:
    static QString Take(std::deque<QString>& q) {
        if (q.empty())
            return {};
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

} // namespace scrivlet::testing

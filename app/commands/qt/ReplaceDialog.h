// Repl1: the one modeless find-and-replace dialog of the result pane.
#pragma once

#include <QDialog>
#include <QPoint>

#include <optional>

class QLineEdit;
class QPushButton;

namespace scrivlet {

class TColorMemo;

class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    ReplaceDialog(TColorMemo* output, QWidget* parent);

    // The texts as the commands use them (see DialogText).
    QString FindText() const;
    QString ReplaceText() const;
    void SetFindText(const QString& text);
    void SetReplaceText(const QString& text);

    // Shows the dialog without blocking, where it was last closed; brings it to the front when
    // it is already open.
    void Execute();

    // Find Next.
    void Repl1Find();
    // Replace, or Replace All.
    void Repl1Replace(bool replaceAll);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TColorMemo* FOutput;
    QLineEdit* FFindBox;
    QLineEdit* FReplaceBox;
    QPushButton* FFindNext;
    QPushButton* FReplace;
    QPushButton* FReplaceAll;
    std::optional<QPoint> FLastPos;
};

} // namespace scrivlet

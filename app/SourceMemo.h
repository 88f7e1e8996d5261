// The source pane: a plain multi-line edit control whose copies are marked as the program's,
// with the keys of an edit control that does not want tabs.
#pragma once

#include <QPlainTextEdit>

namespace scrivlet {

class SourceMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceMemo(QWidget* parent = nullptr);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace scrivlet

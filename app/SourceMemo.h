// The source pane: a plain multi-line edit control whose copies are marked as the program's.
#pragma once

#include <QPlainTextEdit>

namespace scrivlet {

class SourceMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace scrivlet

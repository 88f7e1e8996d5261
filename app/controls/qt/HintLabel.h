// A line under the panes that tells something once, as a notice: a screen reader announces it
// when it appears or changes, as it does an alert.
#pragma once

#include <QLabel>

namespace scrivlet {

class HintLabel : public QLabel {
    Q_OBJECT
public:
    explicit HintLabel(const QString& name, QWidget* parent = nullptr);

    // Shows Text, and tells a screen reader.
    void ShowHint(const QString& text);
};

} // namespace scrivlet

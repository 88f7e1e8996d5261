// The maker's link in the button bar: a label that keyboard and screen-reader users reach and
// open like any link, drawn in the layout's blue or, on a dark bar, in a readable link colour.
#pragma once

#include <QLabel>

namespace scrivlet {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);

    // Opens the link: a click, Enter or Space on it, or a screen reader's press.
    void Activate() { emit Activated(); }

signals:
    void Activated();

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ApplyColours();
    bool FApplying = false;
};

// Screen readers learn the link as a link, and the application by its title.
void InstallAccessibleNames(const QString& applicationName);

} // namespace scrivlet

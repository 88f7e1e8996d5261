// The link label and what a screen reader hears of it and of the application.
#include "app/controls/qt/LinkLabel.h"

#include "ColMemo/qt/QtColor.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace scrivlet {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Tab reaches the label but a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // Without this the label would not paint the Window colour that ApplyColours sets.
    setAutoFillBackground(true);
    ApplyColours();
}

// Takes the bar's button colour as background and picks the text colour by it: plain blue on a
// light bar, the bar's link colour made readable on a dark one.
void LinkLabel::ApplyColours() {
    // Read from the bar: the label's own palette holds the colours set here.
    const QPalette bar = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    const QColor face = bar.color(QPalette::Button);
    QPalette p = palette();
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::WindowText, IsDarkPane(face, bar.color(QPalette::ButtonText))
                                         ? ReadableOn(bar.color(QPalette::Link), face)
                                         : QColor(Qt::blue));
    // setPalette sends a PaletteChange back to changeEvent before it returns; the flag keeps that
    // event from calling ApplyColours again without end.
    FApplying = true;
    setPalette(p);
    FApplying = false;
}

// Follows a change of theme while the label is shown, since the colours set here would otherwise
// stay as they were.
void LinkLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && !FApplying)
        ApplyColours();
}

void LinkLabel::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Activate();
        return;
    default:
        // Keys the link has no use for go on to QLabel, so they keep their usual effect.
        QLabel::keyPressEvent(e);
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // A press that is dragged off the label and released outside opens nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Activate();
}

void LinkLabel::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Around the text, which sits at the label's right end.
    option.rect = style()
                      ->itemTextRect(fontMetrics(), contentsRect(), int(alignment()), true, text())
                      .adjusted(-2, 0, 2, 0)
                      .intersected(rect());
    // Drawn after QLabel's own painting, so the frame lies on top of the background and text.
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

namespace {

class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        // A name set with setAccessibleName wins; the visible text stands in only when there is
        // none.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const LinkLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        s.focusable = true;
        return s;
    }
    // Press is the one action offered, and doAction ignores every other name.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction())
            static_cast<LinkLabel*>(widget())->Activate();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class NamedApplication : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? Name() : QAccessibleApplication::text(t);
    }
    // One string shared by all instances, returned by reference so that InstallAccessibleNames can
    // set it before or after an interface exists.
    static QString& Name() {
        static QString name;
        return name;
    }
};

QAccessibleInterface* AccessibleFor(const QString&, QObject* object) {
    // The null test matters: without an application object, instance() is null too and would match
    // a null object.
    if (object != nullptr && object == QCoreApplication::instance())
        return new NamedApplication;
    if (auto* link = qobject_cast<LinkLabel*>(object))
        return new AccessibleLink(link);
    // Null tells Qt to go on to its other factories, so other widgets keep their usual interfaces.
    return nullptr;
}

} // namespace

// May be called again to change the name; the factory is installed only the first time.
void InstallAccessibleNames(const QString& applicationName) {
    static bool installed = false;
    NamedApplication::Name() = applicationName;
    if (!installed)
        QAccessible::installFactory(AccessibleFor);
    installed = true;
}

} // namespace scrivlet

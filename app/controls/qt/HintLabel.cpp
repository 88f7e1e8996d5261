// Qt gives a label the role of static text, which screen readers read only when asked; an
// alert is read out as it shows.
#include "app/controls/qt/HintLabel.h"

#include "app/liveview/qt/OwnAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace scrivlet {

namespace {

class HintAccessible : public QAccessibleWidget {
public:
    explicit HintAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

HintLabel::HintLabel(const QString& name, QWidget* parent) : QLabel(parent) {
    InstallOwnAccessible<HintLabel, HintAccessible>();
    setAccessibleName(name);
}

void HintLabel::ShowHint(const QString& text) {
    setText(text);
    show();
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace scrivlet

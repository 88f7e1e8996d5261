// An accessible interface of the program's own for a widget class, in place of the one Qt
// would make: a role or states that Qt's does not give.
#pragma once

#include <QAccessible>
#include <QLatin1String>

namespace scrivlet {

// Interface is made with a Widget*; the first call installs its factory, later calls do
// nothing.
template <class Widget, class Interface> void InstallOwnAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(
            [](const QString& className, QObject* object) -> QAccessibleInterface* {
                if (object == nullptr || !object->isWidgetType() ||
                    className != QLatin1String(Widget::staticMetaObject.className()))
                    return nullptr;
                return new Interface(static_cast<Widget*>(object));
            });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace scrivlet

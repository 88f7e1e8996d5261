// The busy pointer while a large piece of work runs on the user-interface thread.
#pragma once

#include <QApplication>

namespace scrivlet {

// Work on more text than this shows the busy pointer.
inline constexpr qint64 BusyThreshold = 5ll * 1024 * 1024;

class BusyCursor {
public:
    explicit BusyCursor(qint64 size) : FActive(size > BusyThreshold) {
        if (FActive)
            QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~BusyCursor() {
        if (FActive)
            QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool FActive;
};

} // namespace scrivlet

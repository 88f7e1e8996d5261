// A desktop that shows no boxes: the window's start message and questions answer themselves.
#pragma once

#include "app/desktop/qt/Desktop.h"

namespace scrivlet::bench {

class QuietDesktop : public Desktop {
public:
    void Inform(QWidget*, const QString&) override {}
    bool Ask(QWidget*, const QString&) override { return false; }
};

} // namespace scrivlet::bench

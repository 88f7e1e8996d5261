// The rules of a file coming in.
#include "app/page/FileArrival.h"

#include "app/files/FileKind.h"

namespace scrivlet {

ArrivalPlan PlanArrival(Arrival how, std::string_view fileName, bool pageRestored) {
    FileKind kind = KindOfFileName(fileName);
    ArrivalPlan plan;
    switch (how) {
    case Arrival::Open:
        // Whatever its kind: the user chose it as the text to convert.
        plan.Into = PaneFor::Source;
        plan.Caption = true;
        plan.OpenFolder = true;
        return plan;
    case Arrival::Drop:
        if (kind == FileKind::Other)
            return plan;
        plan.Into = kind == FileKind::Page ? PaneFor::Result : PaneFor::Source;
        plan.Caption = true;
        plan.SaveFolder = true;
        plan.Name = SaveName::Whole;
        return plan;
    case Arrival::HandedOver:
        if (kind == FileKind::Other)
            kind = FileKind::Text;
        break;
    case Arrival::StartUp:
        break;
    }
    if (kind == FileKind::Other)
        return plan;
    if (kind == FileKind::Text && pageRestored) {
        // The restored page stays; the text waits in the source pane for Make Web Page.
        plan.Into = PaneFor::Source;
        plan.OpenFolder = true;
        return plan;
    }
    plan.BecomesPage = true;
    plan.Caption = true;
    plan.SaveFolder = true;
    if (kind == FileKind::Text) {
        plan.Into = PaneFor::Source;
        plan.Convert = true;
    } else {
        plan.Into = PaneFor::Result;
        plan.AskFirst = pageRestored;
        plan.Name = SaveName::Base;
    }
    return plan;
}

} // namespace scrivlet

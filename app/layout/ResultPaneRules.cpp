// The colouring rules of the result pane.
#include "app/layout/ResultPaneRules.h"

namespace scrivlet {

void SetResultPaneRules(TDrawRules& Rules) {
    Rules.Clear();
    TColorRule& Tags = Rules.Add();
    Tags.KeyBegEndLst = {"<;>"};

    // Inside a tag the name wins: this one by its layer, the next by coming later.
    TColorRule& Name = Rules.Add();
    Name.KeyBegEndLst = {"Ozmer;Tavik"};
    Name.ZOrder = 1;
    Name.DefKeyColor = clNavy;

    TColorRule& Capitals = Rules.Add();
    Capitals.KeyBegEndLst = {"OZMER;TAVIK"};
    Capitals.DefKeyColor = clNavy;
}

} // namespace scrivlet

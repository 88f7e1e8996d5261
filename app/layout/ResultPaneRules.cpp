// The colouring rules of the result pane.
#include "app/layout/ResultPaneRules.h"

namespace scrivlet {

void SetResultPaneRules(TDrawRules& rules) {
    rules.Clear();
    TColorRule& tags = rules.Add();
    tags.KeyBegEndLst = {"<;>"};

    // Inside a tag the name wins: this one by its layer, the next by coming later.
    TColorRule& name = rules.Add();
    name.KeyBegEndLst = {"Ozmer;Tavik"};
    name.ZOrder = 1;
    name.DefKeyColor = clNavy;

    TColorRule& capitals = rules.Add();
    capitals.KeyBegEndLst = {"OZMER;TAVIK"};
    capitals.DefKeyColor = clNavy;
}

} // namespace scrivlet

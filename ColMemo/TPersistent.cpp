// The refusing base assignment of the copyable rule objects.
#include "ColMemo/TPersistent.h"

namespace scrivlet {

void TPersistent::Assign(const TPersistent& Source) {
    throw EAssignError(std::string("Cannot assign a ") + Source.ClassName() + " to a " +
                       ClassName());
}

} // namespace scrivlet

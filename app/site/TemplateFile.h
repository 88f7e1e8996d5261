// A page template read from its file, as --template FILE and the window's Page Template take it.
#pragma once

#include "app/convert/PageTemplate.h"

#include <memory>
#include <string>

namespace scrivlet {

// The template in the file Name; null, with the reason (no file name in it), when the file
// cannot be read, is larger than a page would be, or is no template. RegularOnly refuses a
// FIFO or device instead of waiting on it (the window); the shell may hand one over.
std::shared_ptr<const PageTemplate> ReadTemplateFile(const std::string& name, bool regularOnly,
                                                     std::string& why);

} // namespace scrivlet

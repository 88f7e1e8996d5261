// Base of the copyable rule objects: a class name and an assignment that refuses foreign classes.
#pragma once

#include <stdexcept>
#include <string>

namespace scrivlet {

// Thrown when an object is assigned from an object of a class it cannot copy.
class EAssignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPersistent {
public:
    virtual ~TPersistent() = default;
    virtual const char* ClassName() const = 0;
    // Copies Source into this object; the base refuses every source with
    // "Cannot assign a <source class> to a <this class>".
    virtual void Assign(const TPersistent& Source);
};

} // namespace scrivlet

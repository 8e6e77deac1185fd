#pragma once
// Errors of the XML document framework, with the framework's own texts.
#include "platform/core/Exceptions.h"

namespace xml {

// A document or node operation that cannot be done ("Node "x" not found", parser errors...).
class EXMLDocError : public core::Exception {
public:
    using Exception::Exception;
};

// A node cast to an interface that its class does not implement.
class EIntfCastError : public core::Exception {
public:
    using Exception::Exception;
};

// A position outside a list.
class EListError : public core::Exception {
public:
    using Exception::Exception;
};

}  // namespace xml

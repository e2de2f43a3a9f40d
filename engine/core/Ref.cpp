/*
 * Supplies readable type names and the throw for a dead Ref.
 */
#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : type.name();
    // The demangler allocates with malloc; on failure the pointer is null, which free accepts.
    std::free(name);
    return out;
}

namespace detail {
void ThrowDeadRef(std::string (*typeName)()) {
    throw DeadRefError("Ref<" + typeName() + ">: dereferenced a destroyed or unset object");
}
}  // namespace detail

}  // namespace engine

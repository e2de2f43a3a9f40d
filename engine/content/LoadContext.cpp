/*
 * Turns the current reading position into a location prefix for error messages, and queues
 * references together with that location for later resolution.
 */
#include "engine/content/LoadContext.h"

namespace engine {

std::string LoadContext::Where() const {
    std::string w = file.empty() ? std::string("(no file)") : file;
    if (!object.empty()) w += ", object '" + object + "'";
    if (!component.empty()) w += ", component " + component;
    if (!fieldPath.empty()) {
        w += ", field ";
        for (std::size_t i = 0; i < fieldPath.size(); ++i) {
            // Index parts join without a dot: "calls", "[2]", "target" becomes calls[2].target. An
            // empty part still gets its dot.
            if (i && (fieldPath[i].empty() || fieldPath[i].front() != '[')) w += '.';
            w += fieldPath[i];
        }
    }
    return w;
}

std::string LoadContext::Located(const std::string& what) const { return Where() + ": " + what; }

void LoadContext::Fail(const std::string& what) const { throw ContentError(Located(what)); }

void LoadContext::DeferRef(std::string id, std::string expected, std::function<bool(Object*)> assign) {
    PendingRef ref;
    ref.id = std::move(id);
    ref.assign = std::move(assign);
    ref.expected = std::move(expected);
    DeferRef(std::move(ref));
}

void LoadContext::DeferRef(PendingRef ref) {
    // Taken now, because the reader will have moved on to other fields by the time the reference
    // is resolved.
    ref.where = Where();
    pendingRefs.push_back(std::move(ref));
}

}  // namespace engine

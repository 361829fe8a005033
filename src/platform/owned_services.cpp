/*
 * Builds the non-owning Services view from the owned services, one raw pointer per unique_ptr,
 * null where a service is empty; the view reflects the members as they are at the call.
 */
#include "platform/owned_services.h"

namespace platform {

Services OwnedServices::view() const {
    Services s;
    s.files = files.get();
    s.system = system.get();
    s.shell = shell.get();
    s.clock = clock.get();
    s.machine = machine.get();
    s.registry = registry.get();
    s.http = http.get();
    s.text = text.get();
    s.version = version.get();
    s.shellNamespace = shellNamespace.get();
    s.junkAreas = junkAreas.get();
    s.installedPrograms = installedPrograms.get();
    s.privacy = privacy.get();
    return s;
}

} // namespace platform

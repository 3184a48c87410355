// A configuration file given to `apply` (and to the window's Load Profile): read, checked whole
// and put on an open mouse's pages, then written. A refused file changes nothing; a taken one is
// written to a memory that passes the memory checks, and its export is taken back as it is.
#include <cstdint>
#include <span>
#include <variant>

#include "config/mouse_config.h"
#include "cycle/file_checks.h"
#include "cycle/read_write_cycle.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvr;
    fuzz::EmulatedSession mouse;
    MouseSession& session = *mouse.session;
    const ConfiguredMouse configured{session.cycle(), session.deviceMacros()};
    const ConfigFileText read = readConfigFile(fuzz::scratchFile(std::span(data, size)));
    if (!read.error.empty()) return 0;

    const std::string before = configText(mouseConfig(configured));
    const DeviceImages imagesBefore = session.cycle().images();
    if (std::holds_alternative<ConfigError>(applyConfigText(read.text, "input", configured))) {
        if (configText(mouseConfig(configured)) != before ||
            session.cycle().images().macroArea.bytes != imagesBefore.macroArea.bytes) {
            fuzz::broken("a refused file changed the pages");
        }
        return 0;
    }
    if (session.cycle().hasUnappliedChanges() &&
        session.cycle().DownloadParameter() != WriteResult::Written) {
        fuzz::broken("a file taken is not written");
    }
    if (const Refusal refusal =
            memoryImageRefusal(mouse.mouse->memory(), MouseKind::of(session.cycle()))) {
        fuzz::broken("a file taken leaves a memory refused for " + refusal->reason);
    }
    const std::string after = configText(mouseConfig(configured));
    fuzz::EmulatedSession fresh;
    const ConfiguredMouse other{fresh.session->cycle(), fresh.session->deviceMacros()};
    const auto again = applyConfigText(after, "export", other);
    if (const auto* error = std::get_if<ConfigError>(&again)) {
        fuzz::broken("an export is refused: " + error->message);
    }
    if (configText(mouseConfig(other)) != after) fuzz::broken("an export is not taken as it is");
    return 0;
}

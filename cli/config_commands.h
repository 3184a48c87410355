#pragma once
// export and apply: the mouse's configuration as a TOML file, read from and written to the open
// mouse.
#include <iosfwd>
#include <string>
#include <vector>

#include "config/mouse_config.h"

namespace kvr {

class MouseSession;

// Writes the configuration to `file`, or to `out` when `file` is empty or "-". The exit code.
int exportConfigFile(MouseSession& session, const std::string& file, std::ostream& out,
                     std::ostream& err);

struct ApplyPlan {
    int code = 0;          // not 0: the file was not taken, and `err` says why
    bool differs = false;  // the pages hold the file and differ from the mouse
    std::vector<ConfigChange> changes;
};

// Reads and checks `file` whole and puts it on the pages. A file that fails its check gives its
// place and the reason on `err` and exit code 2.
ApplyPlan applyConfigFile(MouseSession& session, const std::string& file, std::ostream& err);

// What apply prints: each change, or that there is none; with `written`, whether the mouse now
// has them, as --json says it.
std::string applyText(const ApplyPlan& plan, bool dryRun);
std::string applyJson(const ApplyPlan& plan, const std::string& file, bool dryRun, bool written);

}  // namespace kvr

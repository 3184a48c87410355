/*
 * Carries the mouse's configuration between a MouseSession and a TOML text. Each function rebuilds
 * a ConfiguredMouse from the session's cycle and device macros. exportConfigFile renders it to
 * standard output or to a file. applyConfigFile reads and checks a file, puts it on the session's
 * pages, and compares the settings before and after into an ApplyPlan. applyText and applyJson
 * only render that plan. None of these functions writes to the mouse; the caller does that after
 * applyConfigFile has returned a plan that differs.
 */
#include "cli/config_commands.h"

#include <ostream>
#include <variant>

#include "base/file_io.h"
#include "base/printable_text.h"
#include "base/utf8_path.h"
#include "cli/ctl_program.h"
#include "cli/mouse_session.h"
#include "cli/show_report.h"
#include "config/mouse_config.h"

namespace kvr {

namespace {

constexpr const char* kProgram = "kvr5507ctl";

// Built fresh on each call from the session's current cycle and macros, so a call made after
// applyConfigText sees the new pages.
ConfiguredMouse configured(MouseSession& session) {
    return {session.cycle(), session.deviceMacros()};
}

}  // namespace

int exportConfigFile(MouseSession& session, const std::string& file, std::ostream& out,
                     std::ostream& err) {
    const std::string text = configText(mouseConfig(configured(session)));
    // An empty name and "-" both print the text and touch no file.
    if (file.empty() || file == kStandardOutput) {
        out << text;
        return kExitDone;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The whole text goes through writeFileAtomically; a failure is reported with kExitMouse and
    // the error text as given.
    if (const FileResult saved = writeFileAtomically(utf8Path(file), {bytes, text.size()}); !saved) {
        err << kProgram << ": " << saved.error << "\n";
        return kExitMouse;
    }
    return kExitDone;
}

ApplyPlan applyConfigFile(MouseSession& session, const std::string& file, std::ostream& err) {
    const ConfigFileText read = readConfigFile(utf8Path(file));
    // Only an oversized file gets the file name in front of the error and exit code kExitBadFile;
    // any other read error is printed as given, with kExitMouse.
    if (read.tooLarge) {
        err << kProgram << ": " << file << ": " << read.error << "\n";
        return {kExitBadFile, false, {}};
    }
    if (!read.error.empty()) {
        err << kProgram << ": " << read.error << "\n";
        return {kExitMouse, false, {}};
    }
    // Taken before applyConfigText changes the pages, so that configChanges compares the old
    // settings with the new ones.
    const MouseConfig before = mouseConfig(configured(session));
    const auto applied = applyConfigText(read.text, file, configured(session));
    if (const auto* error = std::get_if<ConfigError>(&applied)) {
        // Printed as file:line:column: message, the usual form that editors can jump to.
        err << file << ":" << error->line << ":" << error->column << ": "
            << printableText(error->message) << "\n";
        return {kExitBadFile, false, {}};
    }
    // `differs` comes from the cycle's unapplied changes, not from the list of changes.
    return {kExitDone, session.cycle().hasUnappliedChanges(),
            configChanges(before, mouseConfig(configured(session)))};
}

std::string applyText(const ApplyPlan& plan, bool dryRun) {
    // With no difference, only this line is returned, with or without --dry-run.
    if (!plan.differs) return "Nothing to change: the mouse already has these settings.\n";
    std::string text;
    // Macro names come from the mouse and the file.
    for (const ConfigChange& change : plan.changes)
        text += printableText(changeLine(change)) + "\n";
    if (dryRun) text += "Nothing written (--dry-run).\n";
    return text;
}

std::string applyJson(const ApplyPlan& plan, const std::string& file, bool dryRun, bool written) {
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    for (const ConfigChange& change : plan.changes) {
        // A change with no `from` or `to` value shows that side as JSON null.
        changes.push_back({{"setting", change.setting},
                           {"from", change.from ? nlohmann::ordered_json(*change.from) : nullptr},
                           {"to", change.to ? nlohmann::ordered_json(*change.to) : nullptr}});
    }
    // ordered_json keeps the keys in this order: file, dryRun, changes, written.
    return jsonText(nlohmann::ordered_json{
        {"file", file}, {"dryRun", dryRun}, {"changes", changes}, {"written", written}});
}

}  // namespace kvr

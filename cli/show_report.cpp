/*
 * Builds the report that `show` prints. showDocument first commits the session's pending page
 * edits, then reads the sensitivity, light and button models into one ordered JSON document,
 * together with the mouse's variant and its macros. showText renders that same document as text
 * lines, so the text and JSON outputs come from one source. jsonText renders it as indented JSON
 * with C1 control characters escaped. The mouse's macro table and a PC library give macro lists of
 * one shape, and macroListText prints either kind, adding address and size only to entries from
 * the mouse.
 */
#include "cli/show_report.h"

#include <charconv>
#include <cstdio>

#include "base/printable_text.h"
#include "cli/mouse_session.h"
#include "config/mouse_config.h"
#include "config/setting_words.h"
#include "macros/macro_codec.h"
#include "macros/pc_macro_library.h"

namespace kvr {

namespace {

using Json = nlohmann::ordered_json;

// Masks to the low 16 bits, so the text is always four uppercase hex digits: 0x0103 becomes
// "0103".
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFU);
    return text;
}

// Any value that is neither On nor Off prints as "none".
std::string onOff(OnOff value) {
    return value == OnOff::On ? "on" : value == OnOff::Off ? "off" : "none";
}

// Reads whichever mode value belongs to the light's control set; a light whose set is None reports
// mode 0.
int chosenMode(const LightModel& light) {
    switch (light.controlSet()) {
        case LightControlSet::NT:
            return light.ntMode();
        case LightControlSet::ColorModes:
            return light.colorMode();
        case LightControlSet::Breathing:
            return light.colorBre();
        case LightControlSet::None:
            break;
    }
    return 0;
}

// The events of a macro's content in the words of the configuration file ("press Ctrl").
Json eventLines(const MacroContent& content, bool macroSupport) {
    Json lines = Json::array();
    // A mouse without macro memory gets an empty event list rather than decoded events.
    if (!macroSupport) return lines;
    for (const std::string& event : macroEventWords(content)) lines.push_back(event);
    return lines;
}

// The level's step as its DPI number; null for a text that is none.
Json dpiOf(const std::string& stepText) {
    int value = 0;
    // from_chars must consume the whole text: "800" gives 800, while "800x" or an empty text gives
    // null, and showText prints null as "no step".
    const auto [end, ec] =
        std::from_chars(stepText.data(), stepText.data() + stepText.size(), value);
    if (stepText.empty() || ec != std::errc() || end != stepText.data() + stepText.size())
        return nullptr;
    return value;
}

}  // namespace

Json deviceMacroList(MouseSession& session) {
    const DeviceMacroTable& table = session.deviceMacros().table();
    const bool support = session.cycle().macroSupport();
    Json list = Json::array();
    // The support flag is part of the loop condition, so a mouse without macro memory yields an
    // empty list whatever the table holds.
    for (std::size_t i = 0; support && i < table.count(); ++i) {
        const DeviceMacroSlot& slot = table.slot(i);
        list.push_back({{"name", table.name(i)},
                        {"address", slot.address},
                        {"size", slot.size},
                        {"events", eventLines(slot.content, support)}});
    }
    return list;
}

Json libraryMacroList(const PCMacroLibrary& library) {
    Json list = Json::array();
    // Library entries are always decoded (support passed as true) and carry no address, which is
    // how macroListText tells them from the mouse's own entries.
    for (std::size_t i = 0; i < library.count(); ++i) {
        list.push_back(
            {{"name", library.name(i)}, {"events", eventLines(library.slot(i).content, true)}});
    }
    return list;
}

std::string macroListText(const Json& macros, const std::string& indent) {
    std::string out;
    for (const Json& macro : macros) {
        // Names pass through printableText before printing; event lines are printed as decoded.
        out += indent + printableText(macro["name"].get<std::string>());
        if (macro.contains("address")) {
            out += "  (address " + std::to_string(macro["address"].get<int>()) + ", " +
                   std::to_string(macro["size"].get<int>()) + " bytes)";
        }
        out += "\n";
        for (const Json& event : macro["events"])
            out += indent + "    " + event.get<std::string>() + "\n";
    }
    return out;
}

std::string jsonText(const Json& document) {
    // Text that is no valid UTF-8 (a file name) is replaced rather than thrown over.
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace);
    // Outside its strings JSON is ASCII; C1 characters (C2 80 to C2 9F) are escaped in them, as
    // the writer escapes C0.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
        if (static_cast<unsigned char>(text[i]) == 0xC2 && next >= 0x80 && next < 0xA0) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u%04X", next);
            out += escape;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out + "\n";
}

Json showDocument(MouseSession& session) {
    // The models hold texts as the window shows them; the numbers are taken after the exit rules.
    commitPageEdits(PageModels{session.sensitivity(), session.light(), session.buttons()});
    const SensitivityModel& levels = session.sensitivity();
    const LightModel& light = session.light();
    const ButtonModel& buttons = session.buttons();
    const int variant = session.link().deviceVariant();

    Json doc;
    // The HID version follows from the variant alone: variant 2 reports "0103", every other
    // variant "0102".
    doc["mouse"] = {{"variant", variant},
                    {"version", hex4(variant == 2 ? 0x0103 : 0x0102)},
                    {"macros", session.cycle().macroSupport()}};

    Json levelList = Json::array();
    // Every level from 1 to kDpiLevelCount is listed, whether in use or not, so the array always
    // has kDpiLevelCount entries.
    for (int n = 1; n <= kDpiLevelCount; ++n) {
        levelList.push_back({{"level", n},
                             {"inUse", levels.inUse(n)},
                             {"dpi", dpiOf(levels.valueText(n))},
                             {"color", levels.colorByte(n)}});
    }
    doc["sensitivity"] = {{"levelsInUse", levels.levelsInUse()},
                          {"current", levels.currentLevel()},
                          {"levels", levelList}};

    Json times = Json::object();
    // Only the time fields the light shows become keys, named by timeFieldName, so the object can
    // be empty.
    for (const TimeFieldInfo& t : timeFields()) {
        if (light.timeFieldShown(t.field))
            times[std::string(timeFieldName(t.field))] = light.timeByte(t.field);
    }
    // The light's flags choose which modes it offers; the modes say it in the file's words.
    const LightTypeWords& words = light.words();
    // Only the two known type words are named; any other value prints as "unknown".
    doc["light"] = {{"type", words.type == light_word::kNT      ? "NT"
                             : words.type == light_word::kColor ? "colour"
                                                                : "unknown"},
                    {"mcpi", onOff(light.mcpi())},
                    {"effect", onOff(light.buttonEffect())},
                    {"mode", lightModeName(light.controlSet(), chosenMode(light))},
                    {"modes", lightModeNames(light.controlSet())},
                    {"times", times}};

    Json buttonList = Json::array();
    for (int n = 1; n <= static_cast<int>(kButtonCount); ++n) {
        buttonList.push_back(
            {{"button", n},
             {"function", CodeToDisplayName(buttons.codeText(n), session.naming())},
             {"code", buttons.codeText(n)}});
    }
    doc["buttons"] = buttonList;
    const FireKeySetting fire = buttons.fireKey();
    doc["fireKey"] = {{"repeat", fire.repeat}, {"delay", fire.delay}};
    // The key is present even without macro memory, as an empty array; showText prints it only
    // when the mouse reports macro support.
    doc["macros"] = deviceMacroList(session);
    return doc;
}

// Expects the shape showDocument produces: it reads each key by name and turns the values back
// into text lines.
std::string showText(const Json& doc) {
    std::string out;
    auto line = [&](const std::string& text) { out += text + "\n"; };
    const Json& mouse = doc["mouse"];
    line("Mouse: variant " + std::to_string(mouse["variant"].get<int>()) + " (HID version " +
         mouse["version"].get<std::string>() + ")" +
         (mouse["macros"].get<bool>() ? ", keeps macros" : ", no macro memory"));

    const Json& sens = doc["sensitivity"];
    line("Sensitivity: " + std::to_string(sens["levelsInUse"].get<int>()) + " of " +
         std::to_string(kDpiLevelCount) + " levels in use, current level " +
         std::to_string(sens["current"].get<int>()));
    for (const Json& level : sens["levels"]) {
        line("  level " + std::to_string(level["level"].get<int>()) + ": " +
             (level["dpi"].is_number() ? std::to_string(level["dpi"].get<int>()) + " dpi"
                                       : std::string("no step")) +
             ", colour " +
             std::to_string(level["color"].get<int>()) +
             (level["inUse"].get<bool>() ? "" : "  (not in use)"));
    }

    const Json& light = doc["light"];
    std::string modes;
    // Joins the mode names with ", "; an empty list prints as ", no modes".
    for (const Json& mode : light["modes"]) modes += (modes.empty() ? "" : ", ") + mode.get<std::string>();
    line("Light: " + light["type"].get<std::string>() + " light" +
         (modes.empty() ? std::string(", no modes") : ", modes " + modes));
    line("  mcpi " + light["mcpi"].get<std::string>() + ", effect " +
         light["effect"].get<std::string>() + ", mode " + light["mode"].get<std::string>());
    for (const auto& [name, value] : light["times"].items()) {
        line("  " + name + " " + std::to_string(value.get<int>()));
    }

    line("Buttons:");
    for (const Json& button : doc["buttons"]) {
        // A button on a macro shows the macro's name.
        const std::string function = printableText(button["function"].get<std::string>());
        line("  " + std::to_string(button["button"].get<int>()) + ": " +
             (function.empty() ? "(unnamed)" : function) + "  [" +
             button["code"].get<std::string>() + "]");
    }
    line("Fire key: repeat " + std::to_string(doc["fireKey"]["repeat"].get<int>()) + ", delay " +
         std::to_string(doc["fireKey"]["delay"].get<int>()));
    // Macros are listed only when the mouse keeps them, with their count shown against
    // kDeviceMacroSlots.
    if (mouse["macros"].get<bool>()) {
        line("Macros in the mouse: " + std::to_string(doc["macros"].size()) + " of " +
             std::to_string(kDeviceMacroSlots));
        out += macroListText(doc["macros"], "  ");
    }
    return out;
}

}  // namespace kvr

/*
 * Turns the words of a settings command into checked changes and applies them to the session's
 * models. parseSettingChanges reads keyword and value pairs, checks what needs no mouse (ranges,
 * names, fire values) and refuses a setting given twice with two values. applySettingChanges then
 * runs Levels changes first and each change as the window's click or menu choice would, checking
 * what depends on the mouse: steps, levels in use, macros, light modes and shown times. Both stop
 * at the first error; changes applied before it stay on the models. Last, a call that leaves no
 * button on the left click is refused.
 */
#include "cli/setting_changes.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "cli/mouse_session.h"
#include "macros/macro_links.h"

namespace kvr {

namespace {

// The highest level's colour is fixed, so color takes N only up to one below the level count.
constexpr int kLastColouredLevel = kDpiLevelCount - 1;
constexpr int kMaxColour = 6;
constexpr int kMaxTime = 255;
// At most 255, so a checked delay fits the uint8_t of FireKeySetting.
constexpr int kMaxDelay = 255;

// Every number the settings take is 0 or more, so -1 stands for a text that is none.
constexpr int kNotANumber = -1;

// The whole text must be decimal digits: "12" gives 12, while "12a", " 4", "+4", "-3", "" and a
// number too large for int all give kNotANumber, since from_chars skips no blanks, takes no plus
// sign, and reports a leftover end or an overflow.
int wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) {
        return kNotANumber;
    }
    return value;
}

// Builds e.g. "the current level must be a whole number from 1 to N", tied to the argument that
// failed.
ArgumentError rangeError(const std::string& argument, std::string_view what, int low, int high) {
    return {argument, std::string(what) + " must be a whole number from " + std::to_string(low) +
                          " to " + std::to_string(high)};
}

// "N=VALUE"
std::optional<std::pair<std::string, std::string>> splitAssignment(std::string_view word) {
    // Splits at the first '=': "3=fast" gives ("3", "fast"), "3=a=b" gives ("3", "a=b"); with no
    // '=' the callers treat N as no number.
    const auto eq = word.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::pair{std::string(word.substr(0, eq)), std::string(word.substr(eq + 1))};
}

// Listed in every error for a missing or unknown setting.
const char* const kSettingsHelp =
    "levels N | level N=STEP | current N | color N=C | button N FUNCTION | mcpi on|off | "
    "effect on|off | mode NAME | nt1-time|nt2-time|nt2-hold|nt3-time|nt3-count|off-time|"
    "rise-time|light-time|fall-time V";

// Takes the text after "fire:". Both parts are required: with no comma the delay is kNotANumber
// and refused, so "5,20" gives repeat 5, delay 20, while "5" fails on DELAY.
std::variant<FireKeySetting, ArgumentError> parseFire(const std::string& argument,
                                                      std::string_view repeatAndDelay) {
    const auto comma = repeatAndDelay.find(',');
    const int repeat = wholeNumber(repeatAndDelay.substr(0, comma));
    const int delay = comma == std::string_view::npos
                          ? kNotANumber
                          : wholeNumber(repeatAndDelay.substr(comma + 1));
    // 1 is what an emptied field turns into 2, so it is refused rather than changed.
    if (repeat < 0 || repeat > kMaxFireRepeat || repeat == 1) {
        return ArgumentError{argument,
                             "fire:REPEAT,DELAY: REPEAT must be 0 or a whole number "
                             "from 2 to " +
                                 std::to_string(kMaxFireRepeat)};
    }
    if (delay < 0 || delay > kMaxDelay || delay == 1) {
        return ArgumentError{argument,
                             "fire:REPEAT,DELAY: DELAY must be 0 or a whole number "
                             "from 2 to " +
                                 std::to_string(kMaxDelay)};
    }
    return FireKeySetting{repeat, static_cast<std::uint8_t>(delay)};
}

// Writes mode only on success: "nt-3" gives NT and 3, "color-2" gives ColorModes and 2, while
// "nt-6", "breathing-0" or "nt-x" give None and leave mode untouched. The prefixes share no start,
// so at most one group matches.
LightControlSet modeSet(std::string_view name, int& mode) {
    struct Group {
        std::string_view prefix;
        LightControlSet set;
        int modes;
    };
    static constexpr std::array<Group, 3> kGroups = {
        {{"nt-", LightControlSet::NT, 5},
         {"color-", LightControlSet::ColorModes, 2},
         {"breathing-", LightControlSet::Breathing, 4}}};
    for (const Group& g : kGroups) {
        if (!name.starts_with(g.prefix)) continue;
        const int n = wholeNumber(name.substr(g.prefix.size()));
        if (n >= 1 && n <= g.modes) {
            mode = n;
            return g.set;
        }
    }
    return LightControlSet::None;
}

// "a", "b" gives "a, b"; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Whether two changes set the same thing: one level's step, one button, the light's mode. Every
// fire key shares one repeat count and delay, so two of them set the same thing too.
bool sameSetting(const SettingChange& a, const SettingChange& b) {
    if (a.fire && b.fire) return true;
    // Levels, Current, Mcpi, Effect and Mode fall to the default: each can be set once per call. A
    // fire button and another function on the same button number count as one setting.
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case SettingChange::Kind::LevelStep:
        case SettingChange::Kind::Color:
        case SettingChange::Kind::Button:
            return a.number == b.number;
        case SettingChange::Kind::Time:
            return a.time == b.time;
        default:
            return true;
    }
}

// Compares every value field together, so two changes of one setting match only when all of them
// agree; STEP, FUNCTION and mode texts are compared after folded().
bool sameValue(const SettingChange& a, const SettingChange& b) {
    if (a.fire && b.fire) return a.fire->repeat == b.fire->repeat && a.fire->delay == b.fire->delay;
    return a.number == b.number && folded(a.value) == folded(b.value) && a.colour == b.colour &&
           a.timeValue == b.timeValue;
}

// A setting given twice with two values: whichever came last would win, so the call is refused.
std::optional<ArgumentError> twoValues(std::span<const SettingChange> changes) {
    // Each change is checked against every earlier one; the error names the later word and quotes
    // the earlier. "levels 3 levels 3" passes, "levels 3 levels 4" is refused.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (sameSetting(changes[j], changes[i]) && !sameValue(changes[j], changes[i])) {
                return ArgumentError{changes[i].argument,
                                     "\"" + changes[j].argument +
                                         "\" in the same call sets this too; give it one value"};
            }
        }
    }
    return std::nullopt;
}

// The levels in use come first: a level's step and the current level are checked against them.
// So the order of the words never changes the result, and a setting that the new number of
// levels would undo is refused whatever their order.
int applyRank(const SettingChange& c) { return c.kind == SettingChange::Kind::Levels ? 0 : 1; }

}  // namespace

// Words come as KEYWORD VALUE pairs, except button, which takes KEYWORD N FUNCTION; take() yields
// nothing once the words run out.
SettingChanges parseSettingChanges(std::span<const std::string> words) {
    std::vector<SettingChange> changes;
    std::size_t i = 0;
    auto take = [&]() -> std::optional<std::string> {
        if (i >= words.size()) return std::nullopt;
        return words[i++];
    };
    if (words.empty())
        return ArgumentError{"set", std::string("no setting given: ") + kSettingsHelp};
    while (i < words.size()) {
        // Only the keyword is lowered here; each value keeps its case until a branch lowers it.
        const std::string keyword = lower(words[i++]);
        SettingChange c;
        c.argument = keyword;
        const auto value = take();
        if (!value) {
            return ArgumentError{keyword, "a value must follow \"" + keyword + "\""};
        }
        c.argument += " " + *value;

        if (keyword == "levels") {
            c.kind = SettingChange::Kind::Levels;
            const int n = wholeNumber(*value);
            if (n < 1 || n > kDpiLevelCount) {
                return rangeError(c.argument, "the number of levels", 1, kDpiLevelCount);
            }
            c.number = n;
        } else if (keyword == "level" || keyword == "color") {
            // level and color share the N check; only color's highest N is one less.
            const auto assignment = splitAssignment(*value);
            const int n = assignment ? wholeNumber(assignment->first) : kNotANumber;
            const int highest = keyword == "level" ? kDpiLevelCount : kLastColouredLevel;
            if (n < 1 || n > highest) {
                return rangeError(c.argument,
                                  keyword == "level" ? "N of level N=STEP"
                                                     : "N of color N=C (level 8's "
                                                       "colour is fixed)",
                                  1, highest);
            }
            c.number = n;
            if (keyword == "level") {
                c.kind = SettingChange::Kind::LevelStep;
                // STEP is checked later, against the step names in the language table.
                c.value = assignment->second;
            } else {
                c.kind = SettingChange::Kind::Color;
                const int colour = wholeNumber(assignment->second);
                if (colour < 0 || colour > kMaxColour) {
                    return rangeError(c.argument, "C of color N=C", 0, kMaxColour);
                }
                c.colour = colour;
            }
        } else if (keyword == "current") {
            c.kind = SettingChange::Kind::Current;
            const int n = wholeNumber(*value);
            if (n < 1 || n > kDpiLevelCount) {
                return rangeError(c.argument, "the current level", 1, kDpiLevelCount);
            }
            c.number = n;
        } else if (keyword == "button") {
            c.kind = SettingChange::Kind::Button;
            const int n = wholeNumber(*value);
            // The function is taken before the range check so that an error quotes the whole
            // "button N FUNCTION".
            const auto function = take();
            if (function) c.argument += " " + *function;
            if (n < 1 || n > static_cast<int>(kButtonCount)) {
                return rangeError(c.argument, "the button number", 1, kButtonCount);
            }
            if (!function)
                return ArgumentError{c.argument, "a FUNCTION must follow the button number"};
            c.number = n;
            c.value = *function;
            // The prefix is matched without case, and the 5 characters of "fire:" are cut from the
            // text as given.
            if (lower(*function).starts_with("fire:")) {
                auto fire = parseFire(c.argument, std::string_view(*function).substr(5));
                if (auto* error = std::get_if<ArgumentError>(&fire)) return *error;
                c.fire = std::get<FireKeySetting>(fire);
            }
        } else if (keyword == "mcpi" || keyword == "effect") {
            c.kind = keyword == "mcpi" ? SettingChange::Kind::Mcpi : SettingChange::Kind::Effect;
            const std::string v = lower(*value);
            if (v != "on" && v != "off")
                return ArgumentError{c.argument, keyword + " must be on or off"};
            c.number = v == "on" ? 1 : 0;
        } else if (keyword == "mode") {
            c.kind = SettingChange::Kind::Mode;
            // Only the name's form is checked here; whether the mouse offers that set is checked
            // when the change is applied.
            c.value = lower(*value);
            if (modeSet(c.value, c.number) == LightControlSet::None) {
                return ArgumentError{c.argument,
                                     "the mode must be nt-1..nt-5, color-1, color-2 "
                                     "or breathing-1..breathing-4"};
            }
        } else if (const auto t =
                       std::ranges::find(timeFieldWords(), keyword, &TimeFieldWord::name);
                   t != timeFieldWords().end()) {
            // The keyword is one of timeFieldWords(); the value must be 0 to kMaxTime.
            c.kind = SettingChange::Kind::Time;
            c.time = t->field;
            const int v = wholeNumber(*value);
            if (v < 0 || v > kMaxTime) return rangeError(c.argument, keyword, 0, kMaxTime);
            c.timeValue = v;
        } else {
            // Only the keyword is quoted, though the word after it was already taken as its value.
            return ArgumentError{
                keyword, std::string("unknown setting; the settings are: ") + kSettingsHelp};
        }
        changes.push_back(std::move(c));
    }
    // Runs only once every word parsed, so a range error comes before a conflict.
    if (auto error = twoValues(changes)) return *error;
    return changes;
}

namespace {

// The first menu entry's code is the one counted as the left click.
bool holdsLeftClick(const ButtonModel& buttons, int button) {
    return parseCodeText(buttons.codeText(button)) == menuEntries().front().code;
}

// The mouse keeps at least one button on the left click, as the window's menu does; a call that
// would take it from the last button holding it is refused, naming the change that did.
std::optional<ArgumentError> leftClickTaken(std::span<const SettingChange> changes,
                                            const std::array<bool, kButtonCount>& heldBefore,
                                            const ButtonModel& buttons) {
    // If any button holds the left click after the changes, nothing is refused.
    for (int n = 1; n <= static_cast<int>(kButtonCount); ++n) {
        if (holdsLeftClick(buttons, n)) return std::nullopt;
    }
    // Otherwise the first Button change, in the order given, on a button that held it before is
    // named. If none held it before, nothing is refused.
    for (const SettingChange& c : changes) {
        if (c.kind == SettingChange::Kind::Button &&
            heldBefore[static_cast<std::size_t>(c.number - 1)]) {
            return ArgumentError{c.argument,
                                 "no button would keep the left click; give another "
                                 "button \"Left Key\" in the same call"};
        }
    }
    return std::nullopt;
}

// As a row of the window's macro list chosen for the button: the button is named after the
// macro and runs it from its address. With duplicate names the last macro wins, as the buttons
// follow macros by name.
std::optional<ArgumentError> chooseMacro(const SettingChange& c, MouseSession& session) {
    // The name keeps the case given; only the prefix is matched without case.
    const std::string name = c.value.substr(std::string_view("macro:").size());
    if (!session.cycle().macroSupport()) {
        return ArgumentError{c.argument, "this mouse keeps no macros"};
    }
    const DeviceMacroTable& table = session.deviceMacros().table();
    // With no match, the error lists the names the mouse holds, each in quotes.
    const auto index = table.lastIndexOf(name);
    if (!index) {
        std::vector<std::string> names;
        for (const std::string& n : table.names()) names.push_back("\"" + n + "\"");
        return ArgumentError{c.argument, "the mouse holds no macro named \"" + name + "\"" +
                                             (names.empty() ? std::string("; it holds no macros")
                                                            : "; its macros: " + joined(names))};
    }
    ButtonModel& buttons = session.buttons();
    buttons.setCaption(c.number, name);
    // The button's code is built from the macro's address in the table.
    buttons.storeCode(c.number, macroCodeText(*table.address(*index)), session.cycle().dataBuf());
    return std::nullopt;
}

}  // namespace

// Works on the session's models; a change refused midway leaves those before it applied.
std::optional<ArgumentError> applySettingChanges(std::span<const SettingChange> changes,
                                                 MouseSession& session) {
    SensitivityModel& levels = session.sensitivity();
    LightModel& light = session.light();
    ButtonModel& buttons = session.buttons();
    // Recorded before any change, so leftClickTaken can tell which button gave the left click up.
    std::array<bool, kButtonCount> leftClickBefore{};
    for (int n = 1; n <= static_cast<int>(kButtonCount); ++n) {
        leftClickBefore[static_cast<std::size_t>(n - 1)] = holdsLeftClick(buttons, n);
    }
    std::vector<SettingChange> ordered(changes.begin(), changes.end());
    // The sort is stable, so all but Levels keep the order given.
    std::ranges::stable_sort(ordered, {}, applyRank);
    for (const SettingChange& c : ordered) {
        switch (c.kind) {
            case SettingChange::Kind::Levels:
                // As clicks on the level labels: the highest level goes out of use or the next
                // one comes into use, and the current level follows a level switched off.
                while (levels.levelsInUse() > c.number)
                    levels.DPILevel_OnClick(levels.levelsInUse());
                while (levels.levelsInUse() < c.number)
                    levels.DPILevel_OnClick(levels.levelsInUse() + 1);
                break;
            case SettingChange::Kind::LevelStep: {
                std::vector<std::string> steps;
                int step = 0;
                // Steps are the texts Str300 up to Str(299 + kSteps); the first text matching STEP
                // gives its number, and repeated texts appear once in the error.
                for (int s = 1; s <= SensitivityModel::kSteps; ++s) {
                    const std::string text = session.text("Str" + std::to_string(299 + s));
                    if (std::ranges::find(steps, text) == steps.end()) steps.push_back(text);
                    if (step == 0 && folded(text) == folded(c.value)) step = s;
                }
                if (step == 0) {
                    return ArgumentError{c.argument, "STEP must be one of " + joined(steps)};
                }
                // Checked after Levels changes have run, thanks to the sort.
                if (!levels.inUse(c.number)) {
                    return ArgumentError{c.argument, "level " + std::to_string(c.number) +
                                                         " is not in use; levels in use: 1 to " +
                                                         std::to_string(levels.levelsInUse())};
                }
                levels.stepClicked(c.number, step);
                break;
            }
            case SettingChange::Kind::Current:
                // CurrentDPI_OnClick refuses a level that is not in use.
                if (!levels.CurrentDPI_OnClick(c.number)) {
                    return ArgumentError{c.argument,
                                         "the current level must be a level in use: "
                                         "1 to " +
                                             std::to_string(levels.levelsInUse())};
                }
                break;
            case SettingChange::Kind::Color:
                // Stored as text, as the window's colour field holds it.
                levels.setColorText(c.number, std::to_string(c.colour));
                break;
            case SettingChange::Kind::Button: {
                if (lower(c.value).starts_with("macro:")) {
                    if (auto error = chooseMacro(c, session)) return error;
                    break;
                }
                if (c.fire) {
                    // Every fire key shares one repeat and delay, so these fields change for all
                    // of them.
                    buttons.setRepeatText(std::to_string(c.fire->repeat));
                    buttons.setDelayText(std::to_string(c.fire->delay));
                }
                // buttonFunctionCode may refuse the function name; fireKey() passes the repeat and
                // delay just set.
                auto code = c.fire ? std::variant<ButtonCode, ArgumentError>(
                                         fireKeyCode(c.fire->repeat, c.fire->delay))
                                   : buttonFunctionCode(c.argument, c.value, session.naming(),
                                                        buttons.fireKey());
                if (auto* error = std::get_if<ArgumentError>(&code)) return *error;
                // As a menu choice does: the code goes into DataBuf's profile and the button's
                // text.
                const ButtonCode chosen = std::get<ButtonCode>(code);
                buttons.storeCode(c.number, codeText(chosen), session.cycle().dataBuf());
                buttons.setCaption(c.number, CodeToDisplayName(chosen, session.naming()));
                break;
            }
            case SettingChange::Kind::Mcpi:
                light.lbl_MCPIOnClick(c.number == 1);
                break;
            case SettingChange::Kind::Effect:
                light.lbl_LEDKeyOnClick(c.number == 1);
                break;
            case SettingChange::Kind::Mode: {
                int mode = 0;
                const LightControlSet set = modeSet(c.value, mode);
                // The mode must belong to the set the light shows now; the error lists the modes
                // of that set.
                if (set != light.controlSet()) {
                    const auto offered = lightModeNames(light.controlSet());
                    return ArgumentError{
                        c.argument, offered.empty()
                                        ? "this mouse's light has no modes"
                                        : "this mouse's light offers the modes " + joined(offered)};
                }
                if (set == LightControlSet::NT) light.LEDNTMode_OnClick(mode);
                if (set == LightControlSet::ColorModes) light.LEDColorMode_OnClick(mode);
                if (set == LightControlSet::Breathing) light.LEDColorBre_OnClick(mode);
                break;
            }
            case SettingChange::Kind::Time:
                // Only the time fields the light shows now can be set; the error lists them.
                if (!light.timeFieldShown(c.time)) {
                    std::vector<std::string> shown;
                    for (const TimeFieldWord& t : timeFieldWords()) {
                        if (light.timeFieldShown(t.field)) shown.emplace_back(t.name);
                    }
                    return ArgumentError{c.argument,
                                         "this mouse's light mode has " +
                                             (shown.empty() ? std::string("no times")
                                                            : "the times " + joined(shown))};
                }
                light.setTimeText(c.time, std::to_string(c.timeValue));
                break;
        }
    }
    // Runs on the changes in the order given, so the change named is the first one written.
    return leftClickTaken(changes, leftClickBefore, buttons);
}

}  // namespace kvr

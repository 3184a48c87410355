/*
 * Ties the mouse's macro table to the read/write cycle. Adding or deleting a macro changes the
 * table and the macro area image, then writes through the cycle. A MacroChangeUndo taken just
 * before the change restores the area, buttons, data buffer and dirty flag when that write reports
 * Stopped. Every save rebuilds the buttons' macro addresses inside the cycle's write callback.
 */
#include "cycle/device_macros.h"

#include <utility>

#include "macros/macro_checks.h"
#include "macros/macro_links.h"

namespace kvr {

namespace {

MacroAreaSpan areaOf(ReadWriteCycle& cycle) { return cycle.images().macroArea.bytes; }

// What a macro change alters before it is written, kept to be put back when the write is
// stopped before anything was sent: the owner then finds everything as it was.
class MacroChangeUndo {
public:
    // The snapshot is copied here, so it must be built before the table or area is touched.
    MacroChangeUndo(ReadWriteCycle& cycle, ButtonModel& buttons)
        : cycle_(cycle),
          buttons_(buttons),
          area_(cycle.images().macroArea),
          savedButtons_(buttons),
          data_(cycle.dataBuf()),
          dirty_(cycle.macroDirty()) {}

    // Puts everything back when `result` says the write was stopped.
    void undoIfStopped(WriteResult result, DeviceMacroTable& table) {
        if (result != WriteResult::Stopped) return;
        cycle_.images().macroArea = area_;
        buttons_ = savedButtons_;
        cycle_.dataBuf() = data_;
        cycle_.setMacroDirty(dirty_);
        // The table is read again from the restored area so its entries match the image once more.
        table.ReadAndRefreshMacro2(areaOf(cycle_));
    }

private:
    ReadWriteCycle& cycle_;
    ButtonModel& buttons_;
    MacroAreaImage area_;
    ButtonModel savedButtons_;
    DataBuf data_;
    bool dirty_;
};

}  // namespace

DeviceMacros::DeviceMacros(ReadWriteCycle& cycle, ButtonModel& buttons, TextLookup texts)
    : cycle_(cycle), buttons_(buttons), texts_(std::move(texts)) {}

void DeviceMacros::ReadAndRefreshMacro2() { table_.ReadAndRefreshMacro2(areaOf(cycle_)); }

MacroNameAt DeviceMacros::macroNameAt() const {
    return [this](std::uint16_t address) -> std::optional<std::string> {
        // Without macro support every address names no macro.
        if (!macroSupport()) return std::nullopt;
        return table_.nameAt(address);
    };
}

AddToMouseOutcome DeviceMacros::Btn_AddMacroClick(const PCMacroSlot& entry, std::size_t number) {
    AddToMouseOutcome outcome;
    if (!macroSupport()) return outcome;
    // A library-record refusal is checked first and returned with no result set.
    if ((outcome.refusal = libraryRecordRefusal(entry, number))) return outcome;
    // A name already in the table is refused before anything changes.
    if (table_.lastIndexOf(macroNameText(entry.name))) {
        outcome.result = AddMacroResult::Duplicate;
        return outcome;
    }
    MacroChangeUndo undo(cycle_, buttons_);
    outcome.result = table_.add(entry.name, entry.content, areaOf(cycle_));
    if (outcome.result == AddMacroResult::Added) {
        outcome.write = Btn_SaveMacroClick();
        // Only an added macro is written, and undone when that write is stopped.
        undo.undoIfStopped(*outcome.write, table_);
    }
    return outcome;
}

std::optional<WriteResult> DeviceMacros::Btn_DelMacroClick(std::size_t index) {
    // An index with no address gives no write at all.
    if (!macroSupport() || !table_.address(index)) return std::nullopt;
    MacroChangeUndo undo(cycle_, buttons_);
    cycle_.setMacroDirty(true);
    // Marks are taken before the removal and used after it to refresh the buttons and data buffer
    // against the shrunken table.
    MacroLinkMarks marks = InitKeysParameters(buttons_, table_);
    table_.remove(index, areaOf(cycle_));
    RefreshKeysParameters(marks, buttons_, cycle_.dataBuf(), table_, texts_);
    const WriteResult result = Btn_SaveMacroClick();
    undo.undoIfStopped(result, table_);
    return result;
}

WriteResult DeviceMacros::Btn_SaveMacroClick() {
    return cycle_.writeDeviceMacros([this](ButtonModel& buttons, DataBuf& data) {
        if (macroSupport()) RefreshMacroAddr(buttons, data, table_);
    });
}

}  // namespace kvr

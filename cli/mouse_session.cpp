/*
 * Sets up the command line's connection to the mouse and turns what the search and the reading
 * found into messages. The constructor loads the language table, builds the device stack around a
 * HID backend, a pacer and a Handler, and hands the cycle the reserve identity from the org
 * section. open() must come before any read or write: it checks the built-in image, resets the
 * cycle, searches, and then reads the Handler's outcome and device-info result in that order.
 * writeFailure gives a message for each failed write, and none for a written one.
 */
#include "cli/mouse_session.h"

#include "base/layout_target.h"
#include "device/pacer.h"

namespace kvr {

namespace {

// The command line places no controls; the layout reader only hands it the reserve identity.
class NoLayout final : public LayoutTarget {
public:
    // Each member ignores its arguments; loadPicture reports success and imageSize gives a default
    // size.
    bool loadPicture(std::string_view, std::string_view) override { return true; }
    PictureSize imageSize(std::string_view) const override { return {}; }
    void move(std::string_view, int, int) override {}
    void setGeometry(std::string_view, int, int, int, int) override {}
    void setVisible(std::string_view, bool) override {}
    void setFontSize(std::string_view, int) override {}
    void setFontColour(std::string_view, Colour) override {}
    void setBackColour(std::string_view, Colour) override {}
    void setBorderColour(std::string_view, Colour) override {}
};

}  // namespace

// What the search found, kept for open() to report.
class MouseSession::Handler final : public PresenceHandler {
public:
    void noDeviceFound() override { outcome = Outcome::None; }
    void readDevInfo() override {
        outcome = Outcome::Read;
        // session is null until the constructor's last step, so a search before that would record
        // Read while leaving result at NoAnswer.
        if (session) result = session->cycle().ReadDevInfo();
    }
    void wrongVariant() override { outcome = Outcome::WrongVariant; }

    // NotSearched stays when the search calls none of the three methods; open() treats it as a
    // missing mouse.
    enum class Outcome { NotSearched, None, Read, WrongVariant };
    Outcome outcome = Outcome::NotSearched;
    // Only meaningful when outcome is Read; it comes from the cycle's ReadDevInfo.
    DevInfoResult result = DevInfoResult::NoAnswer;
    MouseSession* session = nullptr;
};

// table_ may come out null; text() then returns empty strings instead of failing.
MouseSession::MouseSession(HidBackend& backend, Pacer& pacer)
    : table_(LanguageTable::LoadLanguageTable(kCtlLanguage).table),
      handler_(std::make_unique<Handler>()),
      stack_(
          {backend, pacer, *handler_, quiet_, [this](std::string_view key) { return text(key); }}) {
    NoLayout noLayout;
    // Without the table only the program's own identity is accepted.
    (void)LoadOrgSection(noLayout, org_);
    stack_.cycle().setReserveIdentity(org_.ReserveVendorId, org_.ReserveProductId);
    // Set last, so the Handler reads device info only through a session that is fully built.
    handler_->session = this;
}

MouseSession::~MouseSession() = default;

std::string MouseSession::text(std::string_view key) const {
    // A missing table or key is the table's affair; with no table every text is empty.
    return table_ ? table_->text(key) : std::string();
}

bool MouseSession::identityPasses(std::uint8_t manufacturerId, std::uint8_t productId) const {
    return stack_.cycle().identityPasses(manufacturerId, productId);
}

// Returns nothing when the mouse was found, answered and its memory read whole; otherwise the
// reason. The search runs inside link().searchMouse(), which reports to handler_.
std::optional<std::string> MouseSession::open() {
    if (cycle().imageVariant() == 0) return "The built-in default image is missing or damaged.";
    cycle().InitNoDevice();
    link().searchMouse();
    switch (handler_->outcome) {
        case Handler::Outcome::NotSearched:
        case Handler::Outcome::None:
            return text("Str100") + ". " + text("Str101") + ".";
        case Handler::Outcome::WrongVariant:
            return text("Str102");
        case Handler::Outcome::Read:
            break;
    }
    // Reached only after outcome Read, so result holds what readDevInfo stored.
    switch (handler_->result) {
        case DevInfoResult::Read:
            // A block that did not come whole would show, and be written back as, a template.
            if (cycle().mouseMemory() != MouseReadState::Read) {
                return "The mouse's memory could not be read whole; nothing is shown or written.";
            }
            return std::nullopt;
        case DevInfoResult::NoAnswer:
            return "The mouse does not answer.";
        case DevInfoResult::NotReady:
            return "The mouse is not ready.";
        case DevInfoResult::IdentityError:
            return text("Str107");
        case DevInfoResult::WrongVariant:
            return text("Str102");
    }
    // For a result value outside the listed cases.
    return "The mouse could not be read.";
}

// Only Written gives no message; Incomplete takes its text from the language table, the others are
// fixed English.
std::optional<std::string> MouseSession::writeFailure(WriteResult result) const {
    switch (result) {
        case WriteResult::Written:
            return std::nullopt;
        case WriteResult::Refused:
            return "The mouse's memory was not read whole; nothing was written.";
        case WriteResult::Stopped:
            return "No backup of the mouse's memory could be saved; nothing was written.";
        case WriteResult::NotOpened:
            return "The mouse does not answer; nothing was written.";
        case WriteResult::NotReady:
            return "The mouse is not ready; nothing was written.";
        case WriteResult::Incomplete:
            return text("Str108");
    }
    // For a result value outside the listed cases.
    return "The mouse refused the write.";
}

}  // namespace kvr

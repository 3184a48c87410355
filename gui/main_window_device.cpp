// Finding, losing, reading and writing the mouse.
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <functional>
#include <utility>

#include "gui/busy_window.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/memory_release.h"
#include "gui/skin_widgets.h"
#include "gui/window_controls.h"
#include "device/pacer.h"
#include "gui/pages/button_page.h"
#include "gui/pages/macro_page.h"
#include "gui/pages/advanced_page.h"
#include "gui/pages/light_page.h"

namespace kvr {

namespace {
// pumpedPause runs kPauseSteps waits of kPauseStep each through the pacer, so 11 × 10 ms gives a
// pause of about 110 ms.
constexpr int kPauseSteps = 11;
constexpr std::chrono::milliseconds kPauseStep{10};
}  // namespace

// What a transfer does to the window around the mouse's bytes.
class WindowTransferUi final : public TransferUi {
public:
    // busy_ is a reference to the window's own pointer, so a BusyWindow set by setBusyWindow after
    // this object was made is still the one shown and hidden. A null pointer means no busy window.
    WindowTransferUi(MainWindow& window, BusyWindow*& busy, Pacer& pacer, Dialogs& dialogs)
        : window_(window), busy_(busy), pacer_(pacer), dialogs_(dialogs) {}

    void hideAllMenu() override { window_.HideAllMenu(); }
    void setPresenceTimerEnabled(bool enabled) override {
        if (enabled) window_.presenceTimer().start();
        else window_.presenceTimer().stop();
    }
    void showInputShields() override { window_.ShowInputShields(); }
    void hideInputShields() override { window_.HideInputShields(); }
    void showBusy() override {
        if (busy_) busy_->Show();
    }
    void hideBusy() override {
        if (busy_) busy_->Hide();
    }
    void pump() override { pacer_.pump(); }
    // The identity error has an empty title. reportRefusedWrite shows the same Str107 text for a
    // refused write in the IdentityRefused state.
    void showIdentityError() override { dialogs_.message(QString(), window_.messageText("Str107")); }
    void showWrongVariant() override {
        dialogs_.message(window_.titleText(), window_.messageText("Str102"));
    }
    void refreshErrorAP() override { window_.RefreshErrorAP(); }
    void showMacroButtons() override { window_.macroPage().showMacroButtons(); }
    void refreshPcMacroNames() override { window_.macroPage().RefreshPCMacroName(); }
    void refreshDeviceMacroList() override { window_.macroPage().RefreshMacroName2(); }
    void refreshPointerSettings() override { window_.advancedPage().refreshPointerSettings(); }
    void applyPointerSettings() override {
        window_.advancedPage().applyPointerSettings();
        // The settings were just built from the pages, every field through its exit rule: a
        // field still being typed in shows what is written.
        window_.advancedPage().showFieldTexts();
        window_.lightPage().showFieldTexts();
        window_.buttonPage().showFireKeyFields();
    }
    void clearMacroTexts() override { window_.macroPage().clearMacroTexts(); }
    void showFirstPage() override { window_.showFirstPageAfterRefresh(); }
    void showMainPageAfterRead() override { window_.showMainPageAfterRead(); }
    void transferRunning(bool running) override { window_.transferRunning(running); }
    void reportIncompleteWrite() override {
        dialogs_.message(window_.titleText(), window_.messageText("Str108"));
    }

private:
    MainWindow& window_;
    BusyWindow*& busy_;
    Pacer& pacer_;
    Dialogs& dialogs_;
};

std::unique_ptr<TransferUi> MainWindow::makeTransferUi() {
    return std::make_unique<WindowTransferUi>(*this, busy_, services_.pacer, services_.dialogs);
}

// The reserve vendor and product ids come from layoutState_, so this must run once the layout has
// been read. The hook reads busy_ each time it fires, not when it is set, so a busy window
// attached later is still shown.
void MainWindow::prepareMouse() {
    if (!mouse_.hasDefaultImage())
        services_.dialogs.error("The built-in default image \"KVR5507Data\" is missing.");
    cycle().setReserveIdentity(layoutState_.org().ReserveVendorId,
                               layoutState_.org().ReserveProductId);
    mouse_.protocol().setBusyHook([this] {
        if (busy_) busy_->Show();
    });
}

bool MainWindow::mouseOpen() const { return mouse_.link().hasDevice(); }

void MainWindow::DevTimerTimer() { mouse_.link().DevTimerTimer(); }

// The "Disable" control is shown and raised above everything else. errorAppearance_ is cleared
// here, but RefreshErrorAP sets it again, so it ends true. The pump between those steps lets the
// notice and the hidden menus draw before the pages are switched to the no-device look.
void MainWindow::NoDeviceFound() {
    QWidget* catcher = controls_->find("Disable");
    catcher->show();
    catcher->raise();
    HideAllMenu();
    // The presence tick goes on while it is up: a mouse found and read then closes it.
    noMouseNotice_ = messageText("Str100") + "\r" + messageText("Str101");
    services_.dialogs.notice(titleText(), noMouseNotice_);
    errorAppearance_ = false;
    services_.pacer.pump();
    RefreshErrorAP();
    cycle().forgetMouse();
    for (WindowPage* page : pages()) page->deviceLost();
}

// Page 1 is forced into view with its page button selected and the other three at rest. While
// errorAppearance_ holds, switchPage returns early. Only showMainPageAfterRead or
// ButtonTypeB_1IconInit clear the flag.
void MainWindow::RefreshErrorAP() {
    errorAppearance_ = true;
    controls_->page(1)->show();
    for (int p = 2; p <= 4; ++p) controls_->page(p)->hide();
    setPictureOnCopies("Main", "SetS_02");
    for (const char* b : {"Adv", "Breath", "Macro"}) setPictureOnCopies(b, "SetS_01");
}

// The no-mouse notice is withdrawn only when the read left the mouse in the Read state.
// std::exchange empties noMouseNotice_, so a second read cannot withdraw it again.
void MainWindow::readDevInfo() {
    cycle().ReadDevInfo();
    if (cycle().mouseMemory() == MouseReadState::Read && !noMouseNotice_.isEmpty())
        services_.dialogs.withdrawNotice(std::exchange(noMouseNotice_, QString()));
}

// The mouse is forgotten in the WrongVariant state. A later refused write then maps that state
// back to the same Str102 message in reportRefusedWrite.
void MainWindow::wrongVariant() {
    cycle().forgetMouse(MouseReadState::WrongVariant);
    services_.dialogs.message(titleText(), messageText("Str102"));
}

// This is true only while a device is present and its memory is still NotRead. Read, WrongVariant
// and IdentityRefused all give false.
bool MainWindow::awaitsRead() const {
    return mouse_.link().hasDevice() && mouse_.cycle().mouseMemory() == MouseReadState::NotRead;
}

// Input is held when a transfer starts and released when it ends. Freed memory is released at each
// end, and a close requested during the transfer is queued here.
void MainWindow::transferRunning(bool running) {
    // Clicks and keys that come while the mouse is talked to wait for the window to be the
    // owner's again: none is handed to the shields, none is lost.
    services_.pacer.holdInput(running);
    if (running) return;
    releaseFreedMemory();
    if (!closePending_) return;
    // Carried out once the caller of the transfer has finished with the window.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Any result other than Refused returns false without touching the busy window or the shields. For
// Refused, endWriteSign first takes down what pressCircularButton raised, then the message is
// chosen by the mouse state. NotRead and Read share the generic Str020.
bool MainWindow::reportRefusedWrite(WriteResult result) {
    if (result != WriteResult::Refused) return false;
    endWriteSign();
    switch (cycle().mouseMemory()) {
        case MouseReadState::IdentityRefused:
            services_.dialogs.message(QString(), messageText("Str107"));
            break;
        case MouseReadState::WrongVariant:
            services_.dialogs.message(titleText(), messageText("Str102"));
            break;
        case MouseReadState::NotRead:
        case MouseReadState::Read:
            services_.dialogs.message(titleText(), messageText("Str020"));
            break;
    }
    return true;
}

// Each Img_Base_1..4 gets the current language's background, for example "L2_BackGround" for
// language index 2. Then every page renders again.
void MainWindow::showFirstPageAfterRefresh() {
    for (int p = 1; p <= 4; ++p)
        setPicture(QString("Img_Base_%1").arg(p), QString("L%1_BackGround").arg(languageIndex()));
    setCurrentPage(1);
    controls_->page(1)->show();
    for (int p = 2; p <= 4; ++p) controls_->page(p)->hide();
    // The page buttons follow the page shown, whichever page the refresh started from.
    setPictureOnCopies("Main", "SetS_02");
    for (const char* b : {"Adv", "Breath", "Macro"}) setPictureOnCopies(b, "SetS_01");
    for (WindowPage* page : pages()) page->render();
}

// errorAppearance_ must be cleared before Btn_Main_0Click, because switchPage returns early while
// the flag is set. The main page is only rebuilt when page 1 is already current.
void MainWindow::showMainPageAfterRead() {
    controls_->page(1)->show();
    for (int p = 2; p <= 4; ++p) controls_->page(p)->hide();
    errorAppearance_ = false;
    if (currentPage_ == 1) Btn_Main_0Click();
    services_.pacer.pump();
}

void MainWindow::pumpedPause() {
    for (int i = 0; i < kPauseSteps; ++i) services_.pacer.wait(kPauseStep);
}

// With writeFollows, the shields and the busy window go up before the pause, so nothing clicked
// during the pause reaches the window.
void MainWindow::pressCircularButton(const QString& button, bool writeFollows) {
    setPictureOnCopies(button, "BtnS_03");
    if (writeFollows) {
        ShowInputShields();
        if (busy_) busy_->Show();
    }
    pumpedPause();
}

// All four copies, Btn_<button>_1 to _4, are checked. Copies on pages not yet made come back null
// and are skipped. If any copy is hovered, the pressed picture stays.
void MainWindow::restCircularButton(const QString& button) {
    for (int p = 1; p <= 4; ++p) {
        const auto* label =
            qobject_cast<CaptionLabel*>(controls_->findMade(QString("Btn_%1_%2").arg(button).arg(p)));
        if (label && label->hovered()) return;
    }
    setPictureOnCopies(button, "BtnS_01");
}

namespace {
// Whatever way a handler ends.
class RestAfter {
public:
    // The callable runs in the destructor, so it runs on every return path of the handler. Copying
    // is deleted so it cannot run twice.
    explicit RestAfter(std::function<void()> rest) : rest_(std::move(rest)) {}
    ~RestAfter() { rest_(); }
    RestAfter(const RestAfter&) = delete;
    RestAfter& operator=(const RestAfter&) = delete;

private:
    std::function<void()> rest_;
};
}  // namespace

// The busy window and the shields go up at the press only when the mouse is open and has been
// read. Otherwise the handler either shows Str020 or lets reportRefusedWrite explain.
bool MainWindow::writeWouldRun() const {
    return mouseOpen() && mouse_.cycle().mouseMemory() == MouseReadState::Read;
}

void MainWindow::endWriteSign() {
    if (busy_) busy_->Hide();
    HideInputShields();
}

// This returns true only when the answer is index 0, the first button, Str117. Any other answer,
// including the default of 1, stops the write.
bool MainWindow::goOnWithoutBackup(const std::string& why) {
    // A full disk must not keep the owner from changing the mouse: asked, No by default.
    endWriteSign();
    const QStringList buttons = {messageText("Str117"), messageText("Str118")};
    return services_.dialogs.ask(titleText(),
                                 messageText("Str141").arg(QString::fromStdString(why)), buttons, 1,
                                 1) == 0;
}

// RestAfter is declared after the press, so the pressed picture and pause come first and the rest
// picture comes last on every path. The result of reportRefusedWrite is not needed here.
void MainWindow::Btn_Apply_0Click() {
    pressCircularButton("Apply", writeWouldRun());
    const RestAfter rest([this] { restCircularButton("Apply"); });
    if (!mouseOpen()) {
        services_.dialogs.message(titleText(), messageText("Str020"));
        return;
    }
    reportRefusedWrite(cycle().DownloadParameter());
}

// The second pumpedPause lets events flow once more before close(). A close asked for during a
// transfer is deferred through closePending_ and transferRunning.
void MainWindow::Btn_Confirm_0Click() {
    pressCircularButton("Confirm", writeWouldRun());
    const RestAfter rest([this] { restCircularButton("Confirm"); });
    if (!mouseOpen()) {
        services_.dialogs.message(titleText(), messageText("Str020"));
        return;
    }
    const WriteResult result = cycle().DownloadParameter();
    // The window closes only when the mouse took the settings; otherwise the edits stay.
    if (reportRefusedWrite(result) || result != WriteResult::Written) return;
    pumpedPause();
    close();
}

// Reset is pressed without writeFollows, so no busy window or shields go up at the press. The
// question is asked only for a Read mouse. In any other state, DefaultParameter runs straight away
// and reportRefusedWrite says why it was refused.
void MainWindow::Btn_Reset_0Click() {
    pressCircularButton("Reset");
    const RestAfter rest([this] { restCircularButton("Reset"); });
    if (!mouseOpen()) {
        services_.dialogs.message(titleText(), messageText("Str020"));
        return;
    }
    // Reset replaces everything the owner set in the mouse: asked first, No by default. A mouse
    // that cannot be written hears why without the question.
    if (cycle().mouseMemory() == MouseReadState::Read) {
        const QStringList buttons = {messageText("Str117"), messageText("Str118")};
        if (services_.dialogs.ask(titleText(), messageText("Str115"), buttons, 1, 1) != 0) return;
    }
    reportRefusedWrite(cycle().DefaultParameter());
}

}  // namespace kvr

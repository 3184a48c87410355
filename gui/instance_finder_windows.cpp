#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "gui/instance_finder.h"

namespace kvr {

namespace {

// The mark on the running program's window and the message that asks it to come forward. Both
// are names, so that only this program sets or answers them; window messages are per session,
// which keeps two users apart.
const wchar_t* const kWindowMark = L"kvr5507.window";
UINT raiseMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"kvr5507.raise");
    return message;
}

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK findMarkedWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (!::GetPropW(window, kWindowMark)) return TRUE;
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    if (text != search->title) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

// Answers the raise message for the announced window.
class WindowMessageInstanceFinder::Listener final : public QAbstractNativeEventFilter {
public:
    explicit Listener(QWidget* window) : window_(window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != raiseMessage() || msg->hwnd != handle_) return false;
        // The same steps as a click on the taskbar: a minimised window comes back as it was.
        window_->showNormal();
        window_->raise();
        window_->activateWindow();
        return true;
    }

    void mark() {
        handle_ = reinterpret_cast<HWND>(window_->winId());
        ::SetPropW(handle_, kWindowMark, reinterpret_cast<HANDLE>(1));
    }

    ~Listener() override {
        if (handle_ && ::IsWindow(handle_)) ::RemovePropW(handle_, kWindowMark);
    }

private:
    QWidget* window_;
    HWND handle_ = nullptr;
};

WindowMessageInstanceFinder::WindowMessageInstanceFinder() = default;

WindowMessageInstanceFinder::~WindowMessageInstanceFinder() {
    if (listener_) QCoreApplication::instance()->removeNativeEventFilter(listener_.get());
}

bool WindowMessageInstanceFinder::raiseExisting(const QString& title) {
    Search search{title.toStdWString()};
    ::EnumWindows(findMarkedWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return false;
    // The running program may bring itself to the front: this start was the user's doing.
    DWORD process = 0;
    ::GetWindowThreadProcessId(search.found, &process);
    ::AllowSetForegroundWindow(process);
    ::PostMessageW(search.found, raiseMessage(), 0, 0);
    return true;
}

void WindowMessageInstanceFinder::announce(QWidget* window, const QString&) {
    if (listener_) return;
    listener_ = std::make_unique<Listener>(window);
    listener_->mark();
    QCoreApplication::instance()->installNativeEventFilter(listener_.get());
}

std::unique_ptr<InstanceFinder> makePlatformInstanceFinder() {
    return std::make_unique<WindowMessageInstanceFinder>();
}

}  // namespace kvr

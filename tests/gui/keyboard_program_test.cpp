// The real program on a private X server, driven by keys alone (xdotool, the pointer never moves):
// a control on every page and Apply, in both languages. The same keys go to a window here, on the
// same factory mouse, which tells how many Tabs reach a control; what Apply writes into the mouse
// file must be what it wrote here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include "window_fixture.h"
// After Qt's headers: it brings Xlib's.
#include "program_driver.h"

namespace kvr {
namespace {

// One key: what xdotool calls it, and what Qt does.
struct Stroke {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = {};
};
const Stroke kTab{"Tab", Qt::Key_Tab};
const Stroke kSpace{"space", Qt::Key_Space};
const Stroke kReturn{"Return", Qt::Key_Return};
const Stroke kRight{"Right", Qt::Key_Right};
const Stroke kDown{"Down", Qt::Key_Down};
const Stroke kHome{"Home", Qt::Key_Home};
const Stroke kMenu{"Menu", Qt::Key_Menu};
Stroke page(int p) {
    static const char* const names[] = {"alt+1", "alt+2", "alt+3", "alt+4"};
    return {names[p - 1], Qt::Key(Qt::Key_0 + p), Qt::AltModifier};
}
const Stroke kApply{"alt+a", Qt::Key_A, Qt::AltModifier};

class KeyboardProgram : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        plugAndRead();
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(window.get());
    }

    // Presses a key here and keeps it for the program.
    void press(const Stroke& s) {
        QTest::keyClick(window->windowHandle(), s.key, s.modifiers);
        QCoreApplication::processEvents();
        // The test platform gives every window it shows the keyboard, the busy window of a
        // transfer too, which a desktop does not: the window takes it back.
        if (QApplication::activeWindow() != window.get())
            QApplication::setActiveWindow(window.get());
        keys << s.name;
    }
    QString focused() const {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // Moves the focus on with `s` until `name` has it.
    void until(const QString& name, const Stroke& s = kTab) {
        for (int i = 0; i < 300 && focused() != name; ++i) press(s);
        ASSERT_EQ(focused(), name);
    }

    QStringList keys;
};

TEST_F(KeyboardProgram, KeysAloneOperateEveryPageAndApplyInBothLanguages) {
    // The program's macro library starts from the built-in one, as the window's here does.
    QTemporaryDir data;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QByteArray factory = [] {
        QTemporaryDir d;
        test::writeFactoryMouseFile(d.filePath("f.bin"));
        return test::readFile(d.filePath("f.bin"));
    }();

    test::ProgramOnFactoryMouse run(QStringLiteral(KVR5507_BINARY));
    ASSERT_NE(run.window, 0u) << "the program did not start on its own X server";
    test::XvfbServer& x = run.x;
    test::XdoTool xdo(x.displayName());
    // The keys pressed here so far go to the program, which handles them all.
    auto send = [&] {
        if (keys.isEmpty()) return;
        ASSERT_TRUE(xdo.run(QStringList{"key", "--delay", "15"} + keys));
        keys.clear();
        ASSERT_TRUE(x.roundTrip(run.window, std::chrono::seconds(10)));
    };

    // Each language chooses other values, so that each Apply writes something new.
    struct Walk {
        int language;
        const char* lightChoice;
        Stroke levelKey;
        const char* buttonLabel;
        int entryRow;  // in the first submenu
        int macroRow;
    };
    const Walk walks[] = {{2, "lbl_MCPIOn", kHome, "Key2", 1, 0},
                          {1, "lbl_LEDKeyOn", {"End", Qt::Key_End}, "Key3", 2, 1}};
    QByteArray previous = factory;
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.language);
        // The page key puts the focus on the page button: from there both windows agree.
        if (focused().isEmpty() || focused() == window->objectName()) press(kTab);
        press(page(1));
        ASSERT_EQ(focused(), "Btn_Main_1");
        until(QString("Btn_Lang%1_1").arg(walk.language));
        press(kSpace);
        ASSERT_EQ(window->languageIndex(), walk.language);
        send();

        // The light page: a choice.
        press(page(3));
        until(walk.lightChoice);
        press(kSpace);
        ASSERT_EQ(picture(QString("Img_") + QString(walk.lightChoice).mid(4)), "RdS_E");
        // The advanced page: the first sensitivity level to an end of its steps. (Its scales set
        // the desktop's settings, which a private X server has no service to keep: Apply would
        // say so in a box.)
        press(page(2));
        until("Key_DPI1");
        press(walk.levelKey);
        ASSERT_EQ(picture("Img_DPI1_2"), walk.levelKey.key == Qt::Key_Home ? "Bar2_D" : "Bar2_E");
        send();

        // The main page: a button's menu, an entry of its first submenu.
        press(page(1));
        until(walk.buttonLabel);
        const QString before = label(walk.buttonLabel)->text();
        press(kSpace);
        press(kRight);
        for (int i = 0; i < walk.entryRow; ++i) press(kDown);
        press(kReturn);
        ASSERT_NE(label(walk.buttonLabel)->text(), before);
        send();

        // The macro page: a library macro added to the mouse from its list's commands.
        press(page(4));
        until("LB_PCMacroName");
        for (int i = 0; i <= walk.macroRow; ++i) press(kDown);
        press(kMenu);
        until("Btn_AddMacro", kDown);
        press(kReturn);
        ASSERT_EQ(window->controls().get<QListWidget>("LB_MacroName")->count(),
                  walk.macroRow + 1);
        send();

        press(kApply);
        ASSERT_FALSE(window->cycle().hasUnappliedChanges());
        // The test platform gave the busy window of the write the keyboard; a desktop does not.
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(window.get());
        const auto memory = mouse->memory();
        const QByteArray expected(reinterpret_cast<const char*>(memory.data()),
                                  qsizetype(memory.size()));
        ASSERT_NE(expected, previous) << "the walk here changed nothing";
        previous = expected;
        send();
        const bool written = x.waitUntil([&] { return test::readFile(run.file) == expected; },
                                         std::chrono::seconds(20));
        EXPECT_TRUE(written) << "the program's mouse differs from the one the same keys wrote here";
        // The write over, the busy window gone: the program takes keys again.
        const auto busy = [&] {
            for (Window b : x.windowsTitled("FormLoadingUI"))
                if (x.isViewable(b)) return true;
            return false;
        };
        ASSERT_TRUE(x.waitUntil([&] { return !busy(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(x.roundTrip(run.window, std::chrono::seconds(10)));
    }
    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
}

}  // namespace
}  // namespace kvr

// The window by keyboard alone: keys go to the window, which hands them to the control with the
// focus or to its shortcuts, as a keyboard's keys do.
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "gui/keyboard.h"
#include "gui/pages/macro_editor_page.h"
#include "gui/pages/macro_page.h"
#include "window_fixture.h"

namespace kvr::test {

// Keys through the window, as the desktop hands them to it.
class KeyboardHand {
public:
    explicit KeyboardHand(QWidget* window) : window_(window) {}
    void key(int k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(window_->windowHandle(), Qt::Key(k), m);
        // What a key queued (a list's row chosen after it moved) runs before the next key.
        QCoreApplication::processEvents();
    }
    static QString focused() {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // Tab until `name` has the focus; false after a whole round without it.
    bool tabTo(const QString& name) {
        for (int i = 0; i < 400; ++i) {
            if (focused() == name) return true;
            key(Qt::Key_Tab);
        }
        return false;
    }
    // The controls Tab visits, once round, from the one with the focus now.
    QStringList round() {
        QStringList seen = {focused()};
        for (int i = 0; i < 400; ++i) {
            key(Qt::Key_Tab);
            if (focused() == seen.first()) break;
            seen << focused();
        }
        return seen;
    }

private:
    QWidget* window_;
};

namespace {

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        plugAndRead();
        // The test platform activates every window it shows, the busy window of the read too,
        // once its events are handled: then the window takes the keyboard, as on a desktop.
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(window.get());
        hand = KeyboardHand(window.get());
    }

    // The controls a pointer can operate on the page shown now: every one of them must take the
    // keyboard too. A level's check and steps are operated through the level's own stop.
    QStringList pointerControlNames() {
        QStringList found;
        for (const QWidget* w : pointerControls()) found << w->objectName();
        return found;
    }

    KeyboardHand hand{nullptr};
};

TEST_F(KeyboardTest, TabReachesEveryControlOfEveryPageInBothLanguagesPageFirst) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        hand.key(Qt::Key_1, Qt::AltModifier);
        ASSERT_TRUE(hand.tabTo(QString("Btn_Lang%1_1").arg(language)));
        hand.key(Qt::Key_Space);
        ASSERT_EQ(window->languageIndex(), language);
        for (int page = 1; page <= 4; ++page) {
            SCOPED_TRACE(page);
            hand.key(Qt::Key_0 + page, Qt::AltModifier);
            ASSERT_TRUE(find(QString("gbPage%1").arg(page))->isVisible());
            QStringList round = hand.round();
            for (const QString& c : pointerControlNames())
                EXPECT_TRUE(round.contains(c)) << c.toStdString() << " is not reached by Tab";
            if (page == 2) {
                for (int n = 1; n <= 4; ++n)
                    EXPECT_TRUE(round.contains(QString("Key_DPI%1").arg(n))) << n;
            }
            // The page's own controls come first, the common buttons last, Exit closing the round.
            const QString exit = QString("Btn_Exit_%1").arg(page);
            ASSERT_TRUE(round.contains(exit));
            // From the control after Exit: the round as it starts on the page.
            round = round.mid(round.indexOf(exit) + 1) + round.first(round.indexOf(exit) + 1);
            const QString first = round.first();
            const char* const firsts[] = {"Key1", "lbl_DPI1", "lbl_MCPIOn", "LB_PCMacroName"};
            EXPECT_EQ(first, firsts[page - 1]);
            EXPECT_LT(round.indexOf(QString("Btn_Main_%1").arg(page)),
                      round.indexOf(QString("Btn_Apply_%1").arg(page)));
        }
    }
}

TEST_F(KeyboardTest, PageKeysAndSpaceOnAPageButtonSwitchPagesAndTheFocusFollows) {
    ASSERT_TRUE(hand.tabTo("Btn_Adv_1"));
    hand.key(Qt::Key_Return);
    EXPECT_TRUE(find("gbPage2")->isVisible());
    EXPECT_EQ(hand.focused(), "Btn_Adv_2");
    hand.key(Qt::Key_4, Qt::AltModifier);
    EXPECT_TRUE(find("gbPage4")->isVisible());
    EXPECT_EQ(hand.focused(), "Btn_Adv_4") << "the same button on the new page";
    hand.key(Qt::Key_Tab);
    EXPECT_TRUE(find(hand.focused())->isVisible());
    hand.key(Qt::Key_1, Qt::AltModifier);
    EXPECT_TRUE(find("gbPage1")->isVisible());
}

TEST_F(KeyboardTest, ScalesAndSensitivityLevelsMoveWithTheArrowsAndApplyWritesByItsKey) {
    hand.key(Qt::Key_2, Qt::AltModifier);
    ASSERT_TRUE(hand.tabTo("Trk_Spd"));
    hand.key(Qt::Key_Home);
    EXPECT_EQ(picture("Img_Spd1"), "Bar1_E");
    EXPECT_EQ(picture("Img_Spd2"), "Bar1_D");
    hand.key(Qt::Key_Right);
    EXPECT_EQ(picture("Img_Spd2"), "Bar1_E");
    hand.key(Qt::Key_End);
    EXPECT_EQ(picture("Img_Spd10"), "Bar1_E");
    hand.key(Qt::Key_Left);
    EXPECT_EQ(picture("Img_Spd10"), "Bar1_D");

    ASSERT_TRUE(hand.tabTo("Key_DPI2"));
    hand.key(Qt::Key_Home);
    EXPECT_EQ(picture("Img_DPI2_1"), "Bar2_E");
    EXPECT_EQ(picture("Img_DPI2_2"), "Bar2_D");
    hand.key(Qt::Key_Right);
    EXPECT_EQ(picture("Img_DPI2_2"), "Bar2_E");
    hand.key(Qt::Key_Space);
    EXPECT_EQ(picture("Img_DPI2"), "CbS_E") << "the level with the focus becomes the current one";

    const auto memory = [this] {
        return std::vector<std::uint8_t>(mouse->memory().begin(), mouse->memory().end());
    };
    const std::vector<std::uint8_t> before = memory();
    hand.key(Qt::Key_A, Qt::AltModifier);
    EXPECT_NE(memory(), before) << "Apply's key wrote the mouse";
    // The pointer is not over Apply: the button ends at rest, not pressed.
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(picture(QString("Img_Apply_%1").arg(p)), "BtnS_01");
}

TEST_F(KeyboardTest, TheFunctionMenuOpensGoesInAndOutAndChoosesByKeys) {
    ASSERT_TRUE(hand.tabTo("Key2"));
    const QString before = label("Key2")->text();
    hand.key(Qt::Key_Space);
    ASSERT_TRUE(find("Pnl_Main")->isVisible());
    const QString first = hand.focused();
    EXPECT_EQ(find(first)->parentWidget(), find("Pnl_Main")) << "the keyboard is in the menu";
    hand.key(Qt::Key_Up);
    hand.key(Qt::Key_Down);
    EXPECT_EQ(hand.focused(), first) << "Up and Down go round the entries";
    hand.key(Qt::Key_Escape);
    EXPECT_FALSE(find("Pnl_Main")->isVisible());
    EXPECT_EQ(hand.focused(), "Key2") << "Escape gives the keyboard back to the label";

    // Into the first submenu, back out, in again, and choose its second entry.
    hand.key(Qt::Key_Return);
    hand.key(Qt::Key_Right);
    QWidget* submenu = find(hand.focused())->parentWidget();
    ASSERT_NE(submenu, find("Pnl_Main"));
    EXPECT_TRUE(submenu->isVisible());
    hand.key(Qt::Key_Left);
    EXPECT_EQ(hand.focused(), first);
    hand.key(Qt::Key_Right);
    hand.key(Qt::Key_Down);
    // A lit entry reads " * " before its name.
    const QString chosen = label(hand.focused())->text().remove(" * ");
    hand.key(Qt::Key_Return);
    EXPECT_FALSE(find("Pnl_Main")->isVisible());
    EXPECT_FALSE(submenu->isVisible());
    EXPECT_EQ(hand.focused(), "Key2");
    EXPECT_NE(label("Key2")->text(), before);
    EXPECT_EQ(label("Key2")->text(), chosen);
}

TEST_F(KeyboardTest, MacroListsChooseByArrowsAndTheirPanelsOpenByTheMenuKey) {
    hand.key(Qt::Key_4, Qt::AltModifier);
    ASSERT_TRUE(hand.tabTo("LB_PCMacroName"));
    auto* pcList = window->controls().get<QListWidget>("LB_PCMacroName");
    auto* events = window->controls().get<QListWidget>("LB_macro");
    hand.key(Qt::Key_Down);
    hand.key(Qt::Key_Down);
    ASSERT_EQ(window->macroPage().selectedPCMacro(), pcList->currentRow());
    EXPECT_GT(events->count(), 0) << "the chosen macro's events are shown";

    hand.key(Qt::Key_Menu);
    QWidget* panel = find("Pnl_PCMacro");
    ASSERT_TRUE(panel->isVisible());
    const QString first = hand.focused();
    EXPECT_EQ(find(first)->parentWidget(), panel);
    hand.key(Qt::Key_Down);
    EXPECT_NE(hand.focused(), first);
    EXPECT_EQ(find(hand.focused())->parentWidget(), panel);
    hand.key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(hand.focused(), "LB_PCMacroName");

    // The name dialog of New, closed with Escape: the list has the keyboard again.
    hand.key(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(hand.tabTo("Btn_NewMacro"));
    hand.key(Qt::Key_Return);
    QPointer<MacroNameDialog> dialog = window->macroPage().nameDialog();
    ASSERT_TRUE(dialog);
    QApplication::setActiveWindow(dialog);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(hand.focused(), "LB_PCMacroName");
}

TEST_F(KeyboardTest, TheInsertPanelTakesTheKeyboardAndGivesItBackToTheEventList) {
    hand.key(Qt::Key_4, Qt::AltModifier);
    ASSERT_TRUE(hand.tabTo("LB_PCMacroName"));
    hand.key(Qt::Key_Down);
    ASSERT_TRUE(hand.tabTo("LB_macro"));
    hand.key(Qt::Key_Down);
    hand.key(Qt::Key_Menu);
    ASSERT_TRUE(find("Pnl_DevContent")->isVisible());
    ASSERT_TRUE(hand.tabTo("Btn_Insert"));
    hand.key(Qt::Key_Return);
    ASSERT_TRUE(window->macroEditorPage().insertPanelOpen());
    EXPECT_EQ(hand.focused(), "CB_Insert");
    ASSERT_TRUE(hand.tabTo("Btn_Cancel"));
    hand.key(Qt::Key_Space);
    EXPECT_FALSE(window->macroEditorPage().insertPanelOpen());
    EXPECT_EQ(hand.focused(), "LB_macro");
}

TEST_F(KeyboardTest, ARecordingKeepsEveryKeyFromTheWindow) {
    hand.key(Qt::Key_4, Qt::AltModifier);
    clickRow(window->controls().get<QListWidget>("LB_PCMacroName"), 4);
    ASSERT_TRUE(hand.tabTo("Btn_Start"));
    dialogs.answers = {0};  // yes, record over its events
    hand.key(Qt::Key_Space);
    ASSERT_TRUE(window->macroEditorPage().recorder().recording());
    hand.key(Qt::Key_2, Qt::AltModifier);
    hand.key(Qt::Key_Tab);
    hand.key(Qt::Key_Space);
    EXPECT_TRUE(find("gbPage4")->isVisible()) << "no page switched";
    EXPECT_TRUE(window->macroEditorPage().recorder().recording()) << "no control clicked";
    click("Btn_Start");
    EXPECT_FALSE(window->macroEditorPage().recorder().recording());
    hand.key(Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(find("gbPage2")->isVisible()) << "the keys are the window's again";
}

// Runs `step` once the modal window now opening runs its own loop.
void whenModal(std::function<void(QWidget*)> step) {
    QTimer::singleShot(0, [step] { step(QApplication::activeModalWidget()); });
}

TEST_F(KeyboardTest, AQuestionClosedWithEscapeGivesTheKeyboardBackToTheControlThatHadIt) {
    ASSERT_TRUE(hand.tabTo("Btn_Reset_1"));
    QtDialogs real(window.get());
    whenModal([](QWidget* box) {
        ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
    });
    EXPECT_EQ(real.ask("t", "Sure?", {"Yes", "No"}, 0, 1), 1);
    // The keyboard is handed back on the loop's next turn, and the window activated on the one
    // after.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(hand.focused(), "Btn_Reset_1");
    hand.key(Qt::Key_Tab);
    EXPECT_EQ(hand.focused(), "Btn_Exit_1") << "and the keys reach it";
}

TEST_F(KeyboardTest, TheFileDialogTakesKeysAgainAfterItsOverwriteQuestionIsEscaped) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("kept.bin");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QtDialogs real(window.get());
    bool asked = false;
    bool keysAfter = false;
    whenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(existing);
        whenModal([&](QWidget* box) {
            asked = qobject_cast<QMessageBox*>(box) != nullptr;
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            // After the question is gone and its close is handled: the file dialog has the
            // keyboard, and Escape now closes it.
            QTimer::singleShot(0, [&, files] {
                keysAfter = QApplication::activeWindow() == files &&
                            files->isAncestorOf(QApplication::focusWidget());
                QTest::keyClick(files->windowHandle(), Qt::Key_Escape);
                if (files->isVisible()) files->reject();
            });
        });
        QTest::keyClick(files->windowHandle(), Qt::Key_Return);
    });
    EXPECT_EQ(real.saveFileName("SaveFile(*.bin)|*.bin"), QString());
    EXPECT_TRUE(asked) << "the overwrite question came";
    EXPECT_TRUE(keysAfter) << "the file dialog was left without the keyboard";
}

}  // namespace
}  // namespace kvr::test

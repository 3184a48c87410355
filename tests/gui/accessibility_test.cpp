// What assistive tools read of the window: roles, names in the language shown, checked states
// and values, and the press that acts as a click.
#include <QAccessible>
#include <QCoreApplication>
#include <QRadioButton>

#include "window_fixture.h"

namespace kvr::test {
namespace {

class AccessibilityTest : public WindowTest {
protected:
    // Without a desktop bridge Qt sends no accessibility events; the real client's test hears
    // them. Here the interfaces are asked directly.
    void SetUp() override {
        WindowTest::SetUp();
        plugAndRead();
    }

    // A control, or a scale, which its page makes beside the window's controls.
    QWidget* widget(const QString& name) {
        QWidget* w = find(name);
        return w ? w : window->findChild<QWidget*>(name);
    }
    QAccessibleInterface* of(const QString& name) {
        QWidget* w = widget(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        QAccessibleInterface* i = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        if (i == nullptr) ADD_FAILURE() << "no interface for " << name.toStdString();
        return i;
    }
    QString nameOf(const QString& control) { return of(control)->text(QAccessible::Name); }
    bool checked(const QString& control) { return of(control)->state().checked; }
    QAccessibleValueInterface* value(const QString& control) {
        return of(control)->valueInterface();
    }
    void press(const QString& control) {
        QAccessibleInterface* i = of(control);
        ASSERT_NE(i->actionInterface(), nullptr) << control.toStdString();
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press comes as the event loop turns, as a click from the desktop would.
        QCoreApplication::processEvents();
    }
};

struct Named {
    const char* control;
    QAccessible::Role role;
    const char* portuguese;
    const char* english;
};

// One control of each kind on each page: its caption, or what a control without one does.
const Named kNamed[] = {
    {"Btn_Apply_1", QAccessible::Button, "Aplicar", "Apply"},
    {"Btn_Web_1", QAccessible::Button, "Abrir o site", "Open the website"},
    {"Btn_Adv_1", QAccessible::RadioButton, "Avançado", "Advanced"},
    {"Key1", QAccessible::Button, "Botão Esquerdo", "Left Key"},
    {"Key_Media", QAccessible::MenuItem, "Função Mídia", "Media Fn"},
    {"Pnl_Main", QAccessible::PopupMenu, "", ""},
    {"lbl_DPI1", QAccessible::CheckBox, "DPI1", "DPI1"},
    {"Img_DPI2", QAccessible::RadioButton, "Nível atual DPI2", "Current level DPI2"},
    {"lbl_DPI2Value", QAccessible::Slider, "Resolução DPI2", "DPI2 resolution"},
    {"Trk_Spd", QAccessible::Slider, "Velocidade do Mouse", "Mouse Speed"},
    {"Edt_CPI1Color", QAccessible::EditableText, "Cor DPI1", "DPI1 colour"},
    {"lbl_LEDColorBre2", QAccessible::RadioButton, "Luz", "Light"},
    {"edt_RiseTime", QAccessible::EditableText, "Tempo de Subida", "Rise Time"},
    {"LB_PCMacroName", QAccessible::List, "Macros do PC", "PC macros"},
    {"IB_RecDelay", QAccessible::RadioButton, "Gravar Atraso", "Record Delay"},
    {"Btn_NewMacro", QAccessible::MenuItem, "Nova Macro", "New Macro"},
};

TEST_F(AccessibilityTest, RolesAndNamesFollowTheLanguageSwitch) {
    // The scales are made with their page, beside the window's own controls.
    find("Edt_CPI1Color");
    for (const Named& n : kNamed) {
        QAccessibleInterface* i = of(n.control);
        ASSERT_NE(i, nullptr) << n.control;
        EXPECT_EQ(i->role(), n.role) << n.control;
        EXPECT_EQ(i->text(QAccessible::Name), QString::fromUtf8(n.portuguese)) << n.control;
    }
    EXPECT_EQ(of("Key2")->text(QAccessible::Description), "Botão 2 do mouse");
    EXPECT_TRUE(checked("Btn_Lang1_1"));

    click("Btn_Lang2_1");
    for (const Named& n : kNamed)
        EXPECT_EQ(nameOf(n.control), QString::fromUtf8(n.english)) << n.control;
    EXPECT_EQ(of("Key2")->text(QAccessible::Description), "Mouse button 2");
    EXPECT_TRUE(checked("Btn_Lang2_3"));
    EXPECT_FALSE(checked("Btn_Lang1_3"));
}

TEST_F(AccessibilityTest, ChoicesAreCheckedAsThePagesShowThem) {
    click("Btn_Adv_1");
    EXPECT_TRUE(checked("Btn_Adv_2"));
    EXPECT_FALSE(checked("Btn_Main_2"));
    // The factory mouse uses four levels, the second of them now.
    EXPECT_TRUE(checked("Img_DPI2"));
    EXPECT_FALSE(checked("Img_DPI1"));
    EXPECT_TRUE(checked("lbl_DPI4"));
    EXPECT_FALSE(checked("lbl_DPI5"));
    click("lbl_DPI5");
    EXPECT_TRUE(checked("lbl_DPI5"));

    click("Btn_Macro_2");
    EXPECT_TRUE(checked("IB_RecDelay"));
    click("IB_NoDelay");
    EXPECT_TRUE(checked("IB_NoDelay"));
    EXPECT_FALSE(checked("IB_RecDelay"));
}

TEST_F(AccessibilityTest, AStepSliderFollowsClicksAndSetsTheLevelAsAClickDoes) {
    click("Btn_Adv_1");
    QAccessibleValueInterface* step = value("lbl_DPI2Value");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->maximumValue().toInt(), 8);

    click("Img_DPI2_7");
    EXPECT_EQ(step->currentValue().toInt(), 7);
    EXPECT_EQ(of("lbl_DPI2Value")->text(QAccessible::Value), label("lbl_DPI2Value")->text());

    step->setCurrentValue(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(picture("Img_DPI2_3"), "Bar2_E");
    EXPECT_EQ(picture("Img_DPI2_4"), "Bar2_D");
    EXPECT_EQ(step->currentValue().toInt(), 3);
}

TEST_F(AccessibilityTest, AScaleSliderSetsItsLevelThroughTheTrack) {
    click("Btn_Adv_1");
    QAccessibleValueInterface* speed = value("Trk_Spd");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->maximumValue().toInt(), 10);
    speed->setCurrentValue(7);
    QCoreApplication::processEvents();
    EXPECT_EQ(picture("Img_Spd7"), "Bar1_E");
    EXPECT_EQ(picture("Img_Spd8"), "Bar1_D");
    EXPECT_EQ(speed->currentValue().toInt(), 7);
}

TEST_F(AccessibilityTest, PressPicksAFunctionThroughTheMenusAsClicksDo) {
    press("Key2");
    EXPECT_TRUE(find("Pnl_Main")->isVisible());
    // A group entry opens its submenu, as the pointer coming over it does.
    press("Key_Media");
    press("Key_VolumePlus");
    EXPECT_EQ(label("Key2")->text(), "Volume +");
    EXPECT_FALSE(find("Pnl_Main")->isVisible());

    // The key combination dialog's field and picture-only close box have names too.
    press("Key3");
    press("Key_Assembly");
    QWidget* dialog = window->findChild<QWidget*>("IB_Close")->window();
    ASSERT_TRUE(dialog->isVisible());
    auto nameIn = [&](const char* control) {
        return QAccessible::queryAccessibleInterface(dialog->findChild<QWidget*>(control))
            ->text(QAccessible::Name);
    };
    EXPECT_EQ(nameIn("Edt_Assembly"), QString::fromUtf8("Botão de Montagem"));
    EXPECT_EQ(nameIn("IB_Close"), "Cancelar");
    dialog->close();
}

TEST_F(AccessibilityTest, APressDuringATransferWaitsForItsEnd) {
    window->ShowInputShields();
    press("Btn_Breath_1");
    EXPECT_TRUE(find("gbPage1")->isVisible());
    window->HideInputShields();
    QCoreApplication::processEvents();
    EXPECT_TRUE(find("gbPage3")->isVisible());
}

TEST_F(AccessibilityTest, AnOpenMenuKeepsAPressFromTheControlsBeneath) {
    press("Key1");
    QWidget* menu = find("Pnl_Main");
    ASSERT_TRUE(menu->isVisible());
    const QRect covered(menu->mapTo(window.get(), QPoint(0, 0)), menu->size());
    QStringList beneath, captions;
    for (int k = 1; k <= 9; ++k) {
        const QString key = QString("Key%1").arg(k);
        captions << label(key)->text();
        if (find(key)->isVisible() && covered.contains(centreInWindow(find(key)))) beneath << key;
    }
    ASSERT_FALSE(beneath.isEmpty()) << "the menu lies over no mouse button";
    // A press meant for a button under the menu would pick the menu entry there instead.
    for (const QString& key : beneath) press(key);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(label(QString("Key%1").arg(k))->text(), captions[k - 1]);
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(AccessibilityTest, TheHoverMarqueeLeavesTheNameStill) {
    enter("Btn_Apply_1");
    tickMarquee(3);
    EXPECT_NE(label("Btn_Apply_1")->text(), "Aplicar");
    EXPECT_EQ(nameOf("Btn_Apply_1"), "Aplicar");
    leave("Btn_Apply_1");
    EXPECT_EQ(nameOf("Btn_Apply_1"), "Aplicar");
    // Its caption is its name again: a language switch reaches it.
    click("Btn_Lang2_1");
    EXPECT_EQ(nameOf("Btn_Apply_1"), "Apply");
}

}  // namespace
}  // namespace kvr::test

// Qt's own texts (standard buttons, file dialogs) in the language the window shows.
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "gui/qt_texts.h"
#include "window_fixture.h"

namespace kvr::test {
namespace {

// Builds a message box with only a Cancel button, so the text Qt gives that standard button shows
// whichever translation is installed at the moment of the call.
QString cancelButtonText() {
    QMessageBox box(QMessageBox::Question, {}, {}, QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

QString lookInCaption(QWidget* owner) {
    QFileDialog dialog(owner);
    // Qt's own widget dialog is forced, since only it builds the labelled child widgets searched
    // for next; without the label an empty string comes back.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* caption = dialog.findChild<QLabel*>("lookInLabel");
    return caption ? caption->text() : QString();
}

TEST_F(WindowTest, QtsOwnTextsFollowTheLanguageButtons) {
    plugAndRead();
    // The window starts in Portuguese.
    EXPECT_EQ(cancelButtonText(), "Cancelar");
    EXPECT_EQ(lookInCaption(window.get()), "Procurar em:");
    // Each entry names a language button and the two texts expected after its click; the repeated
    // button checks that clicking the shown language again changes nothing.
    const struct {
        const char* button;
        const char* cancel;
        const char* lookIn;
    } switches[] = {{"Btn_Lang2_1", "Cancel", "Look in:"},
                    {"Btn_Lang1_1", "Cancelar", "Procurar em:"},
                    {"Btn_Lang1_1", "Cancelar", "Procurar em:"},
                    {"Btn_Lang2_1", "Cancel", "Look in:"},
                    {"Btn_Lang1_1", "Cancelar", "Procurar em:"}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.button);
        click(s.button);
        EXPECT_EQ(cancelButtonText(), s.cancel);
        EXPECT_EQ(lookInCaption(window.get()), s.lookIn);
    }
    // A closed window leaves Qt's texts as it found them.
    window.reset();
    EXPECT_EQ(cancelButtonText(), "Cancel");
}

TEST(QtTexts, WithoutQtsTranslationsItsTextsStayEnglish) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // With a folder holding no translations, following language 1 fails and language 2 is
    // accepted, and in both cases the Cancel text stays English.
    QtTexts texts(empty.path());
    EXPECT_FALSE(texts.follow(1));
    EXPECT_EQ(cancelButtonText(), "Cancel");
    EXPECT_TRUE(texts.follow(2));
    EXPECT_EQ(cancelButtonText(), "Cancel");
}

}  // namespace
}  // namespace kvr::test

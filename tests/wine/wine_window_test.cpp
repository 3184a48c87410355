// The window built for Windows, run under Wine on a private X server and driven by the pointer
// as the Linux program's tests drive it. Where each control lies is read from the same window
// laid out here. KVR5507_EXE names the Windows program and KVR_WINE the Wine loader (with
// WINEPREFIX, its prefix); without them these tests are skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "window_fixture.h"
// After Qt's headers: it brings Xlib's.
#include "program_driver.h"
#include <X11/Xutil.h>

namespace kvr {
namespace {

const QString kTitle = "KVR5507 Gaming Mouse v1.0";

// A path of this machine as the Windows program names it: Wine shows the root as drive Z.
QString windowsPath(const QString& path) { return "Z:" + QString(path).replace('/', '\\'); }

struct Finished {
    int exitCode = -1;
    QString out;
};

Finished run(const QString& command, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAll())};
}

class WineWindow : public test::WindowTest {
protected:
    void SetUp() override {
        exe_ = qEnvironmentVariable("KVR5507_EXE");
        wine_ = qEnvironmentVariable("KVR_WINE");
        if (exe_.isEmpty() || wine_.isEmpty())
            GTEST_SKIP() << "KVR5507_EXE and KVR_WINE name the Windows program and Wine";
        test::WindowTest::SetUp();
    }

    // Each test has Wine to itself: its processes end with the test, so the next one starts
    // Wine's desktop on its own X server.
    void TearDown() override {
        if (exe_.isEmpty()) return;
        test::WindowTest::TearDown();
        const QString server = QFileInfo(wine_).dir().filePath("wineserver");
        run(QFileInfo::exists(server) ? server : "wineserver", {"-k"}, wineEnv(""));
    }

    QProcessEnvironment wineEnv(const QString& display) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The Linux tests' choices are not the Windows program's.
        env.remove("QT_QPA_PLATFORM");
        env.insert("WINEDEBUG", "-all");
        if (!display.isEmpty()) env.insert("DISPLAY", display);
        return env;
    }

    // The registry of Wine's prefix, through Wine's own reg command.
    Finished reg(const QStringList& args) {
        return run(wine_, QStringList{"reg"} + args, wineEnv(""));
    }

    // Whether the window shows a lit scale segment (red) at the point.
    static bool litAt(test::XvfbServer& x, Window w, QPoint p) {
        XImage* image = XGetImage(x.display(), w, p.x(), p.y(), 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        const int red = int((pixel >> 16) & 0xFF), green = int((pixel >> 8) & 0xFF);
        return red > green + 60;
    }

    QString exe_;
    QString wine_;
};

// The Windows program on a factory mouse file, on its own X server.
struct WineProgramOnFactoryMouse {
    WineProgramOnFactoryMouse(const QString& wine, const QString& exe,
                              const QProcessEnvironment& env)
        : file(dir.filePath("mouse.bin")) {
        if (!test::writeFactoryMouseFile(file) || !x.ok()) return;
        QProcessEnvironment withDisplay = env;
        withDisplay.insert("DISPLAY", x.displayName());
        window = test::startAndWaitForRead(program, x, wine,
                                           {exe, "--emulate=" + windowsPath(file)}, withDisplay);
    }
    ~WineProgramOnFactoryMouse() {
        program.kill();
        program.waitForFinished();
    }
    QTemporaryDir dir;
    QString file;
    test::XvfbServer x;
    QProcess program;
    Window window = 0;
};

// Both builds draw the window from the same pictures; only the text may differ, as each system
// renders its fonts its own way. A pixel counts as different when a colour channel or the
// see-through mask differs by more than a font's smoothing does at an edge.
TEST_F(WineWindow, ScreenshotMatchesTheLinuxBuildApartFromFontRendering) {
    QTemporaryDir dir;
    const QString linuxShot = dir.filePath("linux.png");
    const QString windowsShot = dir.filePath("windows.png");
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    const Finished onLinux =
        run(QStringLiteral(KVR5507_BINARY),
            {"--emulate=" + dir.filePath("linux.bin"), "--screenshot", linuxShot}, offscreen);
    ASSERT_EQ(onLinux.exitCode, 0) << onLinux.out.toStdString();

    test::XvfbServer x;
    ASSERT_TRUE(x.ok());
    const Finished onWine = run(wine_,
                                {exe_, "--emulate=" + windowsPath(dir.filePath("windows.bin")),
                                 "--screenshot", windowsPath(windowsShot)},
                                wineEnv(x.displayName()));
    ASSERT_EQ(onWine.exitCode, 0) << onWine.out.toStdString();

    const QImage a = QImage(linuxShot).convertToFormat(QImage::Format_ARGB32);
    const QImage b = QImage(windowsShot).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(b.isNull()) << "the Windows program wrote no picture";
    ASSERT_EQ(a.size(), b.size());
    QImage diff(a.size(), QImage::Format_RGB32);
    diff.fill(Qt::black);
    int differing = 0, maskDiffering = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x0 = 0; x0 < a.width(); ++x0) {
            const QRgb p = a.pixel(x0, y), q = b.pixel(x0, y);
            if ((qAlpha(p) == 0) != (qAlpha(q) == 0)) ++maskDiffering;
            if (qAlpha(p) == 0 && qAlpha(q) == 0) continue;
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d > 48) {
                ++differing;
                diff.setPixel(x0, y, qRgb(255, 255, 255));
            }
        }
    }
    // Kept for a look when the pictures part: white where they differ.
    const QString kept = qEnvironmentVariable("KVR_WINE_SHOTS");
    if (!kept.isEmpty()) {
        QDir().mkpath(kept);
        QFile::copy(linuxShot, kept + "/linux.png");
        QFile::copy(windowsShot, kept + "/windows.png");
        diff.save(kept + "/difference.png");
    }
    EXPECT_EQ(maskDiffering, 0) << "the window's outline differs";
    // The window's text covers well under a tenth of it; a page drawn wrongly or not at all
    // differs in far more.
    const int total = a.width() * a.height();
    EXPECT_LT(differing, total / 40) << differing << " of " << total << " pixels differ";
}

TEST_F(WineWindow, PageButtonsAndApplyByPointerWriteTheMouse) {
    plugAndRead();
    // Where the controls lie, from the same window laid out here.
    click("Btn_Adv_1");
    const QPoint adv = test::centreOf(find("Btn_Adv_1"));
    click("Btn_Main_2");
    const QPoint main = test::centreOf(find("Btn_Main_2"));
    click("Btn_Breath_1");
    const QPoint breath = test::centreOf(find("Btn_Breath_1"));
    std::vector<QPoint> choices;
    for (const QString c : {"lbl_MCPIOn", "lbl_LEDKeyOn", "lbl_LEDColorBre1"}) {
        ASSERT_TRUE(find(c)->isVisible()) << c.toStdString();
        choices.push_back(test::centreOf(find(c)));
    }
    const QPoint apply = test::centreOf(find("Btn_Apply_1"));

    WineProgramOnFactoryMouse program(wine_, exe_, wineEnv(""));
    ASSERT_NE(program.window, 0u) << "the Windows program's window did not show under Wine";
    test::XvfbServer& x = program.x;
    const Window w = program.window;
    test::XdoTool xdo(x.displayName());
    auto clickAt = [&](QPoint p) {
        ASSERT_TRUE(xdo.pointAt(w, p, true));
        ASSERT_TRUE(x.roundTrip(w, std::chrono::seconds(10)));
    };
    const QByteArray factory = test::readFile(program.file);
    clickAt(adv);
    clickAt(main);
    clickAt(breath);
    for (const QPoint& p : choices) clickAt(p);
    clickAt(apply);
    ASSERT_TRUE(x.waitUntil([&] { return test::readFile(program.file) != factory; },
                            std::chrono::seconds(20)))
        << "Apply wrote nothing";

    // The Linux command line reads what the Windows window wrote.
    const Finished shown =
        run(QStringLiteral(KVR5507CTL_BINARY), {"--emulate=" + program.file, "--json", "show"},
            QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(shown.exitCode, 0) << shown.out.toStdString();
    for (const char* expected :
         {R"("mcpi": "on")", R"("effect": "on")", R"("mode": "breathing-1")"})
        EXPECT_TRUE(shown.out.contains(expected)) << expected << "\n" << shown.out.toStdString();
}

// The pointer settings live in the user's "Control Panel" keys: the Advanced page shows what
// they hold and Apply writes them back.
TEST_F(WineWindow, AdvancedPageReadsAndWritesTheRegistryPointerSettings) {
    const QString mouseKey = R"(HKCU\Control Panel\Mouse)";
    const QString desktopKey = R"(HKCU\Control Panel\Desktop)";
    ASSERT_EQ(reg({"add", desktopKey, "/v", "WheelScrollLines", "/t", "REG_SZ", "/d", "7", "/f"})
                  .exitCode,
              0);
    ASSERT_EQ(
        reg({"add", mouseKey, "/v", "MouseSensitivity", "/t", "REG_SZ", "/d", "10", "/f"}).exitCode,
        0);

    plugAndRead();
    click("Btn_Adv_1");
    const QPoint adv = test::centreOf(find("Btn_Adv_1"));
    const QPoint scroll7 = test::centreOf(find("Img_ScrSpd7"));
    const QPoint scroll8 = test::centreOf(find("Img_ScrSpd8"));
    const QPoint speed3 = test::centreOf(find("Img_Spd3"));
    const QPoint apply = test::centreOf(find("Btn_Apply_2"));

    WineProgramOnFactoryMouse program(wine_, exe_, wineEnv(""));
    ASSERT_NE(program.window, 0u) << "the Windows program's window did not show under Wine";
    test::XvfbServer& x = program.x;
    const Window w = program.window;
    test::XdoTool xdo(x.displayName());
    auto clickAt = [&](QPoint p) {
        ASSERT_TRUE(xdo.pointAt(w, p, true));
        ASSERT_TRUE(x.roundTrip(w, std::chrono::seconds(10)));
    };
    clickAt(adv);
    EXPECT_TRUE(litAt(x, w, scroll7)) << "seven scroll lines in the registry";
    EXPECT_FALSE(litAt(x, w, scroll8));

    clickAt(speed3);
    clickAt(apply);
    auto sensitivity = [&] {
        const Finished q = reg({"query", mouseKey, "/v", "MouseSensitivity"});
        const QRegularExpressionMatch m =
            QRegularExpression(R"(MouseSensitivity\s+REG_SZ\s+(\d+))").match(q.out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    ASSERT_TRUE(x.waitUntil([&] { return sensitivity() == 4; }, std::chrono::seconds(20)))
        << "MouseSensitivity is " << sensitivity();
}

// A second start finds the running window by its own mark, brings it back and opens none.
TEST_F(WineWindow, SecondStartRaisesTheRunningWindowAndEnds) {
    WineProgramOnFactoryMouse first(wine_, exe_, wineEnv(""));
    ASSERT_NE(first.window, 0u) << "the Windows program's window did not show under Wine";
    test::XvfbServer& x = first.x;
    QProcess second;
    second.setProcessEnvironment(wineEnv(x.displayName()));
    second.start(wine_, {exe_, "--emulate=" + windowsPath(first.file)});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(x.countWindowsTitled(kTitle), 1);
    EXPECT_TRUE(x.roundTrip(first.window, std::chrono::seconds(10)));
    EXPECT_TRUE(x.isViewable(first.window));
}

}  // namespace
}  // namespace kvr

// On a machine whose generic sans-serif face is a typewriter face (a minimal system with only the
// Liberation faces can be set up that way), the menus and message boxes still read in the window's
// face, as the controls do.
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include "MessageBoxes.h"
#include "WindowFixture.h"

namespace {
// Set in the child process that runs the checks under the configuration below.
constexpr const char* kUnderMonospaceSans = "TAMBERLOW_TEST_MONOSPACE_SANS";

// Only the Liberation faces, a family that names no generic one falls back to sans-serif (as the
// system's rules do), and sans-serif is Liberation Mono.
std::string MonospaceSansConfiguration(const TempFolder& folder) {
    return R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <cachedir>)" +
           folder / "cache" + R"(</cachedir>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <alias binding="strong">
    <family>sans-serif</family>
    <prefer><family>Liberation Mono</family></prefer>
  </alias>
</fontconfig>
)";
}

std::string FaceOf(const QFont& font) {
    return QFontInfo(font).family().toStdString();
}

using WindowFaceTest = WindowTest;
}  // namespace

TEST_F(WindowFaceTest, MenusAndBoxesReadInTheWindowsFaceWhateverSansSerifIs) {
    if (!qEnvironmentVariableIsSet(kUnderMonospaceSans)) {
        // Qt reads the face configuration once, as the application starts: the checks run in
        // this program started again under the configuration.
        TempFolder fonts;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            "FONTCONFIG_FILE",
            QString::fromStdString(fonts.Write("fonts.conf", MonospaceSansConfiguration(fonts))));
        environment.insert(kUnderMonospaceSans, "1");
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2")
                         .arg(QString::fromLatin1(test->test_suite_name()),
                              QString::fromLatin1(test->name()))});
        ASSERT_TRUE(child.waitForFinished(100000));
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }

    const std::string monospace = "Liberation Mono";
    ASSERT_EQ(FaceOf(QFontDatabase::systemFont(QFontDatabase::GeneralFont)), monospace)
        << "the configuration makes the general face a typewriter face";
    Start();
    Form1->Show();
    QApplication::setActiveWindow(Form1->Widget());
    const std::string windowFace = FaceOf(Form1->Font()->ToQFont());
    ASSERT_NE(windowFace, monospace);
    EXPECT_EQ(FaceOf(Form1->RefSetOKlabel->Font()->ToQFont()), "Liberation Sans") << "Arial";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    auto* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(file, nullptr) << "Alt+F opens the File menu";
    ASSERT_EQ(file->actions().size(), 2);
    for (QAction* item : file->actions())
        EXPECT_EQ(FaceOf(item->font().resolve(file->font())), windowFace)
            << item->text().toStdString();
    QTest::keyClick(file, Qt::Key_Escape);

    const std::string missing = appData / "missing";
    setenv("APPDATA", missing.c_str(), 1);
    BoxCloser closer;
    AppendLog("Set,x\n");
    ASSERT_EQ(closer.Boxes().size(), 1u);
    EXPECT_EQ(closer.Boxes()[0].text, "Log file cannot be opened or created!");
    EXPECT_EQ(closer.Boxes()[0].face, windowFace);
}

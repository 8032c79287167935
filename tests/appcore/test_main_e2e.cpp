#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The built program starts without a display, reads the settings from a fresh home folder,
// fills its texts and ends by itself with exit code 0; a start-up failure would instead wait
// on its critical box until the time limit.
TEST(Startup, TheProgramStartsAndEndsCleanly) {
    const QString program = QStringLiteral(ULM_APP_EXE);
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, QStringList());
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        FAIL() << "the program did not end";
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QDir(home.filePath(".Cindovane")).exists())
        << "the settings folder was not made in " << home.path().toStdString();
}

} // namespace

/*
 * Checks two ways the program reports events: messageHandler, which prints Qt messages to standard
 * output, and showException, which turns an exception into a message box. The handler is observed
 * through a pipe: handled() points standard output at the write end for one call, then drain()
 * collects the text. A fatal message ends its process, so that case runs in a forked child while
 * the parent reads the pipe. For exceptions, answerBoxes() runs the call and returns the boxes it
 * saw, which are compared with texts from the message catalogue.
 */
#include "appcore/MessageCatalog.h"
#include "appcore/MessageHandler.h"

#include "MessageBoxAnswerer.h"
#include "OffscreenApplication.h"
#include "TemporaryHome.h"
#include "geometry/StdoutRedirect.h"

#include <QMessageBox>
#include <cstdio>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Everything left to read from fd, which is then closed.
std::string drain(int fd) {
    std::string out;
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    close(fd);
    return out;
}

// What the handler writes to standard output for one message.
std::string handled(QtMsgType type, const QString& message) {
    int fds[2];
    if (pipe(fds) != 0)
        return "<no pipe>";
    {
        StdoutRedirect redirect(fds[1]);
        messageHandler(type, QMessageLogContext(), message);
    }
    // read() reports the end only once the last write end is closed, so this must come before
    // drain() or its loop would wait forever. Nothing reads during the call, so the message has to
    // fit into the pipe.
    close(fds[1]);
    return drain(fds[0]);
}

// A message is dropped by how it starts, whatever its type: the third case lacks the closing quote
// and is still dropped, while a leading blank, a small "n" or a missing full stop lets it through.
// The "%s" case shows that the text is not used as a format.
TEST(MessageHandler, DropsOnlyTheLinkersNoErrorsNotice) {
    const struct {
        QtMsgType type;
        const char* message;
        bool printed;
    } cases[] = {
        {QtWarningMsg, "QGLShader::link: \"No errors.\"", false},
        {QtWarningMsg, "QGLShader::link: \"No errors. But a note.\"", false},
        {QtDebugMsg, "QGLShader::link: \"No errors.", false},
        {QtWarningMsg, "QGLShader::link: \"no errors.\"", true},
        {QtWarningMsg, " QGLShader::link: \"No errors.\"", true},
        {QtWarningMsg, "QGLShader::link: \"No errors", true},
        {QtWarningMsg, "QGLShader::link: \"Error: 0:1: syntax\"", true},
        {QtDebugMsg, "debug text", true},
        {QtInfoMsg, "info text", true},
        {QtCriticalMsg, "critical text %s", true},
        {QtWarningMsg, "", true},
    };
    for (const auto& c : cases) {
        const std::string expected = c.printed ? std::string(c.message) + "\n" : "";
        EXPECT_EQ(handled(c.type, QString::fromUtf8(c.message)), expected) << c.message;
    }
}

// Qt ends the process after a fatal message; the message must still reach standard output,
// even when that is a pipe and fully buffered.
TEST(MessageHandler, AFatalMessageIsWrittenBeforeTheProcessEnds) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Text still buffered at the fork would be copied into the child and could turn up in the pipe
    // ahead of the fatal message.
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        static char buffer[4096];
        setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
        qInstallMessageHandler(messageHandler);
        qFatal("fatal %s", "text");
        // Reached only if qFatal() returns; the parent then sees exit code 0 and fails the test.
        _exit(0);
    }
    close(fds[1]);
    const std::string out = drain(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(out, "fatal text\n");
}

// Has its own what() so that the test can tell an exact std::bad_alloc, shown with the catalogue
// text, from a derived type, shown with its own words.
struct ChildOfBadAlloc : std::bad_alloc {
    const char* what() const noexcept override { return "child of bad_alloc"; }
};

TEST(ShowException, ShowsOneCriticalBoxWithTheChosenText) {
    useTemporaryHome();
    ensureOffscreenApplication();
    ASSERT_EQ(MessageCatalog::text(8), "Error");

    const std::bad_alloc badAlloc;
    const ChildOfBadAlloc child;
    const std::runtime_error shareFailed("Create opengl share context failed!");
    const std::logic_error utf8("caf\xc3\xa9");
    const struct {
        const char* what;
        const std::exception* e;
        QString text;
    } cases[] = {
        {"not a standard exception", nullptr, MessageCatalog::text(260)},
        {"bad_alloc", &badAlloc, MessageCatalog::text(245)},
        {"derived from bad_alloc", &child, "child of bad_alloc"},
        {"runtime_error", &shareFailed, "Create opengl share context failed!"},
        {"UTF-8 what()", &utf8, QString::fromUtf8("caf\xc3\xa9")},
    };
    EXPECT_EQ(MessageCatalog::text(260), "Unknown error!");
    EXPECT_EQ(MessageCatalog::text(245), "Out of memory!");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<BoxSeen> boxes = answerBoxes([&] { showException(c.e); });
        ASSERT_EQ(boxes.size(), 1u);
        const BoxSeen& seen = boxes[0];
        EXPECT_EQ(seen.title, MessageCatalog::text(8));
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

} // namespace

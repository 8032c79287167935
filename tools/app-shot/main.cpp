// Starts a program under the current X display, waits for its window, lets it show for a
// while, saves a screenshot of the window and ends the program.
//
//   app-shot --out PNG [--title REGEX] [--seconds N] -- PROGRAM [ARG...]
#include "AppDriver.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString out;
    QString title = "^Ulmasquire - ";
    int seconds = 5;
    QStringList command;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--" && i + 1 < args.size()) {
            command = args.mid(i + 1);
            break;
        }
        if (i + 1 >= args.size())
            break;
        if (args[i] == "--out")
            out = args[++i];
        else if (args[i] == "--title")
            title = args[++i];
        else if (args[i] == "--seconds")
            seconds = args[++i].toInt();
    }
    if (out.isEmpty() || command.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: app-shot --out PNG [--title REGEX] [--seconds N] -- PROGRAM [ARG...]\n");
        return 2;
    }

    AppDriver driver(QDir::homePath());
    if (!driver.start(command.first(), command.mid(1))) {
        std::fprintf(stderr, "app-shot: cannot start %s\n", qPrintable(command.first()));
        return 1;
    }
    const qulonglong window = AppDriver::findWindow(title, 60000);
    if (!window) {
        std::fprintf(stderr, "app-shot: no window titled '%s' appeared\n", qPrintable(title));
        return 1;
    }
    QThread::msleep(1000UL * qMax(seconds, 0));
    // The whole screen: the window and any box it opened over itself.
    const QImage shot = AppDriver::shot(0);
    if (!shot.save(out)) {
        std::fprintf(stderr, "app-shot: cannot write %s\n", qPrintable(out));
        return 1;
    }
    driver.process().terminate();
    driver.waitForExit(10000);
    return 0;
}

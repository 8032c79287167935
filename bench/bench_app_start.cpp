// The program's start as a user meets it: the time from starting the process with a model of
// 1,000,000 triangles on its command line to the first frame of its window that shows the
// model, and the program's peak resident memory by then. Runs under the caller's X display
// (Xvfb with Mesa's software renderer), on the processors the caller allows.
//
//   bench_app_start [FILE]
#include "AppDriver.h"
#include "BenchMesh.h"
#include "BenchUtil.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// The resident-memory high-water mark of a process, in MiB; 0 when unknown.
double peakRssMiB(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bench::matchRendererThreadsToAffinity();
    bench::InputFile input;
    // 70 mm in radius and lifted onto the plate, so that no placement question comes up.
    if (!bench::prepareInput(
            argc, argv, "bench_app_start_sphere.stl",
            [](const std::string& path) { return bench::writeSphereStl(path, 70.0f, 70.0f); },
            input))
        return 1;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QTemporaryDir home;
    const QString program = QStringLiteral(ULM_APP_EXE);

    // The empty window first: the picture without the model, to tell the model's frame by.
    QImage empty;
    {
        AppDriver driver(home.path());
        bench::Stopwatch watch;
        if (!driver.start(program, {}))
            return 1;
        const qulonglong window = AppDriver::findWindow("^Ulmasquire - ");
        if (!window) {
            std::fprintf(stderr, "the program showed no window\n");
            return 1;
        }
        bench::printFigure("empty_window_s", watch.seconds(), "s");
        empty = AppDriver::settledShot(window);
        driver.process().terminate();
        driver.waitForExit();
    }

    AppDriver driver(home.path());
    bench::Stopwatch watch;
    if (!driver.start(program, {QString::fromStdString(input.path)}))
        return 1;
    const qulonglong window = AppDriver::findWindow("^Ulmasquire - ", 60000);
    double seconds = -1;
    while (window && watch.seconds() < 60) {
        if (AppDriver::showsMore(empty, AppDriver::shot(window))) {
            seconds = watch.seconds();
            break;
        }
        QThread::msleep(10);
    }
    if (seconds < 0) {
        std::fprintf(stderr, "the model did not show within 60 s\n");
        return 1;
    }
    bench::printFigure("start_s", seconds, "s");
    bench::printFigure("peak_rss_mb", peakRssMiB(driver.process().processId()), "MB");
    driver.process().terminate();
    driver.waitForExit();
    input.removeGenerated();
    return 0;
}

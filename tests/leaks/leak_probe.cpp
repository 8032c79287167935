// Leaks 4 KB from a timer slot, as a slot, job or dialog of ours could. The leak check of the
// test build must report it: a suppression that covers the Qt libraries as a whole would hide
// every leak made from inside an event handler.

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <cstring>

namespace {

// Written through a volatile pointer so that the compiler keeps the allocation.
void* volatile sink = nullptr;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] {
        sink = std::malloc(4096);
        std::memset(sink, 1, 4096);
        sink = nullptr;
        QCoreApplication::quit();
    });
    return app.exec();
}

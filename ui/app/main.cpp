/*
 * Starts the application, shows the main window and runs the event loop until it ends. An
 * exception that reaches main() is reported through showException(), and the exit code is then 0.
 */
#include "appcore/MessageHandler.h"
#include "appcore/TaskMgr.h"
#include "ui/kit/UiImages.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv) {
    // Installed before QApplication exists, so that messages from its construction are handled
    // too.
    qInstallMessageHandler(messageHandler);
    int result = 0;
    {
        QApplication application(argc, argv);
        initUiImages();
        try {
            auto* window = new MainWindow(application.arguments().mid(1));
            window->show();
            result = application.exec();
            delete window;
        } catch (const std::exception& e) {
            showException(&e);
            result = 0;
        } catch (...) {
            showException(nullptr);
            result = 0;
        }
        // The long-lived jobs are static objects: no job may still run when they go.
        TaskMgr::instance()->stop();
    }
    return result;
}

#include "ui/core/AppSettings.h"
#include "ui/core/MessageCatalog.h"
#include "ui/core/MessageHandler.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv) {
    qInstallMessageHandler(messageHandler);
    QApplication application(argc, argv);
    try {
        AppSettings::instance();
        MessageCatalog::instance();
        return 0;
    } catch (const std::exception& e) {
        showException(&e);
    } catch (...) {
        showException(nullptr);
    }
    return 0;
}

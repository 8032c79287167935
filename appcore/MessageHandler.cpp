#include "appcore/MessageHandler.h"

#include "appcore/MessageCatalog.h"

#include <QMessageBox>
#include <cstdio>
#include <new>
#include <typeinfo>

namespace {

// "QGLShader::link:", a blank, a double quote and "No errors.": 28 characters.
const QLatin1String kLinkedWithoutErrors("QGLShader::link: \"No errors.");

} // namespace

void messageHandler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(kLinkedWithoutErrors, Qt::CaseSensitive))
        return;
    std::fprintf(stdout, "%s\n", message.toLocal8Bit().constData());
    // Qt aborts after a fatal message; what is still buffered would be lost with it.
    std::fflush(stdout);
}

void showException(const std::exception* e) {
    QString text;
    if (!e)
        text = MessageCatalog::text(260);
    else if (typeid(*e) == typeid(std::bad_alloc))
        text = MessageCatalog::text(245);
    else
        text = QString::fromUtf8(e->what());
    QMessageBox::critical(nullptr, MessageCatalog::text(8), text, QMessageBox::Ok,
                          QMessageBox::NoButton);
}

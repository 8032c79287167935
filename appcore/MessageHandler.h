#pragma once

#include <QString>
#include <QtGlobal>
#include <exception>

// The process-wide Qt message handler, installed with qInstallMessageHandler before anything
// else runs. Writes every message, whatever its type, to standard output as one line, except
// the shader linker's notice that linking produced no errors, which it drops. Safe from any
// thread.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Shows the critical box for an exception that ended start-up or the event loop: for a null
// pointer (an exception of no standard type) "Unknown error!", for exactly std::bad_alloc
// "Out of memory!", for any other standard exception its what() text.
void showException(const std::exception* e);

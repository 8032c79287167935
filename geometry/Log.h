#pragma once

// Prints "[sourceFile, line]: " and then the formatted message on standard output. No line
// break is added: messages end in "\n" themselves. A source file inside the repository is
// named by its path relative to the repository, so callers pass __FILE__. Returns the length
// of the message part.
int printLog(const char* sourceFile, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

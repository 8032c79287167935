#pragma once

#include <string>

// Opens path for reading only when it names a regular file (links followed). A FIFO, device
// or folder is refused at once instead of blocking the reader for ever. Returns a blocking
// descriptor that the caller closes, or -1 with *error naming the cause.
int openRegularFile(const std::string& path, std::string* error);

#pragma once

#include <ctime>
#include <string>

std::string toUpperCase(std::string text);
std::string toLowerCase(std::string text);

// In place: trimLeft moves the text after the leading blanks and tabs to the start of the
// buffer, trimRight ends it after its last byte that is neither. All return the buffer.
char* trimLeft(char* text);
char* trimRight(char* text);
char* trim(char* text);

// "%Y%m%d %I:%M:%S" of the local time now, as written into file headers.
std::string timestampString();
std::string timestampString(const std::tm& localTime);

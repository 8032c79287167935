#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

// Path and text helpers shared by the application core and the windows. They keep no state
// and may run on any thread.

// dir + name, with QDir::separator() between them unless dir already ends in "/" or "\".
QString joinPath(const QString& dir, const QString& name);
// dir + a + separator + b, with a separator after dir unless it already ends in one.
QString joinPath(const QString& dir, const QString& a, const QString& b);
// dir followed by every part, each after a separator except a first part after a dir that
// already ends in one. A null part ends the list early.
QString joinPath(const QString& dir, std::initializer_list<const char*> parts);

// "*.stl *.obj " for {"stl", "obj"}: every pattern followed by one blank; empty for none.
QString makeFilter(const QStringList& suffixes);

// The translation of text in the context "def", for texts outside the message catalog.
QString trDef(const QString& text);

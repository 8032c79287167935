#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>

// Makes home the user's home and temporary folder, with a settings file that chooses the
// language, before the settings and the catalog are first used.
inline void useHomeWithLanguage(const QString& home, const char* language) {
    ASSERT_EQ(::setenv("HOME", QFile::encodeName(home).constData(), 1), 0);
    ASSERT_EQ(::setenv("TMPDIR", QFile::encodeName(home).constData(), 1), 0);
    ASSERT_TRUE(QDir(home).mkdir(".Cindovane"));
    QSettings config(QDir(home).filePath(".Cindovane/config"), QSettings::IniFormat);
    config.setValue("version", "1.06");
    config.setValue("general/language", language);
}

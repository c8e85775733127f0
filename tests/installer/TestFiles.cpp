/*
 * Reads and writes whole files for the tests; a file that cannot be written is a test failure,
 * while one that cannot be read gives the same empty result as an empty file.
 */
#include "TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

void writeFile(const QString& file, const QByteArray& content)
{
    QFile output(file);
    ASSERT_TRUE(output.open(QIODevice::WriteOnly)) << file.toStdString();
    output.write(content);
}

QByteArray readFile(const QString& file)
{
    QFile input(file);
    return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
}

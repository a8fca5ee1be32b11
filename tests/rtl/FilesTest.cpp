/*
 * Checks rtl::FileExists against a temporary folder holding two regular files, a link to one of
 * them, a dangling link and a subfolder. The entries are made first, then a table pairs each path
 * with the expected answer.
 */
#include "rtl/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FileExists, TellsFilesFromEverythingElse)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Tarnok.gdb"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString star = dir.filePath(QStringLiteral("a*?.gdb"));
    QFile s(star);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.close();
    ASSERT_TRUE(QFile::link(file, dir.filePath(QStringLiteral("link.gdb"))));
    // The link is created although its target is not there; its case expects false, so the answer
    // must come from the target, not from the link.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    const struct {
        QString path;
        bool exists;
    } cases[] = {
        {file, true},
        {dir.filePath(QStringLiteral("link.gdb")), true},
        {star, true},                                          // '*' and '?' are plain characters
        {dir.filePath(QStringLiteral("*.gdb")), false},        // no wildcard search
        {dir.filePath(QStringLiteral("dangling")), false},
        {dir.filePath(QStringLiteral("sub")), false},
        {dir.filePath(QStringLiteral("missing.gdb")), false},
        {QString(), false},
    };
    // The path is printed on a mismatch, since the cases share one assertion.
    for (const auto& c : cases)
        EXPECT_EQ(rtl::FileExists(c.path), c.exists) << c.path.toStdString();
}

} // namespace

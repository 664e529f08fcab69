#pragma once
// A full disk for real: a tmpfs of a few kilobytes mounted over a temporary folder (root
// only), unmounted when it goes.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SmallFileSystem final
{
public:
    SmallFileSystem();
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString problem() const { return m_problem; }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    QStringList files() const;

    // Writes the file `name` until the file system has no room left; false if it never filled up.
    bool fillUp(const QString &name) const;

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_problem;
};

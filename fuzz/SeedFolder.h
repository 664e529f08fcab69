#pragma once
// The main of a seed writer: each seed, a name and its bytes, as a file of the folder that
// the one argument names.

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <utility>
#include <vector>

inline int WriteSeedFolder(int argc, char **argv, const std::vector<std::pair<const char *, QByteArray>> &seeds)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    for (const auto &[name, bytes] : seeds) {
        QFile out(dir.filePath(QString::fromLatin1(name)));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}

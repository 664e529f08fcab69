#pragma once
// A string in a cdrdao TOC file, quoted so that cdrdao reads back exactly the bytes given.

#include <QByteArray>
#include <QByteArrayView>

// cdrdao's lexer keeps at most 1999 characters of one token, the size of its buffer less
// one, and drops the rest; no run of plain characters in a string may come near that.
inline constexpr qsizetype LongestTocStringRun = 1000;

// `bytes` between double quotes. Printable ASCII stands as it is, save the double quote
// and the backslash; every other byte, and one byte after each LongestTocStringRun plain
// characters, is a three-digit octal escape. The result is printable ASCII only. A NUL
// byte cannot be written: cdrdao ends its strings there.
QByteArray TocString(QByteArrayView bytes);

#pragma once
// A string of a TOC file read back as cdrdao 1.2.4 reads it, written from its grammar
// (trackdb/TocParser.g: the STRING lexical class and the rules string and stringEmpty),
// so the strings the program writes are checked against the reader, not against the writer.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <utility>
#include <vector>

struct TocStringRead
{
    QByteArray bytes;
    qsizetype end = 0; // just past the closing quote
};

// The string that opens with the double quote at the start of `text`. None where cdrdao
// stops with an error: no opening quote, a tab, a line break or the end of the text before
// the closing quote, a NUL byte, or an empty string where one is required (a file name).
std::optional<TocStringRead> ReadTocString(QByteArrayView text, bool emptyAllowed = false);

// Names of every kind the string syntax treats apart, each with a short tag: the cases of
// the tests, and the fuzzer's seeds.
std::vector<std::pair<const char *, QByteArray>> TocStringCases();

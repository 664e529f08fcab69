#include "TocStringReader.h"

namespace {

// The lexer (TocLexer, bufsize 2000) keeps this much of a token's text and drops the rest.
constexpr qsizetype KeptTokenText = 1999;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "~[\\\n\"\t ]*": anything but a backslash, a line break, a quote, a tab or a space.
bool inPlainRun(char c)
{
    return c != '\\' && c != '\n' && c != '"' && c != '\t' && c != ' ' && c != '\0';
}

// StringOctal's value: strtol(text + 1, NULL, 8) stored in a char, so the octal digits up
// to the first 8 or 9, and only the low byte of that.
char octalValue(QByteArrayView digits)
{
    int value = 0;
    for (const char digit : digits) {
        if (digit > '7')
            break;
        value = value * 8 + (digit - '0');
    }
    return char(value & 0xFF);
}

qsizetype runLength(QByteArrayView text, qsizetype from, bool (*belongs)(char))
{
    qsizetype end = from;
    while (end < text.size() && belongs(text[end]))
        ++end;
    return end - from;
}

} // namespace

std::optional<TocStringRead> ReadTocString(QByteArrayView text, bool emptyAllowed)
{
    if (text.isEmpty() || text[0] != '"')
        return std::nullopt;
    TocStringRead read;
    int tokens = 0;
    for (qsizetype pos = 1; pos < text.size(); ++tokens) {
        const char c = text[pos];
        const QByteArrayView rest = text.sliced(pos);
        if (c == '"') { // EndString
            if (tokens == 0 && !emptyAllowed)
                return std::nullopt;
            read.end = pos + 1;
            return read;
        }
        // The longest match wins: \ddd over \" over a lone backslash.
        if (c == '\\' && rest.size() >= 4 && isDigit(rest[1]) && isDigit(rest[2]) && isDigit(rest[3])) {
            // A NUL adds nothing: the parser joins C strings.
            if (const char byte = octalValue(rest.sliced(1, 3)); byte != '\0')
                read.bytes += byte;
            pos += 4;
        } else if (c == '\\' && rest.size() >= 2 && rest[1] == '"') {
            read.bytes += '"';
            pos += 2;
        } else if (c == '\\') {
            read.bytes += '\\';
            pos += 1;
        } else {
            const qsizetype length = c == ' ' ? runLength(text, pos, [](char s) { return s == ' '; })
                                              : runLength(text, pos, inPlainRun);
            if (length == 0) // a tab, a line break or a NUL: no token matches
                return std::nullopt;
            read.bytes += rest.first(std::min(length, KeptTokenText));
            pos += length;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<const char *, QByteArray>> TocStringCases()
{
    return {
        {"plain", "/music/a.wav"},           {"double_quote", "say \"hi\""},
        {"backslashes", "a\\b\\\"c\\"},      {"backslash_digits", "\\123\\9\\07"},
        {"spaces", "  two  spaces  "},       {"utf8", "caf\xC3\xA9 \xE5\xA4\x9C\xE3\x81\xAE\xE6\xAD\x8C"},
        {"not_utf8", "\xFF\x8B\xC8\x80"},    {"controls", "a\tb\nc\rd\x7F\x01"},
        {"long_run", QByteArray(5000, 'x')}, {"long_spaces", QByteArray(2100, ' ')},
    };
}

#pragma once
// Integers typed by the user, read the way the options dialog has always read them.

#include <QStringView>
#include <QtGlobal>

#include <optional>

// Leading spaces, an optional sign, then decimal digits or hexadecimal digits after
// "$", "x" or "0x". None for anything else: nothing left after the prefix, trailing
// characters, or a value beyond 32 bits. Hexadecimal wraps into the negative half,
// as a 32-bit register would.
std::optional<qint32> ParseInteger(QStringView text);

#pragma once
// The seconds skip play plays at the start and at the end of a song, as the options
// dialog takes them from its fields.

#include <QStringView>

#include <optional>

constexpr int MinSkipSeconds = 0;
constexpr int MaxSkipSeconds = 60;
constexpr int DefaultSkipSeconds = 30;

// The seconds a field's text gives; none when it is refused: not an integer, or one
// outside 0 to 60 (the field then falls back to the default, not to the nearest bound).
std::optional<int> TypedSkipSeconds(QStringView text);

/*
 * Accepts a field's text only if ParseInteger reads it within the bounds; "$3C" gives 60.
 */
#include "SkipSeconds.h"

#include "IntegerText.h"

std::optional<int> TypedSkipSeconds(QStringView text)
{
    const auto value = ParseInteger(text);
    if (!value || *value < MinSkipSeconds || *value > MaxSkipSeconds)
        return std::nullopt;
    return *value;
}

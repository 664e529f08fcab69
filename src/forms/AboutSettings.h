#pragma once
// The rights notice and the two addresses the about box shows, kept in one place.

#include <QStringView>

namespace AboutSettings {

inline constexpr QStringView RightsNotice = u"Copyright 2026";
inline constexpr QStringView AuthorCaption = u"Songloft Team";
inline constexpr QStringView AuthorAddress = u"mailto:songloft@example.org";
inline constexpr QStringView SiteCaption = u"Songloft T9/K Home";
inline constexpr QStringView SiteAddress = u"https://www.example.org/songloft/";

} // namespace AboutSettings

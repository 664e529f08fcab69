#pragma once
// File paths as the system holds them: bytes, mostly UTF-8 but not always (names unpacked
// from an archive made on a Japanese system are Shift-JIS, old discs give Latin-1). A path
// decodes to a QString with each byte that is not part of valid UTF-8 turned into the
// lone surrogate U+DC80 + byte, which valid text never holds, so it encodes back to the
// very same bytes. Every place where a path meets the system goes through here.

#include <QByteArray>
#include <QString>

QString DecodePath(QByteArrayView bytes);
QByteArray EncodePath(QStringView path);

// The path as a person reads it: each undecodable byte shows as U+FFFD.
QString ShownPath(QStringView path);

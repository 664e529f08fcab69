#pragma once
// The selection saved as a text list: title, summary, one line per song.

#include <QByteArray>
#include <QString>

class SongList;

// The whole file in the system's locale encoding, every line ending in CR LF. Paths
// are written as their file-name bytes, save that a CR or LF in one is written as ␍ or ␊
// (UTF-8), so every entry keeps to its line; field widths count encoded bytes.
QByteArray SelectionExportBytes(const QString &countText, const QString &timeText, const SongList &list);

// Writes `bytes` to `fileName` so that the earlier file survives any failure.
// Throws AppError with the message the user sees.
void SaveSelectionExport(const QString &fileName, const QByteArray &bytes);

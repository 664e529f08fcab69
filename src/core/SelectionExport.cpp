#include "SelectionExport.h"

#include "AppError.h"
#include "PathCodec.h"
#include "ProductInfo.h"
#include "SongList.h"

#include <QSaveFile>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace {

// Right-aligns `field` in at least `width` bytes; a longer field is never cut.
QByteArray rightAligned(const QByteArray &field, qsizetype width)
{
    return QByteArray(qMax<qsizetype>(0, width - field.size()), ' ') + field;
}

// The path's bytes with each line break in it shown by its control picture: a name may
// hold one, an entry of the list must stay on its one line.
QByteArray OneLinePath(const QString &path)
{
    QByteArray bytes = EncodePath(path);
    bytes.replace('\r', QByteArrayView("\xE2\x90\x8D")); // U+240D ␍ in UTF-8
    bytes.replace('\n', QByteArrayView("\xE2\x90\x8A")); // U+240A ␊
    return bytes;
}

} // namespace

QByteArray SelectionExportBytes(const QString &countText, const QString &timeText, const SongList &list)
{
    QStringEncoder encode(QStringConverter::System);
    const QByteArray crlf = "\r\n";
    QByteArray out;
    const QByteArray title = ProductInfo::Title.toLatin1();
    out += title + crlf;
    out += QByteArray(title.size(), '-') + crlf;
    out += rightAligned(encode(countText), 5) + ' ' + QByteArray(encode(timeText)) + crlf + crlf;
    for (int row = 0; row < list.count(); ++row) {
        const SongItem &song = list.item(row);
        out += rightAligned(QByteArray::number(row + 1), 3) + ':' + rightAligned(encode(song.timeText()), 6) + ' '
               + OneLinePath(song.path()) + crlf;
    }
    return out;
}

void SaveSelectionExport(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // Unbuffered, so a full disk fails the write itself: a buffered write only fills the
    // buffer, the flush at commit fails unnoticed and commit() puts a short file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError(u"ﾌｧｲﾙ %1 を作成できません"_s.arg(fileName));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(u"ｽﾄﾘｰﾑへの書き込みｴﾗｰ"_s);
}

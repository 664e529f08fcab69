// The selection saved as a text list: exact bytes, and what a failed save leaves behind.
#include "AppError.h"
#include "PathCodec.h"
#include "SelectionExport.h"
#include "SmallFileSystem.h"
#include "SongList.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

SongItem song(const QString &time, const QString &path)
{
    SongItem item;
    item.subItems[SongItem::TimeSubItem] = time;
    item.subItems[SongItem::PathSubItem] = path;
    return item;
}

// A file that cannot be opened reads as empty, so a missing file still fails a comparison with
// non-empty contents.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Tests the export in two stages. SelectionExportBytes is compared as exact bytes, built from two
// summary strings and a SongList; SaveSelectionExport is then checked on disk, both for what a
// good save writes and for the message and the untouched earlier file after a failed one.
class TestSelectionExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneSong();
    void trackNumberWidths_data();
    void trackNumberWidths();
    void overFullDisc();
    void wideTextsAreWrittenByteForByte();
    void pathsKeepTheirBytes();
    void lineBreaksInNamesStayOnTheLine();
    void saveReplacesTheFile();
    void failedSaveKeepsTheEarlierFile();
    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void uncreatableFile();
};

void TestSelectionExport::oneSong()
{
    SongList list;
    list.append(song(u"3:45"_s, u"/wav/a.wav"_s));
    // The summary texts are handed in ready-made. In the entry line the number takes 3 places and
    // the time 6, so 3:45 gets two leading blanks after the colon.
    QCOMPARE(SelectionExportBytes(u"1 Songs"_s, u"3:45 (Remains 70:15)"_s, list),
             QByteArray("Songloft T9/K\r\n"
                        "-------------\r\n"
                        "1 Songs 3:45 (Remains 70:15)\r\n"
                        "\r\n"
                        "  1:  3:45 /wav/a.wav\r\n"));
}

void TestSelectionExport::trackNumberWidths_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("9") << 9 << QByteArray("  9:  0:01 /s\r\n");
    QTest::newRow("10") << 10 << QByteArray(" 10:  0:01 /s\r\n");
    QTest::newRow("100") << 100 << QByteArray("100:  0:01 /s\r\n");
    // Three places are a minimum, not a limit: a fourth digit widens the line instead of being
    // cut.
    QTest::newRow("1000") << 1000 << QByteArray("1000:  0:01 /s\r\n");
}

void TestSelectionExport::trackNumberWidths()
{
    QFETCH(int, position);
    QFETCH(QByteArray, line);
    SongList list;
    // Identical songs fill the list up to the wanted position, so its last entry carries the
    // number under test.
    std::vector<SongItem> songs(size_t(position), song(u"0:01"_s, u"/s"_s));
    list.insertBlock(0, std::move(songs));
    const QList<QByteArray> lines = SelectionExportBytes(u"x"_s, u"y"_s, list).split('\n');
    // Four heading lines come first, so entry n is at index 3 + n: for position 9 there are 4 + 9
    // + 1 = 14 parts and the entry is lines[12]. split() dropped the LF, which is put back for the
    // comparison; the CR is still there.
    QCOMPARE(lines.size(), 4 + position + 1); // the last line end leaves an empty tail
    QCOMPARE(lines[3 + position] + '\n', line);
    QCOMPARE(lines[2], QByteArray("    x y\r")); // a short count is right-aligned in 5
}

void TestSelectionExport::overFullDisc()
{
    SongList list;
    list.append(song(u"80:30"_s, u"/a.wav"_s));
    list.append(song(u"100:00"_s, u"/b.wav"_s));
    // 80:30 and 100:00 make 180:30, and 74:00 less that is -106:30. The export is expected to
    // carry such a negative remainder through unchanged, and a six-character time to fill its
    // column with no blank after the colon.
    const QByteArray bytes = SelectionExportBytes(u"2 Songs"_s, u"180:30 (Remains -106:30)"_s, list);
    QVERIFY(bytes.contains("2 Songs 180:30 (Remains -106:30)\r\n\r\n"));
    QVERIFY(bytes.contains("  1: 80:30 /a.wav\r\n"));
    QVERIFY(bytes.contains("  2:100:00 /b.wav\r\n"));
}

void TestSelectionExport::wideTextsAreWrittenByteForByte()
{
    SongList list;
    const QString path = u"/音楽/My Songs/夜 の 歌.wav"_s;
    list.append(song(u"4:01"_s, path));
    const QByteArray bytes = SelectionExportBytes(u"1 Songs"_s, u"4:01 (Remains 69:59)"_s, list);
    QVERIFY(bytes.endsWith(QByteArray("  1:  4:01 " + path.toUtf8() + "\r\n")));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
}

// Names that are not UTF-8 go out as the very bytes that name the files.
void TestSelectionExport::pathsKeepTheirBytes()
{
    SongList list;
    list.append(song(u"1:00"_s, DecodePath("/wav/\x8B\xC8.wav")));
    list.append(song(u"0:30"_s, DecodePath("/wav/a\xFF.wav")));
    QCOMPARE(SelectionExportBytes(u"2 Songs"_s, u"1:30 (Remains 72:30)"_s, list),
             QByteArray("Songloft T9/K\r\n"
                        "-------------\r\n"
                        "2 Songs 1:30 (Remains 72:30)\r\n"
                        "\r\n"
                        "  1:  1:00 /wav/\x8B\xC8.wav\r\n"
                        "  2:  0:30 /wav/a\xFF.wav\r\n"));
}

// A name may hold CR and LF; each entry still takes one line of the CR LF file.
void TestSelectionExport::lineBreaksInNamesStayOnTheLine()
{
    WavFolder folder;
    SongList list;
    // In a UTF-16 literal \xFF is the letter U+00FF, not a raw byte, so the last name is expected
    // as the UTF-8 pair C3 BF. A CR or LF is expected as its visible symbol, U+240D or U+240A, so
    // c\r\nd gains two marks.
    for (const QString &name : {u"a\nb.wav"_s, u"c\r\nd.wav"_s, u"e\r.wav"_s, u"\xFF\n"_s})
        QVERIFY(InsertSongItem(list, std::nullopt, folder.writeWav(name, CdSpec(1))));
    const QByteArray bytes = SelectionExportBytes(u"4 Songs"_s, u"0:04 (Remains 73:56)"_s, list);
    const QByteArray dir = QFile::encodeName(folder.path());
    QCOMPARE(bytes, QByteArray("Songloft T9/K\r\n"
                               "-------------\r\n"
                               "4 Songs 0:04 (Remains 73:56)\r\n"
                               "\r\n"
                               "  1:  0:01 "
                               + dir
                               + "/a\u240Ab.wav\r\n"
                                 "  2:  0:01 "
                               + dir
                               + "/c\u240D\u240Ad.wav\r\n"
                                 "  3:  0:01 "
                               + dir
                               + "/e\u240D.wav\r\n"
                                 "  4:  0:01 "
                               + dir + "/\xC3\xBF\u240A\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
}

void TestSelectionExport::saveReplacesTheFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"list.txt"_s);
    // The longer text goes first so that any bytes left over from it would show after the second
    // save.
    SaveSelectionExport(target, "old contents that are longer than the new ones");
    SaveSelectionExport(target, "new");
    QCOMPARE(readAll(target), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"list.txt"_s});
}

void TestSelectionExport::failedSaveKeepsTheEarlierFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"list.txt"_s);
    SaveSelectionExport(target, "earlier list");

    // A file-size limit makes writes fail as a full disk does, even for root.
    ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so the process may raise it again without privileges. The
    // limit holds for the whole process, hence it is restored before the comparisons, which leave
    // the function when they fail.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        SaveSelectionExport(target, QByteArray(100000, 'x'));
    } catch (const AppError &error) {
        message = error.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(message, u"ｽﾄﾘｰﾑへの書き込みｴﾗｰ"_s);
    QCOMPARE(readAll(target), QByteArray("earlier list"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"list.txt"_s});
}

void TestSelectionExport::fullDiskKeepsTheEarlierFile_data()
{
    // Qt's file devices buffer 16 KiB before they write anything.
    QTest::addColumn<qsizetype>("size");
    // 300 bytes fit in the buffer, so the disk refuses them only at the flush; 40000 bytes
    // overflow it and hit the full disk while still being written.
    QTest::newRow("shorter than the write buffer") << qsizetype(300);
    QTest::newRow("longer than the write buffer") << qsizetype(40000);
}

void TestSelectionExport::fullDiskKeepsTheEarlierFile()
{
    QFETCH(qsizetype, size);
    if (::geteuid() != 0)
        QSKIP("mounting the small file system that fills up needs root");
    const SmallFileSystem disk;
    QVERIFY2(disk.isMounted(), qPrintable(disk.problem()));
    const QString target = disk.filePath(u"list.txt"_s);
    const QByteArray earlier = "Songloft T9/K\r\n-------------\r\n";
    SaveSelectionExport(target, earlier);
    // The earlier list must be saved before the disk is filled, or there would be no room for it.
    QVERIFY(disk.fillUp(u"filler"_s));

    QString message;
    try {
        SaveSelectionExport(target, QByteArray(size, 'x'));
    } catch (const AppError &error) {
        message = error.message();
    }
    QCOMPARE(message, u"ｽﾄﾘｰﾑへの書き込みｴﾗｰ"_s);
    QCOMPARE(readAll(target), earlier);
    QCOMPARE(disk.files(), (QStringList{u"filler"_s, u"list.txt"_s}));
}

void TestSelectionExport::uncreatableFile()
{
    // The parent folder is missing, so creating the file fails, which has its own message naming
    // the path, unlike a failed write.
    const QString target = u"/nonexistent-folder/list.txt"_s;
    try {
        SaveSelectionExport(target, "x");
        QFAIL("no error");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), u"ﾌｧｲﾙ /nonexistent-folder/list.txt を作成できません"_s);
    }
}

QTEST_GUILESS_MAIN(TestSelectionExport)
#include "tst_selectionexport.moc"

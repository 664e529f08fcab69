// Local files named by URLs: only a file: URL of this machine whose path the system reads
// as the URL means it names one, carried through file URLs and URI lists byte for byte.
#include "FileUrl.h"
#include "PathCodec.h"

#include <QSysInfo>
#include <QTest>

using namespace Qt::StringLiterals;

// Feeds file: URLs and URI lists to the path functions and compares the results as raw bytes,
// since a file name here need not be valid text. Expected bytes go through DecodePath before they
// meet a returned string, and returned paths go through EncodePath before they meet bytes. The
// _data slots fill the tables, and Qt Test runs the slot of the same name once per row. localFile
// puts one URL through three readers that must agree, while uriList covers what only a list has:
// line ends, blanks, comments and lines left out.
class TestFileUrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void urlRoundTrip_data();
    void urlRoundTrip();
    void urlsOfOtherSchemesNameNoFile();
    void localFile_data();
    void localFile();
    void uriList_data();
    void uriList();
    void uriListOfAnyLength();
};

void TestFileUrl::urlRoundTrip_data()
{
    QTest::addColumn<QByteArray>("name");
    // The "%41" is part of the name, so its percent sign must travel as "%25". Left as it is, it
    // would come back as "A" and name another file.
    QTest::newRow("ASCII with a space and a percent sign") << QByteArray("a b%41.wav");
    QTest::newRow("UTF-8 Japanese") << u"曲 ｿﾝｸﾞ.wav"_s.toUtf8();
    QTest::newRow("Shift-JIS") << QByteArray("\x8B\xC8.wav");
    QTest::newRow("byte 0xFF") << QByteArray("a\xFF.wav");
    QTest::newRow("Latin-1") << QByteArray("\xC9tude.wav");
    // These three bytes would spell U+DC80, half of a surrogate pair, which UTF-8 does not allow.
    // They must still come back as the same three bytes.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80");
}

void TestFileUrl::urlRoundTrip()
{
    QFETCH(QByteArray, name);
    const QByteArray bytes = "/m/" + name;
    const QUrl url = LocalFileUrl(DecodePath(bytes));
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toEncoded(), "file://" + bytes.toPercentEncoding("/"));
    // As a desktop drop hands it over: the text/uri-list line parsed again.
    QCOMPARE(EncodePath(LocalFilePath(QUrl(QString::fromLatin1(url.toEncoded()))).value()), bytes);
    QCOMPARE(EncodePath(LocalFilePath(url).value()), bytes);
    QCOMPARE(UriListFilePaths(QByteArray(url.toEncoded() + "\r\n")), QStringList{DecodePath(bytes)});
}

void TestFileUrl::urlsOfOtherSchemesNameNoFile()
{
    QCOMPARE(LocalFilePath(QUrl(u"https://example.org/a.wav"_s)), std::nullopt);
    // A URL without a scheme is relative and names no file, even though its text looks like a file
    // name.
    QCOMPARE(LocalFilePath(QUrl(u"a.wav"_s)), std::nullopt);
}

// One URL, read alone and as a line of a URI list; `path` holds the bytes of the file it
// names, or is null when it names none.
void TestFileUrl::localFile_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("path");
    const QByteArray machine = QSysInfo::machineHostName().toUtf8();
    QVERIFY(!machine.isEmpty());

    QTest::newRow("no host") << "file:///m/s01.wav"_ba
                             << "/m/s01.wav"_ba;
    QTest::newRow("localhost") << "file://localhost/m/s01.wav"_ba
                               << "/m/s01.wav"_ba;
    QTest::newRow("LOCALHOST") << "FILE://LOCALHOST/m/s01.wav"_ba
                               << "/m/s01.wav"_ba;
    QTest::newRow("this machine's name") << "file://" + machine + "/m/s01.wav"
                                         << "/m/s01.wav"_ba;
    QTest::newRow("this machine's name in capitals") << "file://" + machine.toUpper() + "/m/s01.wav"
                                                     << "/m/s01.wav"_ba;
    QTest::newRow("no authority") << "file:/m/s01.wav"_ba
                                  << "/m/s01.wav"_ba;
    // Escapes are undone exactly once: "%25c" becomes "%c" and is not read as the start of another
    // escape.
    QTest::newRow("escaped space and percent sign") << "file:///m/a%20b%25c.wav"_ba
                                                    << "/m/a b%c.wav"_ba;
    QTest::newRow("bare space") << "file:///m/a b.wav"_ba
                                << "/m/a b.wav"_ba;
    QTest::newRow("escaped letters in lower case") << "file:///m/%41%7e.wav"_ba
                                                   << "/m/A~.wav"_ba;
    QTest::newRow("Shift-JIS escaped") << "file:///m/%8B%C8.wav"_ba
                                       << "/m/\x8B\xC8.wav"_ba;
    QTest::newRow("UTF-8 as it stands") << u"file:///曲/ｿﾝｸﾞ.wav"_s.toUtf8() << u"/曲/ｿﾝｸﾞ.wav"_s.toUtf8();

    QTest::newRow("another machine") << "file://somehost/m/s01.wav"_ba << QByteArray();
    // The host must match as a whole; a test for how it begins would accept this one.
    QTest::newRow("another machine with this one's name in it")
        << "file://" + machine + ".example.org/m/s01.wav" << QByteArray();
    // A host that cannot be parsed must not count as no host at all, or this URL would name
    // /m/s01.wav here.
    QTest::newRow("a host that is no name") << "file://a..b/m/s01.wav"_ba << QByteArray();
    QTest::newRow("a host that is no name, escaped") << "file://%2D/m/s01.wav"_ba << QByteArray();
    QTest::newRow("user and password") << "file://user:pw@host/m/s01.wav"_ba << QByteArray();
    QTest::newRow("user at localhost") << "file://user@localhost/m/s01.wav"_ba << QByteArray();
    QTest::newRow("empty user at localhost") << "file://@localhost/m/s01.wav"_ba << QByteArray();
    QTest::newRow("port") << "file://localhost:8080/m/s01.wav"_ba << QByteArray();
    // The authority is empty and the path begins with two slashes, the form of a network share, so
    // it is not taken as the local /host/share/s01.wav.
    QTest::newRow("another machine's share") << "file:////host/share/s01.wav"_ba << QByteArray();
    // The system reads a path only up to its first NUL. This one would end at "/m", and the next
    // row's would open s01.wav although the URL names something longer.
    QTest::newRow("escaped NUL at the end of a folder") << "file:///m%00/s01.wav"_ba << QByteArray();
    QTest::newRow("NUL before an extension") << "file:///m/s01.wav%00.txt"_ba << QByteArray();
    // An escaped slash belongs to a single name, "m/s01.wav", which no file can have. Decoded, it
    // would turn into a folder and a file in it.
    QTest::newRow("encoded slash") << "file:///m%2Fs01.wav"_ba << QByteArray();
    QTest::newRow("encoded slash in lower case") << "file:///m%2fs01.wav"_ba << QByteArray();
    // A bare "?" or "#" ends the path, so what follows is no part of a file name; a name holding
    // one has to escape it.
    QTest::newRow("query") << "file:///m/s01.wav?x=1"_ba << QByteArray();
    QTest::newRow("fragment") << "file:///m/s01.wav#2"_ba << QByteArray();
    QTest::newRow("relative path") << "file:s01.wav"_ba << QByteArray();
    QTest::newRow("no path") << "file:"_ba << QByteArray();
    QTest::newRow("web address") << "https://example.org/s01.wav"_ba << QByteArray();
    QTest::newRow("bare path") << "/m/s01.wav"_ba << QByteArray();
}

void TestFileUrl::localFile()
{
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, path);
    // Null, not empty, marks a URL that names no file. The rows use a default QByteArray for it,
    // which is null.
    const std::optional<QString> expected = path.isNull() ? std::nullopt : std::optional(DecodePath(path));
    QCOMPARE(LocalFilePath(QUrl::fromEncoded(url)), expected);
    // A URL that names no file leaves no entry behind, not even an empty string.
    QCOMPARE(LocalFilePaths({QUrl::fromEncoded(url)}), expected ? QStringList{*expected} : QStringList());
    QCOMPARE(UriListFilePaths(QByteArray(url + "\r\n")), expected ? QStringList{*expected} : QStringList());
}

void TestFileUrl::uriList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QList<QByteArray>>("paths");

    QTest::newRow("CR LF") << "file:///a.wav\r\nfile:///b.wav\r\n"_ba << QList<QByteArray>{"/a.wav", "/b.wav"};
    QTest::newRow("LF, no line end at the end")
        << "file:///a.wav\nfile:///b.wav"_ba << QList<QByteArray>{"/a.wav", "/b.wav"};
    QTest::newRow("blank lines and blanks around")
        << "\r\n  file:///a.wav \t\r\n\r\n\tfile:///b.wav\r\n\r\n"_ba << QList<QByteArray>{"/a.wav", "/b.wav"};
    // The _ba literal takes its length from the compiler, so the NUL is part of the data. Only at
    // the very end of the list is it dropped without harm to its line.
    QTest::newRow("a NUL at the end, as old toolkits write")
        << "file:///a.wav\r\nfile:///b.wav\0"_ba << QList<QByteArray>{"/a.wav", "/b.wav"};
    QTest::newRow("a comment line") << "# dropped\r\nfile:///a.wav\r\n"_ba << QList<QByteArray>{"/a.wav"};
    QTest::newRow("other machines' files left out, the order kept")
        << "file:///a.wav\r\nfile://somehost/b.wav\r\nfile://localhost/c.wav\r\nfile:///d.wav%00.txt\r\n"
           "file:///e.wav\r\n"_ba
        << QList<QByteArray>{"/a.wav", "/c.wav", "/e.wav"};
    // The same bytes read as UTF-8 would name a file called "/?.wav" with U+FFFD.
    QTest::newRow("a line that is not UTF-8")
        << "file:///a.wav\r\nfile:///\x8B\xC8.wav\r\nfile:///c.wav\r\n"_ba << QList<QByteArray>{"/a.wav", "/c.wav"};
    // Here the NUL stands within the line, so the whole line goes; cutting it there would yield
    // /a.wav, a file the line does not name.
    QTest::newRow("a NUL inside a line") << "file:///a.wav\0.txt\r\nfile:///c.wav"_ba << QList<QByteArray>{"/c.wav"};
    QTest::newRow("nothing") << QByteArray() << QList<QByteArray>{};
    // A URL reader looks these names up as "localhost"; none is how this machine is written.
    QTest::newRow("hosts that only read as localhost")
        << u"file://ｌｏｃａｌｈｏｓｔ/a.wav\r\nfile://loc%61lhost/b.wav\r\nfile://localhoſt/c.wav\r\n"
           u"file://localhost./d.wav\r\nfile://local_host/e.wav\r\nfile://LocalHost/f.wav\r\n"_s.toUtf8()
        << QList<QByteArray>{"/f.wav"};
    // A URL reader would take the "%20" of such a line as three characters of the name.
    QTest::newRow("a stray percent sign")
        << "file:///m/a%20b%zz.wav\r\nfile:///m/50%\r\nfile:///m/a%20b.wav\r\n"_ba << QList<QByteArray>{"/m/a b.wav"};
}

void TestFileUrl::uriList()
{
    QFETCH(QByteArray, list);
    QFETCH(QList<QByteArray>, paths);
    QStringList expected;
    for (const QByteArray &path : paths)
        expected << DecodePath(path);
    QCOMPARE(UriListFilePaths(list), expected);
}

// Far beyond the 260 characters of the old system's paths: the whole name is kept.
void TestFileUrl::uriListOfAnyLength()
{
    QByteArray path;
    // Forty folders of 210 or 211 bytes make 8430 bytes, and the file name brings the path to
    // 8438. Nothing is created on disk: the paths come from the text alone.
    for (int i = 0; i < 40; ++i)
        path += "/folder " + QByteArray::number(i) + ' ' + QByteArray(200, 'x');
    path += "/s01.wav";
    const QStringList paths = UriListFilePaths(QByteArray("file://" + path.toPercentEncoding("/") + "\r\n"));
    // QCOMPARE leaves the slot on failure, so constFirst is not reached with an empty list.
    QCOMPARE(paths.size(), 1);
    QCOMPARE(EncodePath(paths.constFirst()), path);
}

QTEST_GUILESS_MAIN(TestFileUrl)
#include "tst_fileurl.moc"

// The folder search: which files it takes, in which order, and how it ends.
#include "FolderSearch.h"
#include "SongList.h"
#include "WavFixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <dirent.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestFolderSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void wavFileName_data();
    void wavFileName();
    void chosenFolder_data();
    void chosenFolder();
    void depthFirstInListingOrder();
    void linksToFoldersAreFollowedOnce();
    void unreadableFolderAddsNothing();
    void cancelKeepsSongsFound();
    void searchingTwiceAppendsTwice();
    void missingFolderAddsNothing();
};

namespace {

QStringList paths(const SongList &list)
{
    QStringList out;
    for (int row = 0; row < list.count(); ++row)
        out << list.item(row).path();
    return out;
}

// The WAV-named files below `folder` in readdir's order, depth first, links not
// followed: what the search must give for a tree whose only links lead back into it.
void listWavNames(const QString &folder, QStringList &out)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"."_s || name == u".."_s)
            continue;
        const QString path = folder + u'/' + name;
        if (entry->d_type == DT_DIR)
            listWavNames(path, out);
        else if (entry->d_type == DT_REG && name.toUpper().endsWith(u".WAV"_s) && !name.endsWith(u"mono.wav"_s))
            out << path;
    }
    ::closedir(dir);
}

bool makeLink(const QString &target, const QString &link)
{
    return QFile::link(target, link);
}

// Permissions do not bind root: a case that needs them runs again in this test program
// as the unprivileged user nobody. Nothing when that user cannot run it; else its exit code.
std::optional<int> runAsUnprivilegedUser(const char *testFunction)
{
    const QStringList asNobody{u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s};
    const QString self = QCoreApplication::applicationFilePath();
    QProcess probe;
    probe.start(u"setpriv"_s, asNobody + QStringList{u"test"_s, u"-x"_s, self});
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return std::nullopt;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setWorkingDirectory(u"/"_s);
    child.start(u"setpriv"_s, asNobody + QStringList{self, QString::fromLatin1(testFunction)});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}

} // namespace

void TestFolderSearch::wavFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a.wav") << u"a.wav"_s << true;
    QTest::newRow("c.WAV") << u"c.WAV"_s << true;
    QTest::newRow("mixed case") << u"d.Wav"_s << true;
    QTest::newRow("only the extension") << u".wav"_s << true;
    QTest::newRow("two dots") << u"live.take2.wav"_s << true;
    QTest::newRow("x.wave") << u"x.wave"_s << false;
    QTest::newRow("x.wav.bak") << u"x.wav.bak"_s << false;
    QTest::newRow("no dot") << u"wav"_s << false;
    QTest::newRow("trailing dot") << u"a.wav."_s << false;
    QTest::newRow("b.txt") << u"b.txt"_s << false;
    QTest::newRow("full-width letters") << u"a.ｗａｖ"_s << false;
}

void TestFolderSearch::wavFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    QCOMPARE(IsWavFileName(name), taken);
    // Upper-casing in a Turkish locale must not matter: there is no "i" in ".wav".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCOMPARE(IsWavFileName(name), taken);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFolderSearch::chosenFolder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<std::optional<QString>>("folder");
    QTest::newRow("cancelled") << QString() << std::optional<QString>();
    QTest::newRow("root stays searchable") << u"/"_s << std::optional<QString>(u"/"_s);
    QTest::newRow("plain folder") << u"/music"_s << std::optional<QString>(u"/music"_s);
    QTest::newRow("one trailing slash goes") << u"/music/"_s << std::optional<QString>(u"/music"_s);
    QTest::newRow("only one of two") << u"/music//"_s << std::optional<QString>(u"/music/"_s);
    QTest::newRow("one character") << u"m"_s << std::optional<QString>();
}

void TestFolderSearch::chosenFolder()
{
    QFETCH(QString, chosen);
    QTEST(ChosenSearchFolder(chosen), "folder");
}

void TestFolderSearch::depthFirstInListingOrder()
{
    WavFolder tree;
    for (const QString &name : {u"a.wav"_s, u"c.WAV"_s, u".wav"_s, u".hidden.wav"_s, u"z.Wav"_s,
                               u"sub/d.wav"_s, u"sub/deeper/e.wav"_s, u"sub/deeper/f.wav"_s,
                               u"folder.wav/g.wav"_s, u".dots/h.wav"_s, u"sub2/i.wav"_s})
        tree.writeWav(name, CdSpec(60));
    for (const QString &name : {u"b.txt"_s, u"x.wave"_s, u"x.wav.bak"_s, u"sub/notes"_s})
        tree.write(name, "text");
    WavSpec mono = CdSpec(60);
    mono.channels = 1;
    tree.writeWav(u"sub/mono.wav"_s, mono);
    QVERIFY(makeLink(tree.path(), tree.path() + u"/sub/deeper/loop"_s));

    QStringList expected;
    listWavNames(tree.path(), expected);
    QCOMPARE(expected.size(), 11);

    SongList list;
    FolderSearch search(list);
    QVERIFY(search.run(tree.path()));
    QCOMPARE(paths(list), expected);
    QCOMPARE(search.progress().songs, 11);
    QCOMPARE(search.progress().folders, 6); // the root, sub, deeper, folder.wav, .dots, sub2
    QCOMPARE(list.selectedCount(), 0);
}

void TestFolderSearch::linksToFoldersAreFollowedOnce()
{
    WavFolder tree;
    WavFolder elsewhere;
    const QString outside = elsewhere.writeWav(u"outside.wav"_s, CdSpec(10));
    QVERIFY(makeLink(elsewhere.path(), tree.path() + u"/one"_s));
    QVERIFY(makeLink(elsewhere.path(), tree.path() + u"/two"_s));
    QVERIFY(makeLink(tree.path() + u"/nowhere"_s, tree.path() + u"/dangling.wav"_s));

    SongList list;
    FolderSearch search(list);
    QVERIFY(search.run(tree.path()));
    QCOMPARE(list.count(), 1);
    QVERIFY(list.item(0).path().endsWith(u"/outside.wav"_s));
    QVERIFY(QFileInfo(list.item(0).path()).canonicalFilePath() == QFileInfo(outside).canonicalFilePath());
}

void TestFolderSearch::unreadableFolderAddsNothing()
{
    if (::geteuid() == 0) {
        const std::optional<int> result = runAsUnprivilegedUser(QTest::currentTestFunction());
        if (!result)
            QSKIP("run as root, and the user nobody cannot run this test through setpriv");
        QCOMPARE(*result, 0);
        return;
    }
    WavFolder tree;
    tree.writeWav(u"a/1.wav"_s, CdSpec(10));
    tree.writeWav(u"b/2.wav"_s, CdSpec(10));
    tree.writeWav(u"c/3.wav"_s, CdSpec(10));
    const QString locked = tree.path() + u"/b"_s;
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    SongList list;
    const bool finished = FolderSearch(list).run(tree.path());
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(finished);
    QCOMPARE(list.count(), 2);
    for (const QString &path : paths(list))
        QVERIFY(!path.contains(u"/b/"_s));
}

void TestFolderSearch::cancelKeepsSongsFound()
{
    WavFolder tree;
    for (int i = 0; i < 6; ++i)
        tree.writeWav(u"d%1/s.wav"_s.arg(i), CdSpec(10));
    SongList list;
    int calls = 0;
    FolderSearch search(list, [&calls](const FolderSearchProgress &progress) {
        ++calls;
        return progress.songs < 2;
    });
    QVERIFY(!search.run(tree.path()));
    QCOMPARE(list.count(), 2);
    QCOMPARE(search.progress().songs, 2);
    const int callsAtCancel = calls;
    QVERIFY(callsAtCancel > 2);
}

void TestFolderSearch::searchingTwiceAppendsTwice()
{
    WavFolder tree;
    tree.writeWav(u"a.wav"_s, CdSpec(10));
    tree.writeWav(u"b.wav"_s, CdSpec(20));
    SongList list;
    QVERIFY(FolderSearch(list).run(tree.path()));
    QVERIFY(FolderSearch(list).run(tree.path()));
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.item(2), list.item(0));
    QCOMPARE(list.item(3), list.item(1));
}

void TestFolderSearch::missingFolderAddsNothing()
{
    WavFolder tree;
    SongList list;
    QVERIFY(FolderSearch(list).run(tree.path() + u"/missing"_s));
    QCOMPARE(list.count(), 0);
}

QTEST_GUILESS_MAIN(TestFolderSearch)
#include "tst_foldersearch.moc"

// The folder search: which files it takes, in which order, and how it ends.
#include "FolderSearch.h"
#include "PathCodec.h"
#include "SongList.h"
#include "SpecialFiles.h"
#include "WavFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <dirent.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Builds trees of WAV files, runs FolderSearch over them and checks the SongList it fills, its
// progress counts and whether it ran to the end. A folder's listing order is up to the file
// system, so the expected order comes from listWavNames, a second walk by readdir, and other cases
// sort or count instead. The default locale and the working folder belong to the whole process, so
// a slot that changes one puts it back for those that follow. The case about permissions may start
// this program again as another user.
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
    void onlyRegularFilesAreProbed();
    void kernelFileSystemsAreNotEntered();
    void namesInAnyBytes();
};

namespace {

// Keeps the rows in list order, so comparing the result checks the order of the songs as well as
// their names.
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
    // A folder that cannot be opened adds nothing, and the walk goes on with the next entry of its
    // parent.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        // Without this the walk would enter the same folder again through "." and climb out of the
        // tree through "..".
        if (name == u"."_s || name == u".."_s)
            continue;
        // d_type describes the entry itself, so a link is neither DT_DIR nor DT_REG and falls
        // through both branches. Names ending in "mono.wav" are left out because the test writes
        // that file with one channel and the search must refuse it.
        const QString path = folder + u'/' + name;
        if (entry->d_type == DT_DIR)
            listWavNames(path, out);
        else if (entry->d_type == DT_REG && name.toUpper().endsWith(u".WAV"_s) && !name.endsWith(u"mono.wav"_s))
            out << path;
    }
    ::closedir(dir);
}

// Makes a symbolic link. The target need not exist, which the dangling link in
// linksToFoldersAreFollowedOnce relies on.
bool makeLink(const QString &target, const QString &link)
{
    return QFile::link(target, link);
}

// Permissions do not bind root: a case that needs them runs again in this test program
// as the unprivileged user nobody. Nothing when that user cannot run it; else its exit code.
std::optional<int> runAsUnprivilegedUser(const char *testFunction)
{
    // Clearing the supplementary groups matters too: those inherited from root could still open a
    // folder to the child.
    const QStringList asNobody{u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s};
    const QString self = QCoreApplication::applicationFilePath();
    QProcess probe;
    // A trial run of "test -x" as nobody tells "cannot run there" from "ran and failed". It fails
    // when setpriv or the user is missing, or when nobody cannot reach this program, and the
    // caller then skips the case.
    probe.start(u"setpriv"_s, asNobody + QStringList{u"test"_s, u"-x"_s, self});
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return std::nullopt;
    QProcess child;
    // The child's output goes straight to this program's own, so a failure there can be read in
    // the same log.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The current folder may be closed to nobody; the root folder can be entered.
    child.setWorkingDirectory(u"/"_s);
    // Qt Test takes the slot's name as an argument and runs just that slot. The child is not root,
    // so it does not come back here.
    child.start(u"setpriv"_s, asNobody + QStringList{self, QString::fromLatin1(testFunction)});
    // A crash, or a run longer than two minutes, gives -1, which the caller's comparison with 0
    // turns into a failure.
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}

} // namespace

void TestFolderSearch::wavFileName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a.wav") << QByteArray("a.wav") << true;
    QTest::newRow("c.WAV") << QByteArray("c.WAV") << true;
    QTest::newRow("mixed case") << QByteArray("d.Wav") << true;
    QTest::newRow("only the extension") << QByteArray(".wav") << true;
    QTest::newRow("two dots") << QByteArray("live.take2.wav") << true;
    QTest::newRow("x.wave") << QByteArray("x.wave") << false;
    QTest::newRow("x.wav.bak") << QByteArray("x.wav.bak") << false;
    QTest::newRow("no dot") << QByteArray("wav") << false;
    QTest::newRow("trailing dot") << QByteArray("a.wav.") << false;
    QTest::newRow("b.txt") << QByteArray("b.txt") << false;
    // These letters are other characters than ASCII "wav", and upper-casing does not make them
    // equal.
    QTest::newRow("full-width letters") << u"a.ｗａｖ"_s.toUtf8() << false;
    QTest::newRow("Shift-JIS name") << QByteArray("\x8B\xC8.WAV") << true;
    QTest::newRow("byte 0xFF before the dot") << QByteArray("a\xFF.wav") << true;
    // The name as a whole may hold any bytes, but the extension must be exactly the four
    // characters, in either case.
    QTest::newRow("byte 0xFF in the extension") << QByteArray("a.w\xFFv") << false;
}

void TestFolderSearch::wavFileName()
{
    QFETCH(QByteArray, name);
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
    // The slash is the whole path here; taking it off would leave an empty string.
    QTest::newRow("root stays searchable") << u"/"_s << std::optional<QString>(u"/"_s);
    QTest::newRow("plain folder") << u"/music"_s << std::optional<QString>(u"/music"_s);
    QTest::newRow("one trailing slash goes") << u"/music/"_s << std::optional<QString>(u"/music"_s);
    QTest::newRow("only one of two") << u"/music//"_s << std::optional<QString>(u"/music/"_s);
    // Apart from "/", a single character does not count as a chosen folder.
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
    // "folder.wav" is a folder with a song's name: it must be entered, not taken as a song. Names
    // and folders that begin with a dot count like others.
    for (const QString &name :
         {u"a.wav"_s, u"c.WAV"_s, u".wav"_s, u".hidden.wav"_s, u"z.Wav"_s, u"sub/d.wav"_s, u"sub/deeper/e.wav"_s,
          u"sub/deeper/f.wav"_s, u"folder.wav/g.wav"_s, u".dots/h.wav"_s, u"sub2/i.wav"_s})
        tree.writeWav(name, CdSpec(60));
    for (const QString &name : {u"b.txt"_s, u"x.wave"_s, u"x.wav.bak"_s, u"sub/notes"_s})
        tree.write(name, "text");
    // The name alone is not enough: this file ends in ".wav" but has one channel, and it must not
    // reach the list.
    WavSpec mono = CdSpec(60);
    mono.channels = 1;
    tree.writeWav(u"sub/mono.wav"_s, mono);
    // The link leads from the third level back to the root. A search that followed it blindly
    // would find the same songs again and again at ever longer paths.
    QVERIFY(makeLink(tree.path(), tree.path() + u"/sub/deeper/loop"_s));

    QStringList expected;
    listWavNames(tree.path(), expected);
    // Checks the reference walk before it serves as the measure: eleven stereo songs were written
    // above, and an empty list on both sides would otherwise compare equal.
    QCOMPARE(expected.size(), 11);

    SongList list;
    FolderSearch search(list);
    QVERIFY(search.run(tree.path()));
    QCOMPARE(paths(list), expected);
    QCOMPARE(search.progress().songs, 11);
    QCOMPARE(search.progress().folders, 6); // the root, sub, deeper, folder.wav, .dots, sub2
    // Songs enter the list unselected.
    QCOMPARE(list.selectedCount(), 0);
}

void TestFolderSearch::linksToFoldersAreFollowedOnce()
{
    WavFolder tree;
    WavFolder elsewhere;
    const QString outside = elsewhere.writeWav(u"outside.wav"_s, CdSpec(10));
    // Both links lead to one folder outside the tree, so the search must know a folder by what it
    // is, not by its path. Entered twice, it would give two songs.
    QVERIFY(makeLink(elsewhere.path(), tree.path() + u"/one"_s));
    QVERIFY(makeLink(elsewhere.path(), tree.path() + u"/two"_s));
    QVERIFY(makeLink(tree.path() + u"/nowhere"_s, tree.path() + u"/dangling.wav"_s));

    SongList list;
    FolderSearch search(list);
    QVERIFY(search.run(tree.path()));
    QCOMPARE(list.count(), 1);
    // Whether the song is found through "one" or "two" depends on the listing order, so only the
    // end of the path and the file it resolves to are checked.
    QVERIFY(list.item(0).path().endsWith(u"/outside.wav"_s));
    QVERIFY(QFileInfo(list.item(0).path()).canonicalFilePath() == QFileInfo(outside).canonicalFilePath());
}

void TestFolderSearch::unreadableFolderAddsNothing()
{
    if (::geteuid() == 0) {
        const std::optional<int> result = runAsUnprivilegedUser(QTest::currentTestFunction());
        if (!result)
            QSKIP("run as root, and the user nobody cannot run this test through setpriv");
        // Qt Test's exit code counts the failed cases, so 0 means the child passed.
        QCOMPARE(*result, 0);
        return;
    }
    WavFolder tree;
    tree.writeWav(u"a/1.wav"_s, CdSpec(10));
    tree.writeWav(u"b/2.wav"_s, CdSpec(10));
    tree.writeWav(u"c/3.wav"_s, CdSpec(10));
    const QString locked = tree.path() + u"/b"_s;
    // With no permission bits left the folder can be neither listed nor entered.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    SongList list;
    const bool finished = FolderSearch(list).run(tree.path());
    // Runs before the first check that could leave the slot, so the folder is open again whatever
    // the search did.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A folder that cannot be read is passed over; the search still counts as finished, not as
    // cancelled.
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
    // The search calls this as it goes and stops once it returns false. With 0 or 1 songs it goes
    // on; at 2 it ends, leaving four of the six folders' songs out. Each folder holds one song, so
    // the listing order does not change the count.
    FolderSearch search(list, [&calls](const FolderSearchProgress &progress) {
        ++calls;
        return progress.songs < 2;
    });
    QVERIFY(!search.run(tree.path()));
    QCOMPARE(list.count(), 2);
    QCOMPARE(search.progress().songs, 2);
    const int callsAtCancel = calls;
    // Only two songs were found, so more than two calls show that the search reports between songs
    // too, which lets a user cancel while nothing turns up.
    QVERIFY(callsAtCancel > 2);
}

void TestFolderSearch::searchingTwiceAppendsTwice()
{
    WavFolder tree;
    tree.writeWav(u"a.wav"_s, CdSpec(10));
    tree.writeWav(u"b.wav"_s, CdSpec(20));
    SongList list;
    QVERIFY(FolderSearch(list).run(tree.path()));
    // A new search neither clears the list nor drops songs already in it, and it remembers no
    // folders from the search before. The folder is unchanged, so rows 2 and 3 repeat rows 0 and
    // 1.
    QVERIFY(FolderSearch(list).run(tree.path()));
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.item(2), list.item(0));
    QCOMPARE(list.item(3), list.item(1));
}

void TestFolderSearch::missingFolderAddsNothing()
{
    WavFolder tree;
    SongList list;
    // True means that nobody cancelled, not that a folder was found.
    QVERIFY(FolderSearch(list).run(tree.path() + u"/missing"_s));
    QCOMPARE(list.count(), 0);
}

// A FIFO, a socket and a link to a device, all named like songs, among songs: the
// search passes them by at once and takes the songs around them.
void TestFolderSearch::onlyRegularFilesAreProbed()
{
    WavFolder tree;
    tree.writeWav(u"a.wav"_s, CdSpec(10));
    // Opening a FIFO for reading waits until something opens it for writing, so a search that
    // tried to read this one would hang. The trap reports such a reader, and the clock below
    // catches other delays.
    const FifoTrap fifo(tree.path() + u"/b.wav"_s);
    QVERIFY(makeLink(fifo.path(), tree.path() + u"/c link to fifo.wav"_s));
    // /dev/zero never ends, so reading it as a file could go on forever.
    QVERIFY(makeLink(u"/dev/zero"_s, tree.path() + u"/d.wav"_s));
    const BoundSocket socket(tree.path() + u"/e.wav"_s);
    tree.writeWav(u"f.wav"_s, CdSpec(20));

    SongList list;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(FolderSearch(list).run(tree.path()));
    QVERIFY2(!fifo.readerWasStuck(), "the search waited on the FIFO");
    QVERIFY(clock.elapsed() < 5000);
    QStringList names;
    for (const QString &path : paths(list))
        names << path.mid(tree.path().size() + 1);
    // The listing order is up to the file system; sorting makes the comparison independent of it.
    names.sort();
    QCOMPARE(names, (QStringList{u"a.wav"_s, u"f.wav"_s}));
}

// The kernel's views of the running system are no folders of songs: through a link into
// /proc the search would find the test's own working folder again as
// /proc/<pid>/cwd/..., a path that vanishes with the process.
void TestFolderSearch::kernelFileSystemsAreNotEntered()
{
    WavFolder tree;
    WavFolder working;
    working.writeWav(u"here.wav"_s, CdSpec(10));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));
    QVERIFY(makeLink(u"/proc"_s, tree.path() + u"/proc"_s));
    QVERIFY(makeLink(u"/proc/self"_s, tree.path() + u"/self"_s));
    QVERIFY(makeLink(u"/sys"_s, tree.path() + u"/sys"_s));
    tree.writeWav(u"real.wav"_s, CdSpec(10));

    SongList list;
    FolderSearch search(list);
    const bool finished = search.run(tree.path());
    // Goes back before the checks, since a failing one leaves the slot and the later slots would
    // run in the wrong folder.
    QDir::setCurrent(before);
    QVERIFY(finished);
    QCOMPARE(paths(list), QStringList{tree.path() + u"/real.wav"_s});
    QCOMPARE(search.progress().folders, 1); // the tree itself: nothing behind the links

    SongList fromProc;
    FolderSearch procSearch(fromProc);
    // The rule holds for the starting folder as well: the search ends normally without having
    // entered a single folder.
    QVERIFY(procSearch.run(u"/proc/self"_s));
    QCOMPARE(procSearch.progress().folders, 0);
}

// Names unpacked from old archives: Shift-JIS, Latin-1, a byte 0xFF. Each song is found,
// keeps its exact bytes in the path and shows its name with replacement marks.
void TestFolderSearch::namesInAnyBytes()
{
    WavFolder tree;
    const QByteArray names[] = {"\x89\xB9\x8A\x79.wav" /* 音楽 */, "\xC9tude.WAV", "a\xFF.wav", "plain.wav"};
    for (const QByteArray &name : names)
        tree.writeWav(DecodePath(QByteArray(QByteArray("\x8C\xB3/") + name)), CdSpec(10)); // in a Shift-JIS folder, too

    SongList list;
    QVERIFY(FolderSearch(list).run(tree.path()));
    QCOMPARE(list.count(), 4);
    QSet<QByteArray> found;
    for (int row = 0; row < list.count(); ++row) {
        const QByteArray path = EncodePath(list.item(row).path());
        // The folder's bytes must survive as exactly as the file's, so they are compared apart
        // from the name.
        QCOMPARE(path.left(path.lastIndexOf('/')), QFile::encodeName(tree.path()) + "/\x8C\xB3");
        found.insert(path.mid(path.lastIndexOf('/') + 1));
    }
    // Compared as sets, because the order of the four songs depends on the listing.
    QCOMPARE(found, (QSet<QByteArray>(std::begin(names), std::end(names))));
    // Looks up a caption by the exact bytes of the name. The slash in front makes the whole name
    // match, not just its end; a name not found gives an empty string, which fails the comparison.
    const auto shown = [&list](const QByteArray &name) {
        for (int row = 0; row < list.count(); ++row) {
            if (EncodePath(list.item(row).path()).endsWith(QByteArray('/' + name)))
                return list.item(row).caption;
        }
        return QString();
    };
    const QString mark = QString(QChar::ReplacementCharacter);
    // The bytes 0x89, 0xB9 and 0x8A cannot begin a UTF-8 character, so each becomes one mark, and
    // 0x79 is "y". The caption leaves the extension out.
    QCOMPARE(shown(names[0]), mark.repeated(3) + u"y"_s); // its last byte is an ASCII letter
    // 0xC9 announces a second byte, but "t" cannot be one: the mark replaces 0xC9 alone and the
    // "t" stays.
    QCOMPARE(shown(names[1]), mark + u"tude"_s);
    QCOMPARE(shown(names[2]), u"a"_s + mark);
}

// The main made here creates a QCoreApplication, which applicationFilePath needs, and reads slot
// names from the command line, which the run as nobody relies on.
QTEST_GUILESS_MAIN(TestFolderSearch)
#include "tst_foldersearch.moc"

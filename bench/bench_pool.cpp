// The pool's long operations: the folder search over a generated music tree, beside
// the floor of walking the same tree with plain POSIX calls and reading each WAV file's
// header (and find doing the same, for reference); and sorting a large pool by name and
// by time.
#include "FolderSearch.h"
#include "SearchProgressDialog.h"
#include "ShownList.h"
#include "SongList.h"
#include "SongListView.h"
#include "SongOrder.h"
#include "WavFixture.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// 20,000 entries: 40 artist folders with 5 album folders each (240 folders), every
// album holding 10 CD-format songs and 88 other files, and 4 more files per artist.
constexpr int Artists = 40;
constexpr int AlbumsPerArtist = 5;
constexpr int SongsPerAlbum = 10;
constexpr int OthersPerAlbum = 88;
constexpr int OthersPerArtist = 4;

struct MusicTree
{
    WavFolder root;
    int songs = 0;
    int entries = 0;

    MusicTree()
    {
        WavSpec song = CdSpec(240);
        song.actualData = 4096 - 44; // a little more than the header a probe reads
        const QByteArray songBytes = WavBytes(song);
        const QByteArray other(512, 'x');
        for (int a = 0; a < Artists; ++a) {
            const QString artist = u"Artist %1"_s.arg(a);
            entries += 1 + OthersPerArtist;
            for (int i = 0; i < OthersPerArtist; ++i)
                root.write(u"%1/notes %2.txt"_s.arg(artist).arg(i), other);
            for (int b = 0; b < AlbumsPerArtist; ++b) {
                const QString album = u"%1/Album %2"_s.arg(artist).arg(b);
                entries += 1 + SongsPerAlbum + OthersPerAlbum;
                for (int s = 0; s < SongsPerAlbum; ++s, ++songs)
                    root.write(u"%1/%2 Track.wav"_s.arg(album).arg(s, 2, 10, QLatin1Char('0')), songBytes);
                for (int o = 0; o < OthersPerAlbum; ++o) {
                    static const QString kinds[] = {u"cover %1.jpg"_s, u"take %1.wav.bak"_s, u"demo %1.wave"_s,
                                                    u"lyrics %1.txt"_s};
                    root.write(album + u'/' + kinds[o % 4].arg(o), other);
                }
            }
        }
    }
};

const MusicTree &musicTree()
{
    static const MusicTree tree;
    return tree;
}

// The pool as the user sees it: a shown list view, and the progress feedback of a search.
void BM_FolderSearch(benchmark::State &state)
{
    const MusicTree &tree = musicTree();
    SongListView view;
    view.resize(222, 320);
    view.show();
    SongList &pool = *view.songs();
    for (auto _ : state) {
        state.PauseTiming();
        pool.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        SearchFeedback feedback(&view, std::chrono::milliseconds(500));
        FolderSearch search(pool, [&feedback](const FolderSearchProgress &p) { return feedback.keepGoing(p); });
        search.run(tree.root.path());
        QCoreApplication::processEvents(); // the view takes in the new rows
    }
    if (pool.count() != tree.songs)
        state.SkipWithError("the search missed songs");
    state.counters["entries"] = tree.entries;
    state.counters["songs"] = pool.count();
}

// The floor: the same walk written the plainest way, opendir and readdir, then open,
// read 256 bytes and close for each WAV file. Returns the number of WAV files read.
int walkFloor(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int songs = 0;
    char header[256];
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        const std::string path = folder + '/' + name;
        const size_t length = strlen(name);
        if (entry->d_type == DT_DIR) {
            songs += walkFloor(path);
        } else if (length >= 4 && ::strcasecmp(name + length - 4, ".wav") == 0) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            benchmark::DoNotOptimize(::read(fd, header, sizeof header));
            ::close(fd);
            ++songs;
        }
    }
    ::closedir(dir);
    return songs;
}

void BM_WalkFloor(benchmark::State &state)
{
    const MusicTree &tree = musicTree();
    const std::string root = QFile::encodeName(tree.root.path()).toStdString();
    int songs = 0;
    for (auto _ : state)
        songs = walkFloor(root);
    if (songs != tree.songs)
        state.SkipWithError("the floor missed songs");
}

// A second reference: find and head doing the same, started without a shell.
void BM_FindReference(benchmark::State &state)
{
    const MusicTree &tree = musicTree();
    const QStringList arguments{tree.root.path(), u"-iname"_s, u"*.wav"_s, u"-exec"_s, u"head"_s,
                                u"-c"_s,          u"256"_s,    u"{}"_s,    u"+"_s};
    for (auto _ : state) {
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(u"find"_s, arguments);
        if (!find.waitForFinished(-1) || find.exitCode() != 0)
            state.SkipWithError("find failed");
    }
}

// A pool of songs with varied names (Latin, kana, digits) and times.
std::vector<SongItem> poolSongs(int count)
{
    static const QString stems[] = {u"Track"_s, u"track"_s, u"Étude"_s,   u"ｿﾝｸﾞ"_s,
                                    u"うた"_s,  u"Zebra"_s, u"10 Years"_s};
    QRandomGenerator random(42);
    std::vector<SongItem> songs;
    songs.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        SongItem song;
        const quint32 number = random.bounded(100000u);
        song.caption = stems[number % std::size(stems)] + u' ' + QString::number(number);
        const quint32 seconds = random.bounded(1u, 1200u);
        song.subItems = {QString::asprintf("%u:%02u", seconds / 60, seconds % 60),
                         u"/music/"_s + song.caption + u".wav"_s, QString::number(seconds * 176400u)};
        songs.push_back(std::move(song));
    }
    return songs;
}

void BM_SortPool(benchmark::State &state)
{
    const std::vector<SongItem> unsorted = poolSongs(50000);
    ShownList shown;
    SongList &pool = shown.songs();
    const SongComparison compare(int(state.range(0)));
    pool.setSortOrder([&compare](const SongItem &a, const SongItem &b) { return compare(a, b); });
    for (auto _ : state) {
        state.PauseTiming();
        shown.reset();
        pool.insertBlock(0, unsorted);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        pool.sort();
        QCoreApplication::processEvents(); // the view lays out the new order
    }
}

} // namespace

BENCHMARK(BM_FolderSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WalkFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortPool)->ArgName("key")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

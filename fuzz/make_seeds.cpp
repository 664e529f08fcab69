// Writes each fuzzer's seed corpus into a folder of its name under the folder given:
// the cases the tests hold for the reader it fuzzes.
//   wavheader: headers of every kind the reader accepts, the chunks encoders put before
//     the data, as many as the reader looks for beyond its first read, and their truncations
//   urilist: desktop URI lists of local files in any bytes, other machines' files,
//     names cut by a NUL
//   filenamefield: what users type into the add dialog's name field
//   skipseconds: what users type into a skip-play seconds field
//   pathcodec: file names in UTF-8, Shift-JIS, Latin-1 and broken UTF-8
//   tocstring: the names the TOC tests quote
#include "TocStringReader.h"
#include "WavFixture.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Seeds = std::vector<std::pair<const char *, QByteArray>>;

// The spec comes in by value, so `change` edits a copy and the base spec stays as it was for the
// next seed. That lets a row state just the fields in which its file departs from the common one.
WavSpec changed(WavSpec spec, const std::function<void(WavSpec &)> &change)
{
    change(spec);
    return spec;
}

// Empty chunks after a LIST that ends past the first 256 bytes, then the data chunk: the
// reader looks at `beyond` chunk headers there, the data chunk's the last.
QByteArray chunksBeyondHeader(int beyond)
{
    WavSpec spec = CdSpec(1);
    // After a 16-byte fmt chunk this header sits at byte 36, and 300 bytes of body carry it to
    // byte 344, so every later chunk header lies past the first read.
    spec.chunksBeforeData = Chunk("LIST", QByteArray(300, 'x'));
    // Counting from 1 leaves room for the data chunk: with `beyond` at 64 there are 63 junk chunks
    // of 8 bytes, and the data header at byte 848 is the 64th looked at. With 65 it falls just
    // outside the target's limit of 64.
    for (int i = 1; i < beyond; ++i)
        spec.chunksBeforeData += Chunk("junk", {});
    return WavBytes(spec);
}

Seeds wavHeaderSeeds()
{
    const WavSpec cd = CdSpec(240, 44);
    const QByteArray plain = WavBytes(cd);
    QByteArray rifx = plain;
    // Both replacements keep the length, so every offset stays put and the tag alone is wrong. The
    // target still expects a header from such a file, with `riffWaveFmt` false.
    rifx.replace(0, 4, "RIFX");
    QByteArray lower = plain;
    lower.replace(12, 4, "FMT ");

    // Most rows alter one trait of `cd`, so a seed leads to one branch of the reader. The cuts
    // surround its thresholds: 35 bytes are one short of the fmt fields' end, 36 just hold them,
    // and 43 stop one byte before a plain data chunk's body.
    return {
        {"cd16", plain},
        {"fmt18", WavBytes(changed(cd, [](WavSpec &s) { s.fmtSize = 18; }))},
        {"fmt17_padded", WavBytes(changed(cd, [](WavSpec &s) { s.fmtSize = 17; }))},
        {"fmt17_unpadded", WavBytes(changed(cd,
                                            [](WavSpec &s) {
                                                s.fmtSize = 17;
                                                // RIFF pads an odd chunk to an even length. Without
                                                // the pad byte the next header starts at byte 37
                                                // instead of 38, as some files have it.
                                                s.fmtPadded = false;
                                            }))},
        {"fmt40_extensible", WavBytes(changed(cd,
                                              [](WavSpec &s) {
                                                  // The target reads a sub-format only when the tag is
                                                  // 0xFFFE and the fmt chunk has at least 40 bytes, so
                                                  // this is the smallest size that gets there.
                                                  s.fmtSize = 40;
                                                  s.formatTag = 0xFFFE;
                                              }))},
        {"bits8", WavBytes(changed(cd, [](WavSpec &s) { s.bitsPerSample = 8; }))},
        {"bits24", WavBytes(changed(cd, [](WavSpec &s) { s.bitsPerSample = 24; }))},
        {"float32", WavBytes(changed(cd,
                                     [](WavSpec &s) {
                                         s.bitsPerSample = 32;
                                         s.formatTag = 3;
                                     }))},
        {"mono", WavBytes(changed(cd, [](WavSpec &s) { s.channels = 1; }))},
        {"rate48k", WavBytes(changed(cd, [](WavSpec &s) { s.sampleRate = 48000; }))},
        {"list",
         WavBytes(changed(cd, [](WavSpec &s) { s.chunksBeforeData = Chunk("LIST", "INFOISFT\x05\0\0\0Lavf\0"_ba); }))},
        {"fact_odd_list",
         WavBytes(changed(
             cd, [](WavSpec &s) { s.chunksBeforeData = Chunk("fact", "\x10\0\0\0"_ba) + Chunk("LIST", "odd"_ba); }))},
        {"data_beyond_256", WavBytes(changed(cd,
                                             [](WavSpec &s) {
                                                 // LIST ends at byte 344 and the 12-byte fact chunk
                                                 // at 356, so both the fact and data headers have to
                                                 // be fetched by separate reads.
                                                 s.chunksBeforeData = Chunk("LIST", QByteArray(300, 'x'))
                                                                      + Chunk("fact", "\0\0\0\0"_ba);
                                             }))},
        {"chunks_beyond_64", chunksBeyondHeader(64)},
        {"chunks_beyond_65", chunksBeyondHeader(65)},
        {"no_data", WavBytes(changed(cd, [](WavSpec &s) { s.chunksBeforeData = Chunk("LIST", {}); })).left(44 + 8)},
        {"byterate0", WavBytes(changed(cd, [](WavSpec &s) { s.byteRate = 0; }))},
        {"byterate_huge", WavBytes(changed(cd, [](WavSpec &s) { s.byteRate = 0xFFFFFFFFu; }))},
        {"rifx", rifx},
        {"lowercase_fmt", lower},
        {"cut0", {}},
        {"cut12", plain.left(12)},
        {"cut35", plain.left(35)},
        {"cut36", plain.left(36)},
        {"cut43", plain.left(43)},
    };
}

Seeds uriListSeeds()
{
    // The same call gives the fuzz target its own host name. Seeds that carry this name therefore
    // count as local only when the target runs on a machine of that name.
    const QByteArray machine = QSysInfo::machineHostName().toUtf8();
    QByteArray deep;
    for (int i = 0; i < 12; ++i)
        deep += "/folder%20" + QByteArray::number(i) + '/' + QByteArray(200, 'x');
    // The `_ba` literals take their length from the literal, so the NULs inside or at the end of a
    // list reach the file.
    return {
        {"plain", "file:///m/s01.wav\r\n"_ba},
        {"hosts", "file://localhost/m/a.wav\r\nFILE://LOCALHOST/m/b.wav\r\nfile://" + machine + "/m/c.wav\r\nfile://"
                      + machine.toUpper() + "/m/d.wav\r\nfile:/m/e.wav\r\n"},
        {"escapes", "file:///m/a%20b%25c.wav\nfile:///m/a b.wav\nfile:///m/%41%7e.wav\n"_ba},
        {"any_bytes",
         "file:///tmp/d0.wav\r\nfile:///tmp/%8B%C8.wav\r\nfile:///tmp/a%FF.wav\r\nfile:///tmp/%C9tude.wav\r\n"
         "file:///tmp/%ED%B2%80\r\n"_ba},
        {"utf8", u"file:///曲/ｿﾝｸﾞ.wav\r\n"_s.toUtf8()},
        {"other_machines",
         "file://somehost/m/s01.wav\r\nfile://user:pw@host/m/s01.wav\r\nfile://user@localhost/m/s01.wav\r\n"
         "file://@localhost/m/s01.wav\r\nfile://localhost:8080/m/s01.wav\r\nfile:////host/share/s01.wav\r\n"
         "file://a..b/m/s01.wav\r\n"_ba},
        {"cut_names", "file:///m/s01.wav%00.txt\r\nfile:///m%00/s01.wav\r\nfile:///m%2Fs01.wav\r\n"_ba},
        {"not_files", "file:///m/s01.wav?x=1\r\nfile:///m/s01.wav#2\r\nfile:s01.wav\r\nfile:\r\n"
                      "https://example.org/s01.wav\r\n/m/s01.wav\r\n# dropped\r\n"_ba},
        {"list_forms", "\r\n  file:///a.wav \t\r\n\r\n\tfile:///b.wav\r\n\r\nfile:///c.wav\0"_ba},
        {"not_utf8", "file:///a.wav\r\nfile:///\x8B\xC8.wav\r\nfile:///a.wav\0.txt\r\n"_ba},
        {"long", "file://" + deep + "/s01.wav\r\n"},
    };
}

Seeds fileNameFieldSeeds()
{
    // Only "chosen" has line ends, which the target splits into names before writing them in
    // quotes. The lone quote is too short to be an opening and closing pair, so it must read as
    // one name.
    return {
        {"preset", "*.wav"_ba},
        {"one_letter", "?.da?"_ba},
        {"two_patterns", "*.wav;*.dat"_ba},
        {"patterns_apart", " *.wav ;\t*.dat;; "_ba},
        {"one_name", "a.wav"_ba},
        {"quote_inside", "x\"y.wav"_ba},
        {"one_quoted", "\"a.wav\""_ba},
        {"several", "\"a.wav\" \"x\"y.wav\" \"b.wav\""_ba},
        {"quoted_wildcards", "\"a*.wav\" \"b?.wav\""_ba},
        {"empty_quotes", "\"\""_ba},
        {"lone_quote", "\""_ba},
        {"chosen", "d.dat\na.wav\n曲.wav"_ba},
    };
}

Seeds skipSecondsSeeds()
{
    // The hexadecimal cases test the 32-bit wrap: $FFFFFFFF becomes -1 and is refused, while
    // -$FFFFFFC4 becomes 60 and is taken.
    return {
        {"60", "60"_ba},
        {"0", "0"_ba},
        {"61", "61"_ba},
        {"minus1", "-1"_ba},
        {"1000", "1000"_ba},
        {"empty", ""_ba},
        {"abc", "abc"_ba},
        {"007", "007"_ba},
        {"dollar", "$3C"_ba},
        {"lead", " 45"_ba},
        {"trail", "45 "_ba},
        {"plus", "+45"_ba},
        {"x", "x3C"_ba},
        {"0X", "0X3c"_ba},
        {"neghex", "-$10"_ba},
        {"max", "2147483647"_ba},
        {"min", "-2147483648"_ba},
        {"wrap", "$FFFFFFFF"_ba},
        {"wrap60", "-$FFFFFFC4"_ba},
        {"fraction", "4.5"_ba},
        {"tab", "\t45"_ba},
        {"fullwidth", u"４５"_s.toUtf8()},
        {"beyond", "2147483648"_ba},
        {"hexbeyond", "$100000000"_ba},
    };
}

Seeds pathCodecSeeds()
{
    // "pair_like_escape" is U+10080, whose low surrogate is U+DC80, followed by a stray byte 0x80
    // that is escaped as U+DC80 too. Only the high surrogate before the first tells them apart.
    return {
        {"ascii", "/music/a b%41.wav"_ba},
        {"japanese", u"/曲/ｿﾝｸﾞ.wav"_s.toUtf8()},
        {"beyond_bmp", u"/🎵.wav"_s.toUtf8()},
        {"bom", "\xEF\xBB\xBFx.wav"_ba},
        {"bom_after_stray", "\xFF\xEF\xBB\xBFx"_ba},
        {"shift_jis", "/m/\x8B\xC8.wav"_ba},
        {"ff", "/m/a\xFF.wav"_ba},
        {"latin1", "/m/\xC9tude.wav"_ba},
        {"cut_sequence", "a\xE3\x81"_ba},
        {"overlong_slash", "a\xC0\xAF"_ba},
        {"encoded_surrogate", "\xED\xB2\x80"_ba},
        {"beyond_10ffff", "\xF4\x90\x80\x80"_ba},
        {"pair_like_escape", "\xF0\x90\x82\x80\x80"_ba},
        {"empty", ""_ba},
    };
}

// Each folder name goes with the function that makes its seeds, called only when `main` reaches
// the entry. A new fuzzer needs an entry here to get a corpus.
const std::pair<const char *, Seeds (*)()> Fuzzers[] = {
    {"filenamefield", fileNameFieldSeeds}, {"pathcodec", pathCodecSeeds},
    {"skipseconds", skipSecondsSeeds},     {"urilist", uriListSeeds},
    {"wavheader", wavHeaderSeeds},         {"tocstring", TocStringCases},
};

} // namespace

// Returns 2 for a wrong call and 1 at the first seed that cannot be written, leaving the files
// written before it in place.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seeds folder>\n", argv[0]);
        return 2;
    }
    const QDir seeds(QString::fromLocal8Bit(argv[1]));
    for (const auto &[fuzzer, seedsOf] : Fuzzers) {
        const QDir dir(seeds.filePath(QString::fromLatin1(fuzzer)));
        // Creates missing parents as well, so the folder given need not exist. If this fails,
        // opening the first seed fails below.
        QDir().mkpath(dir.path());
        for (const auto &[name, bytes] : seedsOf()) {
            QFile out(dir.filePath(QString::fromLatin1(name)));
            // Truncating keeps the tail of a longer, earlier seed out of the new one. Files whose
            // names are no longer in the table are not removed.
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
                return 1;
            }
        }
    }
    return 0;
}

// Writes the fuzzer's seed corpus into the folder given: headers of every kind the
// reader accepts, the chunks encoders put before the data, and their truncations.
#include "SeedFolder.h"
#include "WavFixture.h"

#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

WavSpec changed(WavSpec spec, const std::function<void(WavSpec &)> &change)
{
    change(spec);
    return spec;
}

std::vector<std::pair<const char *, QByteArray>> seeds()
{
    const WavSpec cd = CdSpec(240, 44);
    const QByteArray plain = WavBytes(cd);
    QByteArray rifx = plain;
    rifx.replace(0, 4, "RIFX");
    QByteArray lower = plain;
    lower.replace(12, 4, "FMT ");

    return {
        {"cd16", plain},
        {"fmt18", WavBytes(changed(cd, [](WavSpec &s) { s.fmtSize = 18; }))},
        {"fmt17_padded", WavBytes(changed(cd, [](WavSpec &s) { s.fmtSize = 17; }))},
        {"fmt17_unpadded", WavBytes(changed(cd,
                                            [](WavSpec &s) {
                                                s.fmtSize = 17;
                                                s.fmtPadded = false;
                                            }))},
        {"fmt40_extensible", WavBytes(changed(cd,
                                              [](WavSpec &s) {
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
                                                 s.chunksBeforeData = Chunk("LIST", QByteArray(300, 'x'))
                                                                      + Chunk("fact", "\0\0\0\0"_ba);
                                             }))},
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

} // namespace

int main(int argc, char **argv)
{
    return WriteSeedFolder(argc, argv, seeds());
}

// Writes the TOC string fuzzer's seeds into the folder given: the names the tests quote.
#include "SeedFolder.h"
#include "TocStringReader.h"

int main(int argc, char **argv)
{
    return WriteSeedFolder(argc, argv, TocStringCases());
}

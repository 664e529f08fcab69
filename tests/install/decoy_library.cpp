// A library put in a folder under the name of one a program loads: should the loader
// take it, its constructor leaves the file SONGLOFT_DECOY_MARK names.
#include <cstdio>
#include <cstdlib>

__attribute__((constructor)) static void markLoaded()
{
    if (const char *path = std::getenv("SONGLOFT_DECOY_MARK")) {
        if (std::FILE *mark = std::fopen(path, "w"))
            std::fclose(mark);
    }
}

// Drops files onto a window through XDND, as a file manager would:
//   xdnd_drop <window id> <x> <y> <file or URI>...
// (x, y) is a point on the screen. An absolute path is sent as its file:// URL, anything
// else as the URI it is, as an odd or hostile source would write it. Exits 0 when the
// window accepted and finished the drop.
#include "XdndSource.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// file:// URL of an absolute path, with the characters URLs reserve escaped.
std::string fileUrl(const std::string &path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::string_view("/-._~").find(char(c)) != std::string_view::npos) {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <window id> <x> <y> <file or URI>...\n", argv[0]);
        return 2;
    }
    const XcbSession session;
    if (!session.isConnected()) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    std::string uriList;
    for (int i = 4; i < argc; ++i)
        uriList += (argv[i][0] == '/' ? fileUrl(argv[i]) : std::string(argv[i])) + "\r\n";

    XdndSource source(session);
    const auto target = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const std::string failure = source.drop(target, std::atoi(argv[2]), std::atoi(argv[3]), uriList);
    if (!failure.empty()) {
        std::fprintf(stderr, "drop failed: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}

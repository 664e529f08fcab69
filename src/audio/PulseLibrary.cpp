#include "PulseLibrary.h"

#include "AppError.h"

#include <dlfcn.h>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

const char LibraryName[] = "libpulse.so.0";

[[noreturn]] void CannotLoad()
{
    throw AppError(u"音声を出力できません: %1 を読み込めません: %2"_s.arg(QLatin1StringView(LibraryName),
                                                                          QString::fromLocal8Bit(dlerror())));
}

} // namespace

PulseLibrary::PulseLibrary()
{
    // A bare name: searched in the system's folders, as the program's own libraries are
    // (the program has no RUNPATH). Never closed: its thread and callbacks may outlive any
    // one user.
    dlerror();
    void *library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        CannotLoad();
    const auto resolve = [library](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function)
            CannotLoad();
    };
#define SONGLOFT_PULSE_RESOLVE(name) resolve(name, #name);
    SONGLOFT_PULSE_FUNCTIONS(SONGLOFT_PULSE_RESOLVE)
#undef SONGLOFT_PULSE_RESOLVE
}

const PulseLibrary &PulseLibrary::loaded()
{
    // Made once, by whichever thread comes first; a failed load is tried again next time.
    static const PulseLibrary library;
    return library;
}

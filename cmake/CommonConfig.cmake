# Compiler settings shared by every target of the project.
add_library(songloft_common INTERFACE)
target_compile_definitions(songloft_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
)
target_compile_options(songloft_common INTERFACE -Wall -Wextra -pedantic)
if(SONGLOFT_WERROR)
    target_compile_options(songloft_common INTERFACE -Werror)
endif()

# Another linker than the compiler's default, for builds that link many programs.
set(SONGLOFT_LINKER "" CACHE STRING "Linker the compiler runs (-fuse-ld=), such as lld; empty for its default")
if(SONGLOFT_LINKER)
    target_link_options(songloft_common INTERFACE -fuse-ld=${SONGLOFT_LINKER})
endif()

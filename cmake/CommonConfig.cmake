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

# Sources of a folder, so a new file needs no edit of the build.
function(songloft_sources out dir)
    file(GLOB _files CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    set(${out} ${_files} PARENT_SCOPE)
endfunction()

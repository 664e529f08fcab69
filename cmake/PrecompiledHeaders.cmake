# Most of a unit's compile time goes into Qt's headers. They are compiled once for each
# group of targets below and shared by the group's targets; a target shares the headers
# of another only where its compile definitions include the other's.
#
# ccache, unless set up for them, caches no unit built on a precompiled header, so a build
# through a compiler launcher goes without unless asked. Turning it off also shows a unit that leans on the
# shared headers instead of including what it uses.
if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(_pch_default OFF)
else()
    set(_pch_default ON)
endif()
option(SONGLOFT_PCH "Compile the common Qt headers once for each group of targets" ${_pch_default})

# The standard and QtCore headers the song catalogue's units include, and the tests' own.
set(SONGLOFT_PCH_CORE
    <algorithm> <functional> <memory> <optional> <vector>
    <QAbstractTableModel> <QByteArray> <QDir> <QFile> <QItemSelectionModel> <QLocale>
    <QObject> <QString> <QStringList> <QUrl>)
# Those and the widgets the windows are made of.
set(SONGLOFT_PCH_WIDGETS ${SONGLOFT_PCH_CORE}
    <QPointer> <QTimer>
    <QAction> <QFont> <QGuiApplication> <QWindow>
    <QApplication> <QCheckBox> <QDialog> <QHeaderView> <QLabel> <QMainWindow> <QMenu>
    <QMenuBar> <QPushButton> <QSlider> <QStatusBar> <QTreeView> <QWidget>)
# QtTest and what the core tests use besides.
set(SONGLOFT_PCH_TEST <QElapsedTimer> <QProcess> <QSignalSpy> <QTemporaryDir> <QTest>)

# songloft_precompile_headers(<target> <header>...): <target> compiles these headers once.
function(songloft_precompile_headers target)
    if(SONGLOFT_PCH)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# songloft_reuse_precompiled_headers(<donor> <target>...): the targets use the donor's.
function(songloft_reuse_precompiled_headers donor)
    if(SONGLOFT_PCH)
        foreach(_target IN LISTS ARGN)
            target_precompile_headers(${_target} REUSE_FROM ${donor})
        endforeach()
    endif()
endfunction()

# Qt for the window on Windows: the static Qt that scripts/build-windows-qt.sh builds, with
# Debian's Qt tools (moc, rcc, uic) of the same version running on the build machine. Found the
# way Qt's own toolchain file finds it: the prefix as a root, its lib/cmake as the search path.
if(NOT EXISTS "${KVR_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "KVR_WINDOWS_QT=${KVR_WINDOWS_QT} holds no Qt: run "
                        "scripts/build-windows-qt.sh")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${KVR_WINDOWS_QT})
list(PREPEND CMAKE_PREFIX_PATH ${KVR_WINDOWS_QT}/lib/cmake)
set(QT_HOST_PATH /usr CACHE PATH "Where the build machine's Qt tools are")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
    "Where the build machine's Qt tools' CMake files are")
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

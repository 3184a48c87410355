# Qt for the window on Windows: the static Qt that scripts/build-windows-qt.sh builds, with
# Debian's Qt tools (moc, rcc, uic) of the same version running on the build machine.
if(NOT EXISTS "${KVR_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "KVR_WINDOWS_QT=${KVR_WINDOWS_QT} holds no Qt: run "
                        "scripts/build-windows-qt.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${KVR_WINDOWS_QT})
list(APPEND CMAKE_PREFIX_PATH ${KVR_WINDOWS_QT})
set(Qt6_DIR ${KVR_WINDOWS_QT}/lib/cmake/Qt6 CACHE PATH "" FORCE)
set(QT_HOST_PATH /usr CACHE PATH "Where the build machine's Qt tools are")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

# What the Windows build takes from outside, prepared by scripts/build-windows.sh:
#   KVR_HIDAPI_SOURCE  Debian's hidapi source package, unpacked (its Windows backend is built);
#   KVR_HEADER_ROOT    a folder that holds only CLI/, nlohmann/ and toml++/ from Debian's
#                      header-only packages, so that no other Linux header reaches mingw;
#   GoogleTest         built from Debian's sources in /usr/src/googletest;
# and for the window (KVR_WINDOWS_QT) the pictures' libraries from their Debian source packages:
#   KVR_ZLIB_SOURCE, KVR_LIBPNG_SOURCE, KVR_GIFLIB_SOURCE.
set(KVR_HIDAPI_SOURCE "" CACHE PATH "Unpacked hidapi source package")
set(KVR_HEADER_ROOT "" CACHE PATH "Folder with the header-only libraries CLI11, nlohmann-json, toml++")
if(NOT EXISTS "${KVR_HIDAPI_SOURCE}/windows/hid.c" OR NOT EXISTS "${KVR_HEADER_ROOT}/CLI/CLI.hpp")
    message(FATAL_ERROR "Run scripts/build-windows.sh: it fetches hidapi's source and gathers the "
                        "header-only libraries (KVR_HIDAPI_SOURCE, KVR_HEADER_ROOT)")
endif()

add_library(kvr_hidapi STATIC ${KVR_HIDAPI_SOURCE}/windows/hid.c)
target_include_directories(kvr_hidapi SYSTEM PUBLIC ${KVR_HIDAPI_SOURCE}/hidapi
                                          PRIVATE ${KVR_HIDAPI_SOURCE}/windows)
# hidapi's own C is not held to our warnings.
target_compile_options(kvr_hidapi PRIVATE -w)
target_compile_definitions(kvr_hidapi PUBLIC HID_API_NO_EXPORT_DEFINE)
target_link_libraries(kvr_hidapi PUBLIC setupapi cfgmgr32 hid)

foreach(lib CLI11::CLI11 nlohmann_json::nlohmann_json tomlplusplus::tomlplusplus)
    add_library(${lib} INTERFACE IMPORTED)
    set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${KVR_HEADER_ROOT})
endforeach()

if(KVR_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # GoogleTest names its targets GTest::gtest and so on itself; its sources are not held to
    # our warnings either.
    foreach(lib gtest gtest_main gmock gmock_main)
        target_compile_options(${lib} PRIVATE -w)
    endforeach()
endif()

# mingw-w64 offers the POSIX localtime_r (over localtime_s) when asked for it.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)

if(KVR_WINDOWS_QT)
    set(KVR_ZLIB_SOURCE "" CACHE PATH "Unpacked zlib source package")
    set(KVR_LIBPNG_SOURCE "" CACHE PATH "Unpacked libpng1.6 source package")
    set(KVR_GIFLIB_SOURCE "" CACHE PATH "Unpacked giflib source package")
    if(NOT EXISTS "${KVR_ZLIB_SOURCE}/inflate.c" OR NOT EXISTS "${KVR_LIBPNG_SOURCE}/png.c"
       OR NOT EXISTS "${KVR_GIFLIB_SOURCE}/dgif_lib.c")
        message(FATAL_ERROR "Run scripts/build-windows.sh --window: it fetches the sources of "
                            "zlib, libpng and giflib (KVR_ZLIB_SOURCE, KVR_LIBPNG_SOURCE, "
                            "KVR_GIFLIB_SOURCE)")
    endif()
    # Their own C is not held to our warnings.
    set(zlib_names adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast
        inflate inftrees trees uncompr zutil)
    list(TRANSFORM zlib_names PREPEND ${KVR_ZLIB_SOURCE}/)
    list(TRANSFORM zlib_names APPEND .c)
    add_library(kvr_zlib STATIC ${zlib_names})
    target_include_directories(kvr_zlib SYSTEM PUBLIC ${KVR_ZLIB_SOURCE})
    target_compile_options(kvr_zlib PRIVATE -w)
    add_library(ZLIB::ZLIB ALIAS kvr_zlib)

    # libpng's ready-made configuration: everything on, no processor-specific code.
    set(png_config ${CMAKE_BINARY_DIR}/libpng/pnglibconf.h)
    configure_file(${KVR_LIBPNG_SOURCE}/scripts/pnglibconf.h.prebuilt ${png_config} COPYONLY)
    set(png_names png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset
        pngtrans pngwio pngwrite pngwtran pngwutil)
    list(TRANSFORM png_names PREPEND ${KVR_LIBPNG_SOURCE}/)
    list(TRANSFORM png_names APPEND .c)
    add_library(kvr_libpng STATIC ${png_names})
    target_include_directories(kvr_libpng SYSTEM PUBLIC ${KVR_LIBPNG_SOURCE}
                                                        ${CMAKE_BINARY_DIR}/libpng)
    target_compile_definitions(kvr_libpng PRIVATE PNG_INTEL_SSE_OPT=0 PNG_ARM_NEON_OPT=0)
    target_compile_options(kvr_libpng PRIVATE -w)
    target_link_libraries(kvr_libpng PUBLIC ZLIB::ZLIB)
    add_library(PNG::PNG ALIAS kvr_libpng)

    set(gif_names dgif_lib egif_lib gif_err gif_font gif_hash gifalloc openbsd-reallocarray
        quantize)
    list(TRANSFORM gif_names PREPEND ${KVR_GIFLIB_SOURCE}/)
    list(TRANSFORM gif_names APPEND .c)
    add_library(kvr_giflib STATIC ${gif_names})
    target_include_directories(kvr_giflib SYSTEM PUBLIC ${KVR_GIFLIB_SOURCE})
    target_compile_options(kvr_giflib PRIVATE -w)
    add_library(GIF::GIF ALIAS kvr_giflib)
endif()

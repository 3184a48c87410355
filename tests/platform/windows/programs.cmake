# kvr5507ctl.exe itself under Wine, beside the Linux build's kvr5507ctl on the same files
# (KVR_LINUX_CTL, which scripts/build-windows.sh passes).
set(KVR_LINUX_CTL "" CACHE FILEPATH "kvr5507ctl of the Linux build, to compare the output with")
if(KVR_LINUX_CTL AND CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME CtlExeSaysNoMouseAndMatchesTheLinuxBuildOnWindowsPaths
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/ctl_exe_test.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
                     $<TARGET_FILE:kvr5507ctl> ${KVR_LINUX_CTL}
                     ${CMAKE_CURRENT_BINARY_DIR}/ctl_exe_test)
endif()

# The window under Wine: its picture against the Linux build's, pages and Apply by pointer, the
# registry's pointer settings through the Advanced page, the second start. The driver is the
# Linux build's test_wine_window (KVR_WINE_WINDOW_TESTS, which scripts/build-windows.sh --window
# passes). It ends Wine's processes after each case, so it runs alone.
set(KVR_WINE_WINDOW_TESTS "" CACHE FILEPATH "test_wine_window of the Linux build")
if(TARGET kvr5507 AND KVR_WINE_WINDOW_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME WindowUnderWine COMMAND ${KVR_WINE_WINDOW_TESTS} --gtest_brief=1)
    set_tests_properties(WindowUnderWine PROPERTIES RUN_SERIAL TRUE ENVIRONMENT
        "KVR5507_EXE=$<TARGET_FILE:kvr5507>;KVR_WINE=${CMAKE_CROSSCOMPILING_EMULATOR};KVR_WINE_SHOTS=${CMAKE_CURRENT_BINARY_DIR}/wine_shots")
endif()

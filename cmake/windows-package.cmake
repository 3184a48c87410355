# The Windows download: one folder with the window, the command line and the notes, and the same
# folder as a zip. Both programs are linked statically, so no DLL goes beside them.
set_target_properties(kvr5507 PROPERTIES WIN32_EXECUTABLE ON)
set(KVR_WINDOWS_FOLDER kvr5507-${PROJECT_VERSION}-windows-x86_64)
set(KVR_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${KVR_WINDOWS_FOLDER}.zip)
add_custom_command(
    OUTPUT ${KVR_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${KVR_WINDOWS_FOLDER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KVR_WINDOWS_FOLDER}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kvr5507> $<TARGET_FILE:kvr5507ctl>
            ${CMAKE_SOURCE_DIR}/LICENSE ${KVR_WINDOWS_FOLDER}/
    COMMAND ${CMAKE_COMMAND} -E rm -f ${KVR_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${KVR_WINDOWS_ZIP} --format=zip ${KVR_WINDOWS_FOLDER}
    DEPENDS kvr5507 kvr5507ctl ${CMAKE_SOURCE_DIR}/LICENSE
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Packing ${KVR_WINDOWS_FOLDER}.zip")
add_custom_target(windows_zip ALL DEPENDS ${KVR_WINDOWS_ZIP})

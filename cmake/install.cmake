# Installed layouts in which the program finds its pictures beside itself:
#   macOS:  Platterfall.app, the pictures in Contents/Resources (where SDL looks inside a bundle);
#   others: <prefix>/lib/platterfall/ holds the program and its pictures, and
#           <prefix>/bin/platterfall links to it (SDL resolves the link to find the real folder).
if(APPLE)
    set(PLATTERFALL_BUNDLE "Platterfall.app/Contents")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/Info.plist.in" "${PROJECT_BINARY_DIR}/Info.plist" @ONLY)
    install(TARGETS platterfall RUNTIME DESTINATION "${PLATTERFALL_BUNDLE}/MacOS")
    install(FILES ${PLATTERFALL_PICTURES} DESTINATION "${PLATTERFALL_BUNDLE}/Resources")
    install(FILES "${PROJECT_BINARY_DIR}/Info.plist" DESTINATION "${PLATTERFALL_BUNDLE}")
else()
    include(GNUInstallDirs)
    set(PLATTERFALL_HOME "${CMAKE_INSTALL_LIBDIR}/platterfall")
    install(TARGETS platterfall RUNTIME DESTINATION "${PLATTERFALL_HOME}")
    install(FILES ${PLATTERFALL_PICTURES} DESTINATION "${PLATTERFALL_HOME}")
    # A relative link, so the installed tree can be moved or unpacked anywhere.
    file(RELATIVE_PATH PLATTERFALL_LINK_TARGET "/prefix/${CMAKE_INSTALL_BINDIR}"
        "/prefix/${PLATTERFALL_HOME}/platterfall")
    install(CODE "
        set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${bin_dir}\")
        file(CREATE_LINK \"${PLATTERFALL_LINK_TARGET}\" \"\${bin_dir}/platterfall\" SYMBOLIC)
        message(STATUS \"Linking: \${bin_dir}/platterfall -> ${PLATTERFALL_LINK_TARGET}\")
    ")
endif()

set(CPACK_PACKAGE_NAME "platterfall")
set(CPACK_PACKAGE_VENDOR "Platterfall")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_GENERATOR "TGZ")
include(CPack)

# Installed layouts in which the program finds its pictures beside itself:
#   macOS:  Platterfall.app, the pictures in Contents/Resources (where SDL looks inside a bundle);
#   others: <prefix>/lib/platterfall/ holds the program and its pictures, and
#           <prefix>/bin/platterfall links to it (SDL resolves the link to find the real folder).
# The application id that the desktop entry, the icon, the metainfo and the Mac bundle share.
set(PLATTERFALL_APP_ID "org.platterfall.Platterfall")
set(PLATTERFALL_RELEASE_DATE "2026-12-18")  # of PROJECT_VERSION, for the metainfo's release
set(PLATTERFALL_ICONS "${PROJECT_SOURCE_DIR}/assets/icons")
# The Mac bundle's Info.plist, made on every system so that its tests run everywhere.
configure_file("${PROJECT_SOURCE_DIR}/cmake/Info.plist.in" "${PROJECT_BINARY_DIR}/Info.plist" @ONLY)

if(WIN32)
    # The ZIP: the program, SDL's DLLs and the pictures side by side, and the licences.
    install(TARGETS platterfall RUNTIME DESTINATION .)
    install(FILES ${PLATTERFALL_PICTURES} ${PLATTERFALL_DLLS} DESTINATION .)
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
    foreach(notice SDL2 SDL2_image stb_image)
        find_file(PLATTERFALL_${notice}_NOTICE ${notice}-LICENSE.txt REQUIRED NO_DEFAULT_PATH
            PATHS ${CMAKE_PREFIX_PATH})
        install(FILES "${PLATTERFALL_${notice}_NOTICE}" DESTINATION .)
    endforeach()
elseif(APPLE)
    set(PLATTERFALL_BUNDLE "Platterfall.app/Contents")
    install(TARGETS platterfall RUNTIME DESTINATION "${PLATTERFALL_BUNDLE}/MacOS")
    install(FILES ${PLATTERFALL_PICTURES} "${PLATTERFALL_ICONS}/Platterfall.icns"
        DESTINATION "${PLATTERFALL_BUNDLE}/Resources")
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

    # What desktops read: the menu entry, the icon in every size, the software centre's metainfo.
    install(FILES "${PROJECT_SOURCE_DIR}/cmake/${PLATTERFALL_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${PROJECT_SOURCE_DIR}/assets/src/icon.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${PLATTERFALL_APP_ID}.svg")
    foreach(size 48 128 256)
        install(FILES "${PLATTERFALL_ICONS}/icon-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${PLATTERFALL_APP_ID}.png")
    endforeach()
    configure_file("${PROJECT_SOURCE_DIR}/cmake/${PLATTERFALL_APP_ID}.metainfo.xml.in"
        "${PROJECT_BINARY_DIR}/${PLATTERFALL_APP_ID}.metainfo.xml" @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/${PLATTERFALL_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/platterfall" RENAME copyright)

    # The manual page and the package's changelog, compressed as Debian's policy asks (gzip -9n:
    # the same bytes on every build).
    configure_file("${PROJECT_SOURCE_DIR}/cmake/platterfall.1" "${PROJECT_BINARY_DIR}/platterfall.1"
        @ONLY)
    execute_process(COMMAND gzip -9n -c "${PROJECT_BINARY_DIR}/platterfall.1"
        OUTPUT_FILE "${PROJECT_BINARY_DIR}/platterfall.1.gz" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND gzip -9n -c "${PROJECT_SOURCE_DIR}/cmake/debian-changelog"
        OUTPUT_FILE "${PROJECT_BINARY_DIR}/debian-changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
    install(FILES "${PROJECT_BINARY_DIR}/platterfall.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    install(FILES "${PROJECT_BINARY_DIR}/debian-changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/platterfall" RENAME changelog.gz)
endif()

set(CPACK_PACKAGE_NAME "platterfall")
set(CPACK_PACKAGE_VENDOR "Platterfall")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR "TGZ")
if(WIN32)
    set(CPACK_GENERATOR "ZIP")
    set(CPACK_PACKAGE_FILE_NAME "platterfall-${PROJECT_VERSION}-win64")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
# cpack -G DEB: platterfall_<version>_<arch>.deb, installed under /usr, its Depends worked out
# from the binary by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Platterfall authors <authors@platterfall.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")  # "games" would want the program in /usr/games
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://platterfall.org/")
set(CPACK_PACKAGE_DESCRIPTION "A full-screen ambient animation: thirty small pictures of sushi
fall down a black screen, each in its own column at its own speed, and come
back above the top once they have passed the bottom. Escape, a mouse button
or the mouse wheel ends it.")
include(CPack)

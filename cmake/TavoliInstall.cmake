# What `cmake --install` puts on the system, and the Debian package made of it.
# One reverse-DNS id names the application entry, the icons, the AppStream file and the
# program's local socket.

include(GNUInstallDirs)

set(TAVOLI_APP_ID "io.github.tavoli.Tavoli")
# The release users know (the window title says v2.9, and the update check compares with
# it); the package and the AppStream release carry it.
set(TAVOLI_RELEASE "2.9")

# Installing and packaging need the program only: build it first
# (`cmake --build build --target tavoli`), and the tests and benchmarks are left alone.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The menu entry's Exec line holds the program's path, and a line break would end it there:
# such a prefix is refused when configuring, and again at install time (before anything is
# copied) for one given to `cmake --install --prefix`.
if(CMAKE_INSTALL_PREFIX MATCHES "[\r\n]")
    message(FATAL_ERROR "The install prefix holds a line break, which no application entry can "
        "name the program by: choose a prefix without one.")
endif()
install(CODE "
    if(\"\${CMAKE_INSTALL_PREFIX}\" MATCHES \"[\\r\\n]\")
        message(FATAL_ERROR \"The install prefix holds a line break, which no application entry can \"
            \"name the program by: choose a prefix without one. Nothing was installed.\")
    endif()
")
install(TARGETS tavoli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program module the executable loads after its first frame (src/app/main/CMakeLists.txt).
install(TARGETS tavoli_program LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tavoli)

# The menu entry starts the installed program by its full path, so any prefix works
# without being on PATH; the path is known only when installing. A relative prefix
# (`cmake --install build --prefix dist`) is taken from the folder the install runs in, as
# CMake places the files there too.
set(TAVOLI_ENTRY_OUTPUT ${PROJECT_BINARY_DIR}/packaging/install/${TAVOLI_APP_ID}.desktop)
install(CODE "
    set(TAVOLI_ENTRY_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/${TAVOLI_APP_ID}.desktop.in\")
    set(TAVOLI_ENTRY_OUTPUT \"${TAVOLI_ENTRY_OUTPUT}\")
    set(TAVOLI_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    if(NOT IS_ABSOLUTE \"\${TAVOLI_BINDIR}\")
        set(TAVOLI_BINDIR \"\${CMAKE_INSTALL_PREFIX}/\${TAVOLI_BINDIR}\")
    endif()
    cmake_path(ABSOLUTE_PATH TAVOLI_BINDIR BASE_DIRECTORY \"\${CMAKE_CURRENT_SOURCE_DIR}\" NORMALIZE)
    set(TAVOLI_PROGRAM_PATH \"\${TAVOLI_BINDIR}/tavoli\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/TavoliDesktopEntry.cmake\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
        TYPE FILE FILES \"${TAVOLI_ENTRY_OUTPUT}\")
")
configure_file(${PROJECT_SOURCE_DIR}/packaging/${TAVOLI_APP_ID}.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/packaging/${TAVOLI_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${TAVOLI_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size IN ITEMS 16 32 48 64 128)
    install(FILES ${PROJECT_SOURCE_DIR}/src/resources/tavoli-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${TAVOLI_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/tavoli.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${TAVOLI_APP_ID}.svg)

# The Debian package: `scripts/package` builds it. Its dependencies on shared libraries
# are found by dpkg-shlibdeps from the program itself. What the program loads without
# linking it cannot see: Qt's X11 platform plugin.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavoli)
set(CPACK_PACKAGE_VERSION ${TAVOLI_RELEASE})
set(CPACK_PACKAGE_VENDOR "Tavoli")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "film and TV box that plays links through a cloud player")
set(CPACK_PACKAGE_DESCRIPTION "Tavoli影视盒 browses and searches an online film catalogue and plays magnet, ed2k,
thunder, http and ftp links and .torrent files through an online cloud-on-demand
player page, without downloading them first. It keeps a watch history and shows
live-TV, video, music and radio channel pages.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tavoli developers <tavoli@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/tavoli/tavoli")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)

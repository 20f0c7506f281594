# What `cmake --install` puts where (under the prefix: bin/, share/kestrova/, the desktop entry, the icons and
# the manual page), and the Debian package made of it: `cpack -G DEB` in a build folder.

file(READ "${CMAKE_SOURCE_DIR}/content/version.json" kestrova_content_json)
string(JSON KESTROVA_CONTENT_VERSION GET "${kestrova_content_json}" version)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/version.json")

install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${CMAKE_INSTALL_DATADIR}/kestrova")

# The desktop entry and the manual page carry the versions the program prints with --version.
configure_file("${CMAKE_SOURCE_DIR}/packaging/kestrova.desktop.in" "${CMAKE_BINARY_DIR}/packaging/kestrova.desktop"
    @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/kestrova.6.in" "${CMAKE_BINARY_DIR}/packaging/kestrova.6" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/kestrova.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/packaging/kestrova.6.gz"
    COMMAND "${GZIP_PROGRAM}" -9 -n -c "${CMAKE_BINARY_DIR}/packaging/kestrova.6"
        > "${CMAKE_BINARY_DIR}/packaging/kestrova.6.gz"
    DEPENDS "${CMAKE_BINARY_DIR}/packaging/kestrova.6"
    COMMENT "Compressing the manual page")

# The icon is drawn by our own generator at the sizes desktops look for.
set(KESTROVA_ICON_SIZES 16 22 24 32 48 64 128 256 512)
add_executable(kestrova_make_icon "${CMAKE_SOURCE_DIR}/tools/make_icon.cpp")
target_link_libraries(kestrova_make_icon PRIVATE PkgConfig::STB kestrova_warnings)
set(kestrova_icons)
foreach(size IN LISTS KESTROVA_ICON_SIZES)
    list(APPEND kestrova_icons "${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/kestrova.png")
endforeach()
add_custom_command(OUTPUT ${kestrova_icons}
    COMMAND kestrova_make_icon "${CMAKE_BINARY_DIR}/icons" ${KESTROVA_ICON_SIZES}
    DEPENDS kestrova_make_icon
    COMMENT "Drawing the icon at ${KESTROVA_ICON_SIZES} pixels")
add_custom_target(kestrova_install_files ALL DEPENDS ${kestrova_icons} "${CMAKE_BINARY_DIR}/packaging/kestrova.6.gz")
install(DIRECTORY "${CMAKE_BINARY_DIR}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES "${CMAKE_BINARY_DIR}/packaging/kestrova.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# --- The Debian package ------------------------------------------------------------------------------------
set(KESTROVA_PACKAGE_CONTACT "Kestrova developers <kestrova@localhost>" CACHE STRING
    "The Debian package's maintainer field")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KESTROVA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "city-bus driving game")
set(CPACK_PACKAGE_DESCRIPTION "Drive a city bus from stop to stop against the clock: dock, open the doors, let the \
passengers board and earn gold for fares and punctuality, while traffic, pedestrians, traffic lights and level \
crossings run around you. Content version ${KESTROVA_CONTENT_VERSION}.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The dependencies are what the executable links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenGL needs a driver: Mesa's, software at the least, on a system that has none yet.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)

# What `cmake --install` puts where (under the prefix: bin/, share/kestrova/, the desktop entry, the icons and
# the manual page), and the Debian package made of it: `cpack -G DEB` in a build folder.

file(READ "${CMAKE_SOURCE_DIR}/content/version.json" kestrova_content_json)
string(JSON KESTROVA_CONTENT_VERSION GET "${kestrova_content_json}" version)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/version.json")

# Debian ships the same DejaVu files (fonts-dejavu-core): its package links to those rather than carry a
# second copy, and depends on them. A plain install carries its own.
option(KESTROVA_SYSTEM_FONTS "Install links to the system's DejaVu fonts instead of copies of them" OFF)
set(KESTROVA_SYSTEM_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(KESTROVA_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf)
if(KESTROVA_SYSTEM_FONTS)
    # Only where the files are the very ones shipped: the game's look must not change with the link.
    foreach(font IN LISTS KESTROVA_FONTS)
        file(SHA256 "${CMAKE_SOURCE_DIR}/content/fonts/${font}" kestrova_own_font)
        set(kestrova_system_font)
        if(EXISTS "${KESTROVA_SYSTEM_FONT_DIR}/${font}")
            file(SHA256 "${KESTROVA_SYSTEM_FONT_DIR}/${font}" kestrova_system_font)
        endif()
        if(NOT kestrova_own_font STREQUAL kestrova_system_font)
            message(FATAL_ERROR "KESTROVA_SYSTEM_FONTS: ${KESTROVA_SYSTEM_FONT_DIR}/${font} is missing or is not "
                "content/fonts/${font} (install fonts-dejavu-core, or turn the option off)")
        endif()
    endforeach()
    install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${CMAKE_INSTALL_DATADIR}/kestrova"
        PATTERN "*.ttf" EXCLUDE)
    # Relative, as Debian wants links within /usr, worked out at install time for the prefix installed to.
    foreach(font IN LISTS KESTROVA_FONTS)
        install(CODE "
            set(folder \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/kestrova/fonts\")
            file(RELATIVE_PATH target \"\${folder}\" \"${KESTROVA_SYSTEM_FONT_DIR}/${font}\")
            file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${folder}/${font}\" SYMBOLIC)")
    endforeach()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
else()
    install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${CMAKE_INSTALL_DATADIR}/kestrova")
endif()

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
# The same drawing the game gives its window at start (app/GameIcon.cpp).
add_executable(kestrova_make_icon "${CMAKE_SOURCE_DIR}/tools/make_icon.cpp" "${CMAKE_SOURCE_DIR}/app/GameIcon.cpp")
target_include_directories(kestrova_make_icon PRIVATE "${CMAKE_SOURCE_DIR}")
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

set(KESTROVA_PACKAGE_CONTACT "Kestrova developers <kestrova@localhost>" CACHE STRING
    "The Debian package's maintainer field and its changelog's signature")

# The package's copyright file and its changelog, where Debian's tools look for them. The changelog's
# newest entry is the version being built: a version raised without an entry stops here.
set(KESTROVA_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/kestrova")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" DESTINATION "${KESTROVA_DOC_DIR}")
file(STRINGS "${CMAKE_SOURCE_DIR}/packaging/changelog.in" kestrova_changelog_top LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/packaging/changelog.in")
if(NOT kestrova_changelog_top MATCHES "^kestrova \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog.in starts with \"${kestrova_changelog_top}\": its newest entry must be "
        "for version ${PROJECT_VERSION}, the one being built")
endif()
configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.in" "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
    COMMAND "${GZIP_PROGRAM}" -9 -n -c "${CMAKE_BINARY_DIR}/packaging/changelog"
        > "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
    DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog"
    COMMENT "Compressing the changelog")
add_custom_target(kestrova_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
add_dependencies(kestrova_install_files kestrova_changelog)
install(FILES "${CMAKE_BINARY_DIR}/packaging/changelog.gz" DESTINATION "${KESTROVA_DOC_DIR}")

# --- The Debian package ------------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrova)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KESTROVA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "city-bus driving game")
# Lines under 80 characters, as the package tools show them.
set(CPACK_PACKAGE_DESCRIPTION "Drive a city bus from stop to stop against the clock: dock at each stop,
open the doors, let the passengers board and earn gold for fares and
punctuality, while cars, pedestrians, traffic lights and level crossings
run around you.

Levels come in packs that open one after the other; the gold buys new
buses and paints in the garage. Play with the keyboard, a mouse, a touch
screen or a game controller. Content version ${KESTROVA_CONTENT_VERSION}.")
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

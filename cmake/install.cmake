# Installation and the Debian package.
#
# `cmake --install` (make install PREFIX=...) lays the editor out as a desktop program:
#   bin/kyr, bin/kyr-tool                      the programs
#   lib/kyr/conv.exe                           the converter (the programs look there after the
#                                              start folder and their own folder)
#   share/kyr/patern.bmp                       the pattern picture (looked up the same way)
#   share/applications/kyr.desktop             the menu entry, opening .kyr files and the
#                                              mesh files the converter reads
#   share/mime/packages/kyr-project.xml        the MIME type application/x-kyr-project
#   share/icons/hicolor/scalable/apps/kyr.svg  the icon
#   share/man/man1/kyr.1.gz, kyr-tool.1.gz     the manual pages
#   share/bash-completion/completions/kyr-tool kyr-tool's completion
#   share/doc/kyr/                             copyright and changelog
# `make package` turns the same layout under /usr into a .deb with CPack.

install(TARGETS kyr kyr-tool RUNTIME DESTINATION bin)
if(TARGET conv.exe)
  install(TARGETS conv.exe RUNTIME DESTINATION lib/kyr)
endif()
install(FILES assets/patern.bmp DESTINATION share/kyr)
install(FILES assets/kyr.desktop DESTINATION share/applications)
install(FILES assets/kyr-project.xml DESTINATION share/mime/packages)
install(FILES assets/kyr.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES assets/kyr-tool.bash-completion DESTINATION share/bash-completion/completions RENAME kyr-tool)
install(FILES assets/debian/copyright DESTINATION share/doc/kyr)

# The manual pages are written in scdoc (docs/man/*.scd); the build makes the pages and their
# gzip -9n copies (no time stamp, so the package is the same from the same sources).
find_program(KYR_SCDOC scdoc REQUIRED)
find_program(KYR_GZIP gzip REQUIRED)
set(KYR_MAN_PAGES)
foreach(page kyr.1 kyr-tool.1)
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.scd)
  set(out ${CMAKE_BINARY_DIR}/man/${page})
  add_custom_command(OUTPUT ${out} ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${KYR_SCDOC} -DIN=${source} -DOUT=${out}
            -P ${CMAKE_SOURCE_DIR}/cmake/filter_file.cmake
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${KYR_GZIP} -DOPTION=-9n -DIN=${out} -DOUT=${out}.gz
            -P ${CMAKE_SOURCE_DIR}/cmake/filter_file.cmake
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/filter_file.cmake
    VERBATIM
    COMMENT "Manual page ${page}")
  list(APPEND KYR_MAN_PAGES ${out} ${out}.gz)
  install(FILES ${out}.gz DESTINATION share/man/man1)
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${KYR_GZIP} -DOPTION=-9n -DIN=${CMAKE_SOURCE_DIR}/assets/debian/changelog
          -DOUT=${changelog} -P ${CMAKE_SOURCE_DIR}/cmake/filter_file.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/debian/changelog ${CMAKE_SOURCE_DIR}/cmake/filter_file.cmake
  VERBATIM)
add_custom_target(manpages ALL DEPENDS ${KYR_MAN_PAGES} ${changelog})
install(FILES ${changelog} DESTINATION share/doc/kyr)

# The Debian package. Its dependencies come from the programs' shared libraries (dpkg-shlibdeps);
# libgdk-pixbuf-2.0-0, which they bring, also carries the BMP loader module the picture decoders use.
# Qt's wayland platform plugin is loaded at run time, not linked, so shlibdeps cannot see it: the
# editor runs as a native Wayland client on Wayland desktops, and qt6-wayland is named here (CPack
# adds the shared libraries' dependencies to it). The completion of kyr-tool needs bash-completion.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kyr)
set(CPACK_PACKAGE_VERSION ${KYR_VERSION_TEXT})
set(CPACK_PACKAGE_CONTACT "KYR editor developers <kyr@example.org>")
set(CPACK_PACKAGE_VENDOR "The KYR editor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for textured, coloured low-poly 3D objects")
set(CPACK_PACKAGE_DESCRIPTION
  "The KYR editor imports meshes, loads textures and masks, lets the user\n\
select faces in a live software-rendered preview, maps textures onto them,\n\
colours them, flips them, marks them transparent, animates frames, and saves\n\
everything in one project file (.kyr). It exports to glTF 2.0 and OBJ.\n\
kyr-tool does the same from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kyr-editor.example.org/")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The pages, the completion and the menu entry against the programs.
add_test(NAME install_manpages COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check_manpages.sh
         $<TARGET_FILE:kyr-tool> $<TARGET_FILE:kyr> ${CMAKE_BINARY_DIR}/man ${CMAKE_SOURCE_DIR}/docs/man)
add_test(NAME install_completion COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check_completion.sh
         ${CMAKE_SOURCE_DIR}/assets/kyr-tool.bash-completion $<TARGET_FILE:kyr-tool>)
if(TARGET conv.exe)
  add_test(NAME install_desktop_entry COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check_desktop_entry.sh
           ${CMAKE_SOURCE_DIR}/assets/kyr.desktop ${CMAKE_SOURCE_DIR}/assets/kyr-project.xml
           $<TARGET_FILE:conv.exe>)
endif()

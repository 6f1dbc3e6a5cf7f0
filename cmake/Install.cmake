# Installation and the Debian package.
#
# `make install` puts the engines (vesk-plus among them) in bin/, the manual page in share/man/man6 and the
# README, licence and changelog in share/doc/vesk under CMAKE_INSTALL_PREFIX (DESTDIR is
# honoured). With VESK_DEB the layout is that of Debian's own chess engines instead: the
# 64-bit engines as games/vesk and games/vesk-plus, the manual page compressed, and the doc folder holding the
# machine-readable copyright file and a Debian changelog; `cpack` then builds the package.
include(GNUInstallDirs)
option(VESK_DEB "Install as the Debian package does (64-bit engine in games/)" OFF)

if(NOT VESK_DEB)
  set(VESK_INSTALLED_ENGINES vesk vesk-plus)
  if(VESK_32BIT)
    list(APPEND VESK_INSTALLED_ENGINES vesk-32 vesk-32-basic)
  endif()
  set(VESK_MAN6DIR ${CMAKE_INSTALL_MANDIR}/man6)
  install(TARGETS ${VESK_INSTALLED_ENGINES} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES doc/vesk.6 DESTINATION ${VESK_MAN6DIR})
  install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The three destinations, one a line (relative to the prefix unless absolute), for
  # scripts/install-record: make install first checks that it may write there, and notes
  # the folders it creates, which make uninstall removes again once they are empty.
  file(WRITE ${CMAKE_BINARY_DIR}/install-folders.txt
       "${CMAKE_INSTALL_BINDIR}\n${VESK_MAN6DIR}\n${CMAKE_INSTALL_DOCDIR}\n")
  return()
endif()

# Debian compresses manual pages and changelogs with gzip -9n: no name or time stamp in
# the header, so the package's bytes depend only on its contents.
set(VESK_DEB_DIR ${CMAKE_BINARY_DIR}/deb)
set(VESK_DEB_FILES)
foreach(pair "doc/vesk.6:vesk.6.gz" "packaging/deb/changelog:changelog.gz" "README.md:README.md.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${VESK_DEB_DIR}/${target}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${VESK_DEB_DIR}
                     COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${VESK_DEB_DIR}/${target}
                     DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND VESK_DEB_FILES ${VESK_DEB_DIR}/${target})
endforeach()
add_custom_target(vesk-deb-files ALL DEPENDS ${VESK_DEB_FILES})

# The hardening that Debian builds its packages with, where it costs the search nothing:
# checked string and memory calls, and every symbol bound at start-up so the relocation
# table can be read-only. The engine stays at a fixed address (see the top of the build).
# The compiler's version notes are of no use to the package's users; Debian strips them too.
foreach(engine vesk vesk-plus)
  target_compile_definitions(${engine} PRIVATE _FORTIFY_SOURCE=2)
  target_link_options(${engine} PRIVATE -Wl,-z,relro -Wl,-z,now)
  add_custom_command(TARGET ${engine} POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${engine}> VERBATIM)
endforeach()
target_compile_definitions(vesk_core64 PRIVATE _FORTIFY_SOURCE=2)
target_compile_definitions(vesk_coreplus PRIVATE _FORTIFY_SOURCE=2)

install(TARGETS vesk vesk-plus RUNTIME DESTINATION games)
install(FILES ${VESK_DEB_DIR}/vesk.6.gz DESTINATION share/man/man6)
install(FILES packaging/deb/copyright ${VESK_DEB_DIR}/changelog.gz ${VESK_DEB_DIR}/README.md.gz
        DESTINATION share/doc/vesk)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vesk)
set(CPACK_PACKAGE_VERSION 1.1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Vesk authors")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "polyglot, xboard | scid")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for the Universal Chess Interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vesk is a chess engine without a window of its own: a chess GUI starts it and
drives it over UCI. It searches with iterative deepening, a transposition
table and a hand-tuned evaluation, answers at once during a search, and
plays under clocks, fixed time, fixed depth or fixed node counts. Programs
that speak only the xboard protocol can use it through polyglot. vesk-plus
is the same engine with a Threads option that searches on several cores.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# The Debian package: `cpack -G DEB` in a build directory makes
# smthreads_<version>_<arch>.deb from the install rules, stripped, with its
# dependencies worked out from the binary by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME smthreads)
set(CPACK_PACKAGE_VENDOR "smthreads developers")
set(CPACK_PACKAGE_CONTACT "smthreads developers <smthreads@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two worker threads under timers, sharing one list")
set(CPACK_PACKAGE_DESCRIPTION
    "A teaching application for threads on the desktop. Two worker threads,
each woken by a timer of its own, append pass lines to one shared list
through Synchronize calls; each worker shows its thread id in an edit that
it creates and that its termination handler removes.

The Info command dumps the class records of the worker class and its
ancestors cell by cell, and shows the process and main-thread ids.

It depends on fonts-liberation2: the window's texts are laid out for its
narrow Liberation Sans face, and in a wider one they are cut off or wrap.
It depends on fonts-freefont-ttf for the symbols that stand for control
characters in the lists, which no other installed face may have.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SMT_DEBIAN_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so invisible to dpkg-shlibdeps. The window needs the
# narrow sans face its texts were laid out for: in a wider one a label is cut
# off and the pass lines wrap, so that font is a dependency (the description
# says so too); so is a face with the control pictures the lists show for
# control characters. Qt's Wayland platform is only for Wayland sessions.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-freefont-ttf")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The staged tree is finished by a script: stripped programs, compressed
# manual pages, and the files only the package carries (its copyright,
# changelog and lintian overrides), which a plain cmake --install leaves out.
set(CPACK_SMT_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/data/debian)
set(CPACK_SMT_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianFiles.cmake)

include(CPack)

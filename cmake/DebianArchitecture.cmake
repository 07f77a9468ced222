# SMT_DEBIAN_ARCH: Debian's name of the architecture the build is for, which
# the package and its tests carry; a cross build's is its target's.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE SMT_DEBIAN_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(COMMAND dpkg --print-architecture
                  OUTPUT_VARIABLE SMT_DEBIAN_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

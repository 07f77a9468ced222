# The class records hold 32-bit addresses of static data and routines, so every
# executable is linked at a fixed image base below 4 GiB (non-PIE). Qt still
# wants its users compiled as PIC; the rest of the usual hardening stays on.
add_compile_options(-Wall -Wextra -fstack-protector-strong -fno-strict-aliasing)

# The presets turn warnings into errors for our own code; Qt's, GoogleTest's and
# Google Benchmark's headers come in as system headers and stay quiet. A plain
# configure leaves it off, so a newer compiler's new warnings never stop a build.
option(SMT_WERROR "Treat warnings in the project's own code as errors" OFF)
if(SMT_WERROR)
  add_compile_options(-Werror)
endif()
if(WIN32)
  # The same fixed base on Windows: without a dynamic base the loader keeps
  # it, and at mingw's default base (0x140000000) the records' 32-bit cells
  # do not link at all. The C and C++ run-times are linked in, so the
  # program imports only the system's DLLs; the stack protector brings its
  # own library in.
  add_link_options(-static -fstack-protector-strong -Wl,--image-base=0x400000 -Wl,--disable-dynamicbase
                   -Wl,--disable-high-entropy-va -Wl,--nxcompat)
else()
  add_link_options(-no-pie -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

# _FORTIFY_SOURCE needs the optimiser.
add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)

set(SMT_SANITIZE "" CACHE STRING "Sanitizers to build with: address or thread")
if(SMT_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(SMT_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT SMT_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown SMT_SANITIZE value: ${SMT_SANITIZE}")
endif()

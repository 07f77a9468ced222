# Cross-building for arm64 Debian on an x86-64 Debian machine: Debian's aarch64
# cross compiler, the arm64 libraries of the multiarch archive (Qt, GoogleTest),
# and the build machine's own Qt tools (moc, rcc, uic), which run here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch keeps the target's libraries and CMake packages in /usr/lib/aarch64-linux-gnu
# of this very root, so the root is searched, with programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(QT_HOST_PATH /usr)
# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Binaries of the target run through qemu's user-mode emulator, called
# explicitly: the machines this is built on may not register it with the kernel.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)

# Toolchain file: the handheld's processor, ARMv5TE with soft float (an ARM926), with Debian's
# armel cross compiler (g++-arm-linux-gnueabi) and a sysroot of armel SDL, SDL_mixer, libpng and
# their libraries unpacked from Debian's packages (scripts/arm-check.sh makes it). The sysroot is
# ACTGAME_ARM_SYSROOT (a cache variable or the environment).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_C_FLAGS_INIT "-march=armv5te -mtune=arm926ej-s -mfloat-abi=soft")
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -mtune=arm926ej-s -mfloat-abi=soft")

if(NOT ACTGAME_ARM_SYSROOT)
  set(ACTGAME_ARM_SYSROOT $ENV{ACTGAME_ARM_SYSROOT})
endif()
set(ACTGAME_ARM_SYSROOT ${ACTGAME_ARM_SYSROOT} CACHE PATH "Unpacked armel packages")
set(ENV{ACTGAME_ARM_SYSROOT} ${ACTGAME_ARM_SYSROOT}) # for the try_compile projects

# The libraries' own dependencies are found in the sysroot when linking.
set(arm_libs ${ACTGAME_ARM_SYSROOT}/usr/lib/arm-linux-gnueabi)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${arm_libs} -Wl,-rpath-link,${arm_libs}/pulseaudio -Wl,-rpath-link,${ACTGAME_ARM_SYSROOT}/lib/arm-linux-gnueabi")

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_LIBDIR} ${arm_libs}/pkgconfig:${ACTGAME_ARM_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${ACTGAME_ARM_SYSROOT})
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_FIND_ROOT_PATH ${ACTGAME_ARM_SYSROOT} /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The browser build (Emscripten): the game's sources with the page's own SDL 1.2
# (game/platform/web/), linked to vok.js and vok.wasm, the content packed into vok.data, and
# the page vok.html, all in ${CMAKE_BINARY_DIR}/site/, a folder any static web host can serve.
#
#   emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release && cmake --build build-web
#
# The content (pictures, sounds, music, stages, the demonstration replay) is the tree the
# desktop build makes with its generator tools, which are native programs: give a native
# build's game folder with -DACTGAME_WEB_CONTENT=DIR, or leave it empty and the build makes
# one in build-web/native/ with the host's compiler.

set(ACTGAME_WEB_CONTENT "" CACHE PATH "A native build's game folder (empty: build one)")
set(ACTGAME_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(web ${ACTGAME_ROOT}/game/platform/web)

# The page's SDL is written against SDL 1.2's own headers (Debian's libsdl1.2-dev and
# libsdl-mixer1.2-dev); Emscripten's SDL headers are of a later SDL and its library is not used.
find_path(ACTGAME_SDL12_INCLUDE SDL.h PATHS /usr/include/SDL /usr/local/include/SDL
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(ACTGAME_SDL12_MIXER_INCLUDE SDL_mixer.h PATHS ${ACTGAME_SDL12_INCLUDE}
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ACTGAME_SDL12_INCLUDE OR NOT ACTGAME_SDL12_MIXER_INCLUDE)
  message(FATAL_ERROR "The browser build needs SDL 1.2's headers: apt-get install libsdl1.2-dev libsdl-mixer1.2-dev")
endif()

# ---- The content, from a native build ---------------------------------------------------------
if(ACTGAME_WEB_CONTENT)
  set(content ${ACTGAME_WEB_CONTENT})
  if(NOT EXISTS ${content}/image/color.bmp)
    message(FATAL_ERROR "ACTGAME_WEB_CONTENT=${content} holds no game content (image/color.bmp)")
  endif()
  add_custom_target(web_content)
else()
  include(ExternalProject)
  set(content ${CMAKE_BINARY_DIR}/native/game)
  set(ACTGAME_NATIVE_CXX "c++" CACHE STRING "The host's C++ compiler, for the content tools")
  set(ACTGAME_NATIVE_CC "cc" CACHE STRING "The host's C compiler, for the content tools")
  ExternalProject_Add(web_content
    SOURCE_DIR ${ACTGAME_ROOT}
    BINARY_DIR ${CMAKE_BINARY_DIR}/native
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DACTGAME_TESTS=OFF
               -DCMAKE_C_COMPILER=${ACTGAME_NATIVE_CC} -DCMAKE_CXX_COMPILER=${ACTGAME_NATIVE_CXX}
               -DACTGAME_SKIP=tools/runner|tools/stagesearch|tools/stagestats
    LIST_SEPARATOR |
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target assets stages game_dirs
    INSTALL_COMMAND ""
    BUILD_ALWAYS 1)
endif()

# vok.data holds image/, sound/, data/ and replay/0 (the demonstration); its loader vok.data.js
# puts them into the page's file system before the game starts. Packed at every build (about
# a second), since the content's files are only known once the native build has made them.
find_program(ACTGAME_PYTHON python3 REQUIRED)
add_custom_target(web_data ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ACTGAME_WEB_SITE}
  COMMAND ${ACTGAME_PYTHON} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py
          ${ACTGAME_WEB_SITE}/vok.data
          --preload ${content}/image@/image ${content}/sound@/sound ${content}/data@/data
                    ${content}/replay/0@/replay/0
          --js-output=${ACTGAME_WEB_SITE}/vok.data.js
  DEPENDS web_content
  COMMENT "Packing the game's content into ${ACTGAME_WEB_SITE}/vok.data"
  VERBATIM)

# ---- The game ---------------------------------------------------------------------------------
file(GLOB web_sources CONFIGURE_DEPENDS
  ${ACTGAME_ROOT}/game/*.cpp ${ACTGAME_ROOT}/game/act/*.cpp ${ACTGAME_ROOT}/game/platform/*.cpp
  ${web}/*.cpp)
add_executable(vok ${web_sources})
set_target_properties(vok PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ACTGAME_WEB_SITE})
target_include_directories(vok PRIVATE ${ACTGAME_ROOT}/game)
target_include_directories(vok SYSTEM PRIVATE ${ACTGAME_SDL12_INCLUDE})
target_compile_definitions(vok PRIVATE ACTGAME_HANDHELD=0 _GNU_SOURCE=1)
target_compile_options(vok PRIVATE -O2)
# The game's loop blocks as on the desktop: Asyncify lets its 1 ms sleeps give the thread back
# to the browser once a step and carry on where they stopped.
target_link_options(vok PRIVATE
  -O2 -sUSE_SDL=0 -sENVIRONMENT=web
  -sASYNCIFY -sASYNCIFY_IMPORTS=[page_sleep] -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=[FS]
  --js-library ${web}/page.js --pre-js ${web}/pre.js)
set_property(TARGET vok APPEND PROPERTY LINK_DEPENDS ${web}/page.js ${web}/pre.js)
add_custom_command(TARGET vok POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DJS=${ACTGAME_WEB_SITE}/vok.js -P ${ACTGAME_ROOT}/cmake/web_imports.cmake
  VERBATIM)

add_custom_command(OUTPUT ${ACTGAME_WEB_SITE}/vok.html
  COMMAND ${CMAKE_COMMAND} -E copy ${web}/vok.html ${ACTGAME_WEB_SITE}/vok.html
  DEPENDS ${web}/vok.html
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${ACTGAME_WEB_SITE}/vok.html)

# Run after the browser build's link (cmake -DJS=vok.js -P web_imports.cmake): every SDL and
# SDL_mixer call must be the page's own (game/platform/web/). A call it lacks would otherwise be
# taken from Emscripten's library, whose SDL is a different one, or be a stub of it that does
# nothing, and the link would not say so.
file(READ ${JS} js)
string(REGEX MATCHALL "\"(SDL|Mix|IMG|TTF)_[A-Za-z0-9_]+\":_" found "${js}")
if(found)
  list(REMOVE_DUPLICATES found)
  string(REPLACE "\":_" "" found "${found}")
  string(REPLACE "\"" "" found "${found}")
  message(FATAL_ERROR "The page's SDL lacks, so Emscripten's library would answer: ${found}")
endif()
